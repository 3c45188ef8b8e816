// The per-conversion records and the process-wide pointers to them. Every
// stage reads and writes these; the driver makes them at the start of a
// conversion and releases them at its end.
#pragma once

#include <cstdint>

#include "converter/lgc/lgc_descriptor.h"

namespace sg2prs {

struct StreamBuffer;
struct ModelIndex;

// A bit-set placed in one of the session's pools.
struct BitSetHandle {
  std::uint16_t Size;  // bytes
  std::uint8_t Pool;
  std::uint16_t Offset;
};

// One entry of the element engine's stack of open elements.
struct OpenElementEntry {
  std::uint16_t Element;
  std::uint8_t Flags;
  std::uint8_t State;
  std::uint8_t TokenIndex;
  BitSetHandle TokenSet;
  BitSetHandle OccurrenceSet;
  std::uint32_t TagNumber;
  std::uint8_t SavedIndex;
};

inline constexpr int kMaxDepth = 500;
// Entries 0 to 500, and one guard slot that is never opened.
inline constexpr int kStackEntries = kMaxDepth + 2;
inline constexpr int kPoolCount = 10;
inline constexpr std::uint32_t kPoolBytes = 2000;
inline constexpr std::uint16_t kNoPendingToken = 32759;

struct ConversionSession {
  LgcDescriptor* Descriptor;
  StreamBuffer* Journal;
  OpenElementEntry Stack[kStackEntries];
  std::uint8_t* TokenPools[kPoolCount];       // 2000-byte pools, made on first use
  std::uint8_t* OccurrencePools[kPoolCount];
  std::int32_t Top;  // index of the top entry of Stack
  LgcElementRecord TopRecord;
  ContentToken CurrentToken;
  std::int16_t Depth;  // -1 when the stack is empty
  std::int16_t Level;
  std::uint16_t PendingToken;
  std::uint32_t StateBits;
  std::int16_t ImpliedCount;
  std::uint32_t TagCount;
  std::uint32_t OverflowTag;
  std::uint64_t JournalMark;
  std::uint16_t MappingHandle;  // 0 while no mapping session is open
  std::uint16_t DataSeen;
  std::uint8_t EngineFailed;  // set once a heap refusal broke the engine's state
  ModelIndex* Models;         // the start-tag decision's indexes of the file, made on first use
  // The lowest depth at which the top was reloaded (LoadTopElementRecord)
  // since the output stage last read the stack; 0 in a fresh session. The
  // engine reloads the top after every change of an entry's element, tag
  // number or flags, at or below that entry, so the entries below this
  // depth are as the output stage last read them.
  std::int16_t ReloadLowWater;
};

struct ElementProperties {
  std::int64_t OutputMark;  // the output's logical position when the current step began
  std::uint8_t NetPending;
  std::uint8_t* KindLetters;  // one class letter per real element
};

// Where the document instance starts, and the spool name handed to the
// prolog pass (always empty).
struct InstanceStartRecord {
  std::uint32_t Offset;
  char SpoolName[1];
};

inline constexpr std::uint8_t kDefaultKindLetter = 'd';

extern ConversionSession* Session;
extern ElementProperties* Props;
extern InstanceStartRecord InstanceStart;
extern std::uint32_t ShortTag;  // 1 when the document may use SHORTTAG forms

}  // namespace sg2prs

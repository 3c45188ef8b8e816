#pragma once
// The element engine's state: the stack of open elements, the bit-set pools
// and the engine's counters. One conversion runs at a time; its session holds
// this record and every engine operation works on it.

#include <cstdint>

#include "converter/engine/engine_lgc.h"
#include "converter/engine/stream_buffer.h"

namespace sg2prs {

// Special element ids.
inline constexpr std::uint16_t kDocumentElement = 0;
inline constexpr std::uint16_t kAnyElement = 1;
inline constexpr std::uint16_t kUndeclaredElement = 32760;
inline constexpr std::uint16_t kPcdataAlias = 32764;
inline constexpr std::uint16_t kCharacterContentA = 32765;
inline constexpr std::uint16_t kCharacterContentB = 32766;
inline constexpr std::uint16_t kPcdataElement = 32767;

// A bit-set carved from one of a family's pools. Size is a byte count; an
// occurrence set may need more than 255 bytes.
struct BitSetHandle {
  std::uint16_t Size;
  std::uint8_t Pool;
  std::uint16_t Offset;
};

// Flags of an open element.
inline constexpr std::uint8_t kEntryOpenedInAny = 0x02;
inline constexpr std::uint8_t kEntryNoOpRecord = 0x04;
inline constexpr std::uint8_t kEntryFirstOccurrence = 0x20;

struct OpenElementEntry {
  std::uint16_t Element;
  std::uint8_t Flags;
  std::uint8_t State;  // content-model state, meaningful at Level only
  std::uint8_t TokenIndex;
  BitSetHandle TokenSet;
  BitSetHandle OccurrenceSet;
  std::uint32_t TagNumber;
  std::uint8_t SavedIndex;
};

// The stack holds the document level, at most kMaxDepth elements above it, and
// one guard slot: a pop record written at the depth limit names the slot above
// the top.
inline constexpr int kMaxDepth = 500;
inline constexpr int kStackEntries = kMaxDepth + 2;

inline constexpr int kPoolCount = 10;
inline constexpr std::uint32_t kPoolBytes = 2000;

// StateBits.
inline constexpr std::uint32_t kStateWrapped = 0x2;
inline constexpr std::uint32_t kStateNoOp = 0x4;
inline constexpr std::uint32_t kStateOverflow = 0x8000;
inline constexpr std::uint32_t kStateCloseEmpty = 0x10000;
inline constexpr std::uint32_t kStateKeepEmpty = 0x20000;
inline constexpr std::uint32_t kStateImplied = 0x40000;
inline constexpr std::uint32_t kStateDecideAgain = 0x200000;
// The bits a failed open clears, so that the start-tag loop ends the tag.
inline constexpr std::uint32_t kStateTagInProgress =
    kStateDecideAgain | kStateImplied | kStateKeepEmpty | kStateCloseEmpty;

// A journal position: bytes on the undo side. The journal is never cut back,
// so a long conversion can pass 4 GiB.
using JournalPosition = std::uint64_t;

struct EngineState {
  OpenElementEntry Stack[kStackEntries];
  std::uint8_t* TokenPools[kPoolCount];
  std::uint8_t* OccurrencePools[kPoolCount];
  std::int16_t Top;  // index of the top entry, Stack[Depth]
  LgcElementRecord TopRecord;
  ContentToken CurrentToken;
  std::int16_t Depth;
  std::int16_t Level;
  std::uint16_t PendingToken;
  std::uint32_t StateBits;
  std::int16_t ImpliedCount;
  std::uint32_t TagCount;
  std::uint32_t OverflowTag;
  JournalPosition JournalMark;
  std::uint16_t DataSeen;  // bit 0: the previous element event was data
  // Set when the heap refused the engine memory (a pool, a journal block):
  // the conversion then ends with out of memory.
  bool EngineFailed;
};

// The engine state of the conversion under way (null outside a conversion).
EngineState* CurrentEngine();
void SelectEngine(EngineState* engine);

// Frees the pools of both families.
void FreeEnginePools(EngineState& engine);

}  // namespace sg2prs

#pragma once
// The element engine's state and vocabulary: the conversion's session record
// (the stack of open elements, the bit-set pools and the counters, with the
// LGC file and the mapping session the conversion runs on) and what the
// stages above read of it, the engine's own process-wide record, special
// element ids, entry flags and the engine's state bits. The driver makes the
// session record when a conversion opens and releases it when it closes.

#include <cstdint>

#include "converter/engine/journal_position.h"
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
  std::uint8_t* TokenPools[kPoolCount];  // 2000-byte pools, made on first use
  std::uint8_t* OccurrencePools[kPoolCount];
  std::int32_t Top;  // index of the top entry of Stack
  // The LGC record of the top's element (LoadTopElementRecord), in the
  // loaded file, which does not change while the session lasts;
  // kNoElementRecord when it has none. Null only before the document level
  // is first opened.
  const LgcElementRecord* TopRecord;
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
  // The lowest depth at which an entry was pushed or given another element
  // or tag number (MarkChangedDepth) since the output stage last read the
  // stack (TakeChangedDepth); 0 in a fresh session. The entries below it,
  // and below the top, are the ones the output stage read then.
  std::int16_t ChangedLowWater;
};

extern ConversionSession* Session;

// What TopRecord points to when the top has no record: no tokens, no flags.
inline constexpr LgcElementRecord kNoElementRecord{};

// Special element ids.
inline constexpr std::uint16_t kDocumentElement = 0;
inline constexpr std::uint16_t kAnyElement = 1;
inline constexpr std::uint16_t kUndeclaredElement = 32760;
inline constexpr std::uint16_t kPcdataAlias = 32764;
inline constexpr std::uint16_t kCharacterContentA = 32765;
inline constexpr std::uint16_t kCharacterContentB = 32766;
inline constexpr std::uint16_t kPcdataElement = 32767;

// Flags of an open element.
inline constexpr std::uint8_t kEntryOpenedInAny = 0x02;
inline constexpr std::uint8_t kEntryNoOpRecord = 0x04;
inline constexpr std::uint8_t kEntryFirstOccurrence = 0x20;

// StateBits.
inline constexpr std::uint32_t kStateWrapped = 0x2;
inline constexpr std::uint32_t kStateNoOp = 0x4;
inline constexpr std::uint32_t kStateOverflow = 0x8000;
inline constexpr std::uint32_t kStateCloseEmpty = 0x10000;
inline constexpr std::uint32_t kStateKeepEmpty = 0x20000;
inline constexpr std::uint32_t kStateImplied = 0x40000;
inline constexpr std::uint32_t kStateDecideAgain = 0x200000;
// The start-tag loop of the last event passed its bound without ending: the
// compiled DTD leads the engine round in a circle. The conversion ends.
inline constexpr std::uint32_t kStateRunaway = 0x400000;
// The bits a failed open clears, so that the start-tag loop ends the tag.
inline constexpr std::uint32_t kStateTagInProgress =
    kStateDecideAgain | kStateImplied | kStateKeepEmpty | kStateCloseEmpty;

// What the stages above the engine read of the session, through these and
// never through its fields. Inline: the output stage asks them at every
// element event, and of every entry it follows. All but the first and the
// mapping handle need an open session.
inline bool EngineSessionOpen() { return Session != nullptr; }
// The mapping session the conversion runs on; 0 while none is open, and
// without a session.
inline std::uint16_t SessionMappingHandle() { return Session ? Session->MappingHandle : 0; }
// The index of the top entry of the stack of open elements; -1 when the
// stack is empty.
inline int EngineDepth() { return Session->Depth; }
// The entry at `depth`, from 0 (the document level) to EngineDepth().
inline const OpenElementEntry& EngineEntryAt(int depth) { return Session->Stack[depth]; }
// The tags counted so far (TagCount): an entry opened for the last tag
// event has it as its tag number.
inline std::uint32_t EngineTagCount() { return Session->TagCount; }
// A heap refusal has broken the engine's state (EngineFailed).
inline bool EngineHasFailed() { return Session->EngineFailed != 0; }
// The last event's start-tag loop passed its bound (kStateRunaway).
inline bool EngineRanAway() { return (Session->StateBits & kStateRunaway) != 0; }

// Frees the bit-set pools of both families.
void FreeEnginePools(ConversionSession& session);

// The entry the last pop step removed. An EMPTY element is closed within its
// own start event, before the output stack sees it; this is where its
// first-occurrence flag survives.
struct ClosedEntry {
  std::uint16_t Element;
  std::uint32_t TagNumber;
  std::uint8_t Flags;
};

// The session record and the bytes of the pools it had made.
struct EngineCopy {
  ConversionSession Record;
  std::uint8_t TokenBytes[kPoolCount][kPoolBytes];
  std::uint8_t OccurrenceBytes[kPoolCount][kPoolBytes];
};

// What the engine keeps between its calls besides the session record, in
// one process-wide record. ResetEngineState puts it into its start state:
// every field takes its initializer there, and the two engine copies, which
// have none, are not written (they are 54 KB each, and read only after a
// checkpoint has written them).
struct EngineState {
  // The stream buffer that the journal's pushes and pops work on; set only
  // by SelectStreamBuffer (and cleared when it is destroyed).
  StreamBuffer* CurrentBuffer = nullptr;
  ClosedEntry LastClosedEntry = {};
  // Restarts of a model group (counted over the process; only differences
  // are read) and the depth of the last one.
  std::uint32_t Restarts = 0;
  int LastRestartDepth = -1;
  // The start-tag loop's rounds in the current event, and the restart count
  // when the current tag began.
  std::uint32_t Rounds = 0;
  std::uint32_t TagRestarts = 0;
  // What a rewind can reach (journal.h): whether one from outside the
  // engine may reach the next element event, the current one and the last
  // one, as the scanner says, and whether the journal writes the records
  // it is given now. Outside an event every record is written.
  bool NextEventReached = true;
  bool EventReached = true;
  bool LastEventReached = true;
  bool Recording = true;
  // One checkpoint (engine_checkpoint.h): whether it is kept, its journal
  // position and the engine there, and the engine as it stood while the
  // checkpoint was taken.
  bool CheckpointKept = false;
  JournalPosition CheckpointPosition = 0;
  EngineCopy Checkpoint;
  EngineCopy Standing;
};

extern EngineState Engine;

// The engine's start state: no session, Engine as ResetEngineState makes it.
void ResetEngineState();

}  // namespace sg2prs

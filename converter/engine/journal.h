#pragma once
// The element engine's journal: every change to the stack, the bit-sets, the
// states and the counters is written as a short record on the low stack of
// the current stream buffer, so that a rewind can undo it. Callers use these
// writers only; none pushes raw bytes. A record the buffer refuses sets the
// engine's EngineFailed flag.

#include <cstdint>

#include "converter/engine/engine_state.h"
#include "converter/engine/journal_codes.h"
#include "converter/engine/stream_buffer.h"

namespace sg2prs {

// What a rewind can reach. The table engine rewinds to the start of the
// table it is reading, or of the step whose tag begins one, unless it keeps
// the engine's state there aside. The engine itself rewinds only within an
// event: a round of a start tag whose element is included or excluded where
// it stands undoes its walk back to the mark the round took, and an open
// that fails undoes its own records. A record that none of these can reach
// would only be dropped beneath the next floor, so it is not written.
//
// The scanner says before each element event whether a table's rewind may
// reach it. The answer holds for that one event; an event without one, and
// anything the engine writes outside an event, is written whole.
void SetNextEventOuterReach(bool reached);
// An element event begins: its records are written when a table's rewind
// may reach it. At its end every record is written again.
void BeginEventRecords();
void EndEventRecords();
// From here on in the event, a rewind of the engine's own may reach the
// records (`reached`), or only a table's, as the event began.
inline void SetOwnRewindReach(bool reached) { Engine.Recording = Engine.EventReached || reached; }
// Whether the last element event wrote every record, as one that a table's
// rewind may reach does.
inline bool LastEventJournaledWhole() { return Engine.LastEventReached; }

// Every record written within its scope, whatever the event's reach: an
// open that fails undoes its own records.
class JournalEverything {
 public:
  JournalEverything() : was_(Engine.Recording) { Engine.Recording = true; }
  ~JournalEverything() { Engine.Recording = was_; }
  JournalEverything(const JournalEverything&) = delete;
  JournalEverything& operator=(const JournalEverything&) = delete;

 private:
  bool was_;
};

// The writers of records with operands, out of line; the engine calls them
// through the inline Journal... functions below, which call them only while
// the journal records, so that a record left out costs no call.
struct OpenRecords;
namespace journal_writers {
void SavedIndexChange(std::uint8_t oldIndex, std::uint8_t newIndex);
void TokenIndexChange(std::uint8_t oldIndex, std::uint8_t newIndex);
void PoppedTokenIndex(std::uint8_t index);
void TokenBitSet(std::uint8_t k);
void TokenBitCleared(std::uint8_t k);
void OccurrenceBit(std::uint32_t p);
void TokenSetContents(const BitSetHandle& h);
void TokenSetCleared(const BitSetHandle& h);
void OccurrenceSetContents(const BitSetHandle& h);
void OccurrenceSetSize(std::uint16_t n);
void ElementStart();
void ElementPop();
void EntryIdentity();
void Open(const OpenRecords& records);
}  // namespace journal_writers

// The one-byte writers and the position are inline: the engine writes a
// state, level or depth record at nearly every step of a tag.

// Marks the engine failed after a push the buffer refused.
void JournalPushRefused();
inline void JournalByte(std::uint8_t b) {
  if (Engine.Recording && !PushLowByte(b)) JournalPushRefused();
}

inline JournalPosition GetJournalPosition() {
  const StreamBuffer* b = CurrentStreamBuffer();
  return b ? LowStackLength(*b) : 0;
}
// Says that no rewind will go below `floor`: the journal may then drop the
// records beneath it instead of keeping them. A rewind to a mark below what
// was dropped fails.
void SetJournalFloor(JournalPosition floor);

inline void JournalSavedIndexChange(std::uint8_t oldIndex, std::uint8_t newIndex) {
  if (Engine.Recording) journal_writers::SavedIndexChange(oldIndex, newIndex);
}
inline std::uint8_t JournalStateCode(std::uint8_t oldState, std::uint8_t newState) {
  return std::uint8_t(kCodeStateBase | (oldState & 7) << 3 | (newState & 7));
}
inline void JournalStateChange(std::uint8_t oldState, std::uint8_t newState) {
  JournalByte(JournalStateCode(oldState, newState));
}
// A record of Stack[Level].State as it stands, so a rewind brings it back.
inline void JournalStateSnapshot() {
  const ConversionSession* e = Session;
  if (!Engine.Recording || !e || e->Level < 0 || e->Level >= kStackEntries) return;
  const std::uint8_t s = e->Stack[e->Level].State;
  JournalByte(JournalStateCode(s, s));
}
inline void JournalTokenIndexChange(std::uint8_t oldIndex, std::uint8_t newIndex) {
  if (Engine.Recording) journal_writers::TokenIndexChange(oldIndex, newIndex);
}
inline void JournalPoppedTokenIndex(std::uint8_t index) {
  if (Engine.Recording) journal_writers::PoppedTokenIndex(index);
}
inline void JournalTokenBitSet(std::uint8_t k) {
  if (Engine.Recording) journal_writers::TokenBitSet(k);
}
inline void JournalTokenBitCleared(std::uint8_t k) {
  if (Engine.Recording) journal_writers::TokenBitCleared(k);
}
inline void JournalOccurrenceBit(std::uint32_t p) {
  if (Engine.Recording) journal_writers::OccurrenceBit(p);
}
inline void JournalTokenSetContents(const BitSetHandle& h) {
  if (Engine.Recording) journal_writers::TokenSetContents(h);
}
inline void JournalTokenSetCleared(const BitSetHandle& h) {
  if (Engine.Recording) journal_writers::TokenSetCleared(h);
}
inline void JournalOccurrenceSetContents(const BitSetHandle& h) {
  if (Engine.Recording) journal_writers::OccurrenceSetContents(h);
}
inline void JournalOccurrenceSetSize(std::uint16_t n) {
  if (Engine.Recording) journal_writers::OccurrenceSetSize(n);
}
inline void JournalLevelUp() { JournalByte(kCodeLevelUp); }
inline void JournalLevelDown() { JournalByte(kCodeLevelDown); }
// The records of a move of Level from `from` to `to`, one a step; tested
// once for whether they are written (no record changes that).
inline void JournalLevelMoves(int from, int to) {
  if (!Engine.Recording) return;
  for (; from < to; ++from) JournalLevelUp();
  for (; from > to; --from) JournalLevelDown();
}
inline void JournalDepthUp() { JournalByte(kCodeDepthUp); }
inline void JournalDepthDown() { JournalByte(kCodeDepthDown); }
// The start record of Top: 161 with its element and flags, or the start code
// of its pseudo element.
inline void JournalElementStart() {
  if (Engine.Recording) journal_writers::ElementStart();
}
// The pop record of Stack[Depth + 1], the entry just left.
inline void JournalElementPop() {
  if (Engine.Recording) journal_writers::ElementPop();
}

// The records of an open made in one go, as the stepwise open writes them
// one by one: the depth step, the saved index (old, 0), the token set as
// placed (cleared; none for a pseudo element), the occurrence set's size,
// the occurrence marks, the level steps up and the start record of Top.
inline constexpr int kMostOpenMarks = 4;
struct OpenRecords {
  std::uint8_t OldSavedIndex = 0;
  std::uint16_t TokenSetSize = 0;       // 0: no token set
  std::uint16_t OccurrenceSetSize = 0;  // 0: no occurrence set
  int MarkCount = 0;
  std::uint16_t Marks[kMostOpenMarks] = {};  // in the order they were set
  int LevelsUp = 0;
};
inline void JournalOpenRecords(const OpenRecords& records) {
  if (Engine.Recording) journal_writers::Open(records);
}
// The boundary record that begins a tag event or a data event.
inline void JournalTagBoundary() {
  if (const ConversionSession* e = Session) JournalByte((e->DataSeen & 1) ? kCodeTagAfterData : kCodeTagAfterTag);
}
inline void JournalDataBoundary() {
  if (const ConversionSession* e = Session) JournalByte((e->DataSeen & 1) ? kCodeDataAfterData : kCodeDataAfterTag);
}

// Undoes the records back to `mark`, newest first: false when the mark is
// above the position or below what the floor let the journal drop (nothing
// is undone then), a byte is no record code, the rewind ends below the
// mark or the journal has failed.
bool RewindJournal(JournalPosition mark);
// Drops the bytes a rewind moved to the redo side.
void DiscardJournalRedo();
// RewindJournal followed at once by DiscardJournalRedo, in one step: the
// same engine state, position and result, but the undone bytes are dropped
// as they are read instead of being moved to the redo side first. Every
// rewind of the converter is followed by the discard, so all use this.
bool RewindAndDiscardJournal(JournalPosition mark);
// Undoes the records back to `mark` on the engine, as RewindJournal does,
// but reads them where they lie and leaves the journal as it is, so that
// the engine no longer matches its journal. Only for taking a checkpoint
// (engine_checkpoint.h), which puts the engine back at once.
bool UndoJournalInPlace(JournalPosition mark);

// The last record of JournalElementPop alone (162: the element, flags and
// tag number of Stack[Depth + 1]): a rewind gives that slot back these
// three and empty sets, which the records undone after it place again.
inline void JournalEntryIdentity() {
  if (Engine.Recording) journal_writers::EntryIdentity();
}

}  // namespace sg2prs

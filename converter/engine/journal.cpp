#include "converter/engine/journal.h"

#include <cstring>

#include "converter/engine/bit_sets.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/journal_codes.h"
#include "converter/engine/stream_buffer.h"
#include "converter/session/settings.h"

namespace sg2prs {

namespace {

void Byte(std::uint8_t b) { JournalByte(b); }

void Word(std::uint16_t w) {
  if (Engine.Recording && !PushLowWord(w)) JournalPushRefused();
}

// A record's bytes are described once, by a function over its output, and
// written in one of two ways. Measure counts them. When the buffer's gap
// holds more than that, no push of them one at a time would make room, so
// Store writes them straight into the gap, just as those pushes would;
// otherwise Push pushes them one at a time, byte or word as written, so that
// a refused spill fails the journal at just the byte where it always did.
struct Measure {
  std::uint32_t Width = 0;
  void Byte(std::uint8_t) { Width += 1; }
  void Word(std::uint16_t) { Width += 2; }
  // `n` bytes from `bytes`, or `n` zeros when it is null.
  void Bytes(const std::uint8_t*, std::uint32_t n) { Width += n; }
};

class Store {
 public:
  explicit Store(std::uint8_t* at) : at_(at) {}
  void Byte(std::uint8_t b) { *at_++ = b; }
  void Word(std::uint16_t w) {
    at_[0] = std::uint8_t(w);
    at_[1] = std::uint8_t(w >> 8);
    at_ += 2;
  }
  void Bytes(const std::uint8_t* bytes, std::uint32_t n) {
    if (bytes)
      std::memcpy(at_, bytes, n);
    else
      std::memset(at_, 0, n);
    at_ += n;
  }

 private:
  std::uint8_t* at_;
};

struct Push {
  void Byte(std::uint8_t b) { ::sg2prs::Byte(b); }
  void Word(std::uint16_t w) { ::sg2prs::Word(w); }
  void Bytes(const std::uint8_t* bytes, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) ::sg2prs::Byte(bytes ? bytes[i] : 0);
  }
};

// Writes the records that `body(out)` describes.
template <class Body>
void Write(const Body& body) {
  if (!Engine.Recording) return;
  Measure measure;
  body(measure);
  if (std::uint8_t* at = ReserveLowInBuffer(measure.Width)) {
    Store store(at);
    body(store);
  } else {
    Push push;
    body(push);
  }
}

// The record functions below are always inlined into their write, so that
// Store's pointer stays in a register: out of line it lives in memory, and
// every byte stored through it (a char may alias anything) would make the
// compiler load it again.
template <class Out>
[[gnu::always_inline]] inline void Wrapped(Out& out, std::uint8_t code, std::uint8_t operand) {
  out.Byte(code);
  out.Byte(operand);
  out.Byte(code);
}

template <class Out>
[[gnu::always_inline]] inline void WrappedWord(Out& out, std::uint8_t code, std::uint16_t operand) {
  out.Byte(code);
  out.Word(operand);
  out.Byte(code);
}

void Wrapped(std::uint8_t code, std::uint8_t operand) {
  Write([&](auto& out) { Wrapped(out, code, operand); });
}

void WrappedWord(std::uint8_t code, std::uint16_t operand) {
  Write([&](auto& out) { WrappedWord(out, code, operand); });
}

template <class Out>
[[gnu::always_inline]] inline void SavedIndexChange(Out& out, std::uint8_t oldIndex, std::uint8_t newIndex) {
  out.Byte(kCodeSavedIndex);
  out.Byte(oldIndex);
  out.Byte(newIndex);
  out.Byte(kCodeSavedIndex);
}

// The snapshot record of Stack[Level].State; nothing while Level is off the
// stack.
template <class Out>
[[gnu::always_inline]] inline void StateSnapshot(Out& out, const ConversionSession& e) {
  if (e.Level < 0 || e.Level >= kStackEntries) return;
  std::uint8_t s = e.Stack[e.Level].State;
  out.Byte(JournalStateCode(s, s));
}

std::uint8_t RecordFlags(const ConversionSession& e, const OpenElementEntry& entry) {
  return std::uint8_t(entry.Flags | ((e.StateBits & kStateNoOp) ? kEntryNoOpRecord : 0));
}

// A set's bytes (zeros when `bytes` is null) between two copies of its size:
// 167 and 168 give the size as a byte (a token set has at most 32 bytes),
// 131 as a word.
template <class Out>
[[gnu::always_inline]] inline void SetContents(Out& out, std::uint8_t code, const std::uint8_t* bytes,
                                               std::uint16_t size, bool wordSize) {
  out.Byte(code);
  wordSize ? out.Word(size) : out.Byte(std::uint8_t(size));
  out.Bytes(bytes, size);
  wordSize ? out.Word(size) : out.Byte(std::uint8_t(size));
  out.Byte(code);
}

void SetContents(std::uint8_t code, BitSetFamily family, const BitSetHandle& h, bool wordSize) {
  const std::uint8_t* bytes = BitSetBytes(family, h);
  Write([&](auto& out) { SetContents(out, code, bytes, h.Size, wordSize); });
}

template <class Out>
[[gnu::always_inline]] inline void ElementPopped(Out& out, const ConversionSession& e, const OpenElementEntry& entry) {
  out.Byte(kCodeElementPopped);
  out.Word(entry.Element);
  out.Byte(RecordFlags(e, entry));
  out.Word(std::uint16_t(entry.TagNumber));
  out.Word(std::uint16_t(entry.TagNumber >> 16));
  out.Byte(kCodeElementPopped);
}

template <class Out>
[[gnu::always_inline]] inline void OccurrenceBit(Out& out, std::uint32_t p) {
  if (p < 256)
    Wrapped(out, kCodeOccurrenceBit, std::uint8_t(p));
  else
    WrappedWord(out, kCodeOccurrenceBitHigh, std::uint16_t(p - 256));
}

// 161 with the entry's element and flags, or the start code of its pseudo
// element.
template <class Out>
[[gnu::always_inline]] inline void ElementStart(Out& out, const ConversionSession& e, const OpenElementEntry& top) {
  switch (top.Element) {
    case kPcdataAlias:
    case kPcdataElement: out.Byte(kCodePcdataStart); return;
    case kCharacterContentA: out.Byte(kCodeContentAStart); return;
    case kCharacterContentB: out.Byte(kCodeContentBStart); return;
    default: break;
  }
  out.Byte(kCodeElementStart);
  out.Word(top.Element);
  out.Byte(RecordFlags(e, top));
  out.Byte(kCodeElementStart);
}

}  // namespace

void JournalPushRefused() {
  if (ConversionSession* e = Session) e->EngineFailed = true;
}

void SetNextEventOuterReach(bool reached) { Engine.NextEventReached = reached; }

void BeginEventRecords() {
  Engine.EventReached = Engine.NextEventReached || !Settings.WriteOnlyReachableRecords;
  Engine.LastEventReached = Engine.EventReached;
  Engine.NextEventReached = true;
  Engine.Recording = Engine.EventReached;
}

void EndEventRecords() {
  Engine.EventReached = true;
  Engine.Recording = true;
}

void SetJournalFloor(JournalPosition floor) {
  if (StreamBuffer* b = CurrentStreamBuffer()) SetLowStackFloor(*b, floor);
}

void journal_writers::SavedIndexChange(std::uint8_t oldIndex, std::uint8_t newIndex) {
  Write([&](auto& out) { SavedIndexChange(out, oldIndex, newIndex); });
}

void journal_writers::TokenIndexChange(std::uint8_t oldIndex, std::uint8_t newIndex) {
  if (newIndex == oldIndex) return;
  if (newIndex == std::uint8_t(oldIndex + 1)) {
    Byte(kCodeTokenIndexUp);
  } else if (newIndex == std::uint8_t(oldIndex - 1)) {
    Byte(kCodeTokenIndexDown);
  } else {
    Write([&](auto& out) {
      out.Byte(kCodeTokenIndexJump);
      out.Byte(oldIndex);
      out.Byte(newIndex);
      out.Byte(kCodeTokenIndexJump);
    });
  }
}

void journal_writers::PoppedTokenIndex(std::uint8_t index) { Wrapped(kCodePoppedTokenIndex, index); }
void journal_writers::TokenBitSet(std::uint8_t k) { Wrapped(kCodeTokenBitSet, k); }
void journal_writers::TokenBitCleared(std::uint8_t k) { Wrapped(kCodeTokenBitCleared, k); }

void journal_writers::OccurrenceBit(std::uint32_t p) {
  Write([&](auto& out) { OccurrenceBit(out, p); });
}

void journal_writers::TokenSetContents(const BitSetHandle& h) {
  SetContents(kCodeTokenSet, BitSetFamily::Token, h, false);
}
void journal_writers::TokenSetCleared(const BitSetHandle& h) {
  SetContents(kCodeTokenSetCleared, BitSetFamily::Token, h, false);
}

void journal_writers::OccurrenceSetContents(const BitSetHandle& h) {
  if (h.Size != 0) SetContents(kCodeOccurrenceSet, BitSetFamily::Occurrence, h, true);
}

void journal_writers::OccurrenceSetSize(std::uint16_t n) { WrappedWord(kCodeOccurrenceSetSize, n); }

void journal_writers::ElementStart() {
  ConversionSession* e = Session;
  if (!e || e->Depth < 0 || e->Depth >= kStackEntries) return;
  const OpenElementEntry& top = e->Stack[e->Depth];
  Write([&](auto& out) { ElementStart(out, *e, top); });
}

void journal_writers::ElementPop() {
  ConversionSession* e = Session;
  if (!e || e->Depth < -1 || e->Depth + 1 >= kStackEntries) return;
  const OpenElementEntry& popped = e->Stack[e->Depth + 1];
  if (IsPseudoElementId(popped.Element)) {
    // The entry's flags and tag number come back with it, like any other
    // entry's; the pseudo code, undone first, names the element.
    const std::uint8_t code = popped.Element == kCharacterContentA   ? kCodeContentAPopped
                              : popped.Element == kCharacterContentB ? kCodeContentBPopped
                                                                     : kCodePcdataPopped;
    Write([&](auto& out) {
      StateSnapshot(out, *e);
      ElementPopped(out, *e, popped);
      out.Byte(code);
    });
    return;
  }
  // The 178 ... 179 bracket steps the rewind back onto the popped entry to
  // restore its contents, and down again.
  const std::uint8_t* tokens = BitSetBytes(BitSetFamily::Token, popped.TokenSet);
  const bool occurrences =
      popped.Element != kAnyElement && !IsSpecialElementId(popped.Element) && popped.OccurrenceSet.Size != 0;
  const std::uint8_t* occurrenceBytes =
      occurrences ? BitSetBytes(BitSetFamily::Occurrence, popped.OccurrenceSet) : nullptr;
  Write([&](auto& out) {
    StateSnapshot(out, *e);
    out.Byte(kCodeDepthUp);
    Wrapped(out, kCodePoppedTokenIndex, popped.TokenIndex);
    SetContents(out, kCodeTokenSet, tokens, popped.TokenSet.Size, false);
    if (occurrences) SetContents(out, kCodeOccurrenceSet, occurrenceBytes, popped.OccurrenceSet.Size, true);
    SavedIndexChange(out, popped.SavedIndex, popped.SavedIndex);
    out.Byte(kCodeDepthDown);
    ElementPopped(out, *e, popped);
  });
}

void journal_writers::Open(const OpenRecords& r) {
  ConversionSession* e = Session;
  if (!e || e->Depth < 0 || e->Depth >= kStackEntries) return;
  const OpenElementEntry& top = e->Stack[e->Depth];
  Write([&](auto& out) {
    out.Byte(kCodeDepthUp);
    SavedIndexChange(out, r.OldSavedIndex, 0);
    if (r.TokenSetSize != 0) SetContents(out, kCodeTokenSet, nullptr, r.TokenSetSize, false);
    if (r.OccurrenceSetSize != 0) WrappedWord(out, kCodeOccurrenceSetSize, r.OccurrenceSetSize);
    for (int i = 0; i < r.MarkCount; ++i) OccurrenceBit(out, r.Marks[i]);
    for (int i = 0; i < r.LevelsUp; ++i) out.Byte(kCodeLevelUp);
    ElementStart(out, *e, top);
  });
}

void DiscardJournalRedo() {
  StreamBuffer* b = CurrentStreamBuffer();
  if (!b) return;
  b->HighTop = b->DataSize;
  FreeCurrentHighSpill();
}

void journal_writers::EntryIdentity() {
  ConversionSession* e = Session;
  if (!e || e->Depth < -1 || e->Depth + 1 >= kStackEntries) return;
  const OpenElementEntry& entry = e->Stack[e->Depth + 1];
  Write([&](auto& out) { ElementPopped(out, *e, entry); });
}

}  // namespace sg2prs

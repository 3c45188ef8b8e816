#include "converter/engine/journal.h"

#include "converter/engine/bit_sets.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/journal_codes.h"
#include "converter/engine/stream_buffer.h"

namespace sg2prs {

namespace {

void Byte(std::uint8_t b) {
  if (!PushLowByte(b)) {
    if (ConversionSession* e = Session) e->EngineFailed = true;
  }
}

void Word(std::uint16_t w) {
  if (!PushLowWord(w)) {
    if (ConversionSession* e = Session) e->EngineFailed = true;
  }
}

// One record's bytes and words, gathered and pushed together when it is
// done. When they fit in the buffer's gap they are stored in one go, as
// pushing them one at a time would store them; otherwise they are pushed one
// at a time, byte or word as written, so that a refused spill fails the
// journal just where it did. A long record goes in pieces.
class Record {
 public:
  Record() = default;
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record() { Flush(); }

  void Byte(std::uint8_t b) {
    if (count_ == kPiece) Flush();
    bytes_[count_++] = b;
  }
  void Word(std::uint16_t w) {
    if (count_ + 2 > kPiece) Flush();
    words_ |= std::uint64_t(1) << count_;
    bytes_[count_++] = std::uint8_t(w);
    bytes_[count_++] = std::uint8_t(w >> 8);
  }

 private:
  static constexpr std::uint32_t kPiece = 48;

  void Flush() {
    if (!PushLowInBuffer(bytes_, count_)) {
      for (std::uint32_t i = 0; i < count_; ++i) {
        if (words_ >> i & 1) {
          ::sg2prs::Word(std::uint16_t(bytes_[i] | bytes_[i + 1] << 8));
          ++i;
        } else {
          ::sg2prs::Byte(bytes_[i]);
        }
      }
    }
    count_ = 0;
    words_ = 0;
  }

  std::uint8_t bytes_[kPiece];
  std::uint32_t count_ = 0;
  std::uint64_t words_ = 0;  // bit i: a word begins at bytes_[i]
};

void Wrapped(std::uint8_t code, std::uint8_t operand) {
  Record r;
  r.Byte(code);
  r.Byte(operand);
  r.Byte(code);
}

void WrappedWord(std::uint8_t code, std::uint16_t operand) {
  Record r;
  r.Byte(code);
  r.Word(operand);
  r.Byte(code);
}

std::uint8_t RecordFlags(const ConversionSession& e, const OpenElementEntry& entry) {
  return std::uint8_t(entry.Flags | ((e.StateBits & kStateNoOp) ? kEntryNoOpRecord : 0));
}

// A set's bytes between two copies of its size: 167 and 168 give the size as
// a byte (a token set has at most 32 bytes), 131 as a word.
void SetContents(std::uint8_t code, BitSetFamily family, const BitSetHandle& h, bool wordSize) {
  const std::uint8_t* bytes = BitSetBytes(family, h);
  Record r;
  r.Byte(code);
  wordSize ? r.Word(h.Size) : r.Byte(std::uint8_t(h.Size));
  for (std::uint32_t i = 0; i < h.Size; ++i) r.Byte(bytes ? bytes[i] : 0);
  wordSize ? r.Word(h.Size) : r.Byte(std::uint8_t(h.Size));
  r.Byte(code);
}

void ElementPopped(const ConversionSession& e, const OpenElementEntry& entry) {
  Record r;
  r.Byte(kCodeElementPopped);
  r.Word(entry.Element);
  r.Byte(RecordFlags(e, entry));
  r.Word(std::uint16_t(entry.TagNumber));
  r.Word(std::uint16_t(entry.TagNumber >> 16));
  r.Byte(kCodeElementPopped);
}

}  // namespace

JournalPosition GetJournalPosition() {
  StreamBuffer* b = CurrentStreamBuffer();
  return b ? LowStackLength(*b) : 0;
}

void SetJournalFloor(JournalPosition floor) {
  if (StreamBuffer* b = CurrentStreamBuffer()) SetLowStackFloor(*b, floor);
}

void JournalSavedIndexChange(std::uint8_t oldIndex, std::uint8_t newIndex) {
  Record r;
  r.Byte(kCodeSavedIndex);
  r.Byte(oldIndex);
  r.Byte(newIndex);
  r.Byte(kCodeSavedIndex);
}

void JournalStateChange(std::uint8_t oldState, std::uint8_t newState) {
  Byte(std::uint8_t(kCodeStateBase | (oldState & 7) << 3 | (newState & 7)));
}

void JournalStateSnapshot() {
  ConversionSession* e = Session;
  if (!e || e->Level < 0 || e->Level >= kStackEntries) return;
  std::uint8_t s = e->Stack[e->Level].State;
  JournalStateChange(s, s);
}

void JournalTokenIndexChange(std::uint8_t oldIndex, std::uint8_t newIndex) {
  if (newIndex == oldIndex) return;
  if (newIndex == std::uint8_t(oldIndex + 1)) {
    Byte(kCodeTokenIndexUp);
  } else if (newIndex == std::uint8_t(oldIndex - 1)) {
    Byte(kCodeTokenIndexDown);
  } else {
    Record r;
    r.Byte(kCodeTokenIndexJump);
    r.Byte(oldIndex);
    r.Byte(newIndex);
    r.Byte(kCodeTokenIndexJump);
  }
}

void JournalPoppedTokenIndex(std::uint8_t index) { Wrapped(kCodePoppedTokenIndex, index); }
void JournalTokenBitSet(std::uint8_t k) { Wrapped(kCodeTokenBitSet, k); }
void JournalTokenBitCleared(std::uint8_t k) { Wrapped(kCodeTokenBitCleared, k); }

void JournalOccurrenceBit(std::uint32_t p) {
  if (p < 256)
    Wrapped(kCodeOccurrenceBit, std::uint8_t(p));
  else
    WrappedWord(kCodeOccurrenceBitHigh, std::uint16_t(p - 256));
}

void JournalTokenSetContents(const BitSetHandle& h) {
  SetContents(kCodeTokenSet, BitSetFamily::Token, h, false);
}
void JournalTokenSetCleared(const BitSetHandle& h) {
  SetContents(kCodeTokenSetCleared, BitSetFamily::Token, h, false);
}

void JournalOccurrenceSetContents(const BitSetHandle& h) {
  if (h.Size != 0) SetContents(kCodeOccurrenceSet, BitSetFamily::Occurrence, h, true);
}

void JournalOccurrenceSetSize(std::uint16_t n) { WrappedWord(kCodeOccurrenceSetSize, n); }

void JournalLevelUp() { Byte(kCodeLevelUp); }
void JournalLevelDown() { Byte(kCodeLevelDown); }
void JournalDepthUp() { Byte(kCodeDepthUp); }
void JournalDepthDown() { Byte(kCodeDepthDown); }

void JournalElementStart() {
  ConversionSession* e = Session;
  if (!e || e->Depth < 0 || e->Depth >= kStackEntries) return;
  const OpenElementEntry& top = e->Stack[e->Depth];
  switch (top.Element) {
    case kPcdataAlias:
    case kPcdataElement:
      Byte(kCodePcdataStart);
      return;
    case kCharacterContentA:
      Byte(kCodeContentAStart);
      return;
    case kCharacterContentB:
      Byte(kCodeContentBStart);
      return;
    default:
      break;
  }
  Record r;
  r.Byte(kCodeElementStart);
  r.Word(top.Element);
  r.Byte(RecordFlags(*e, top));
  r.Byte(kCodeElementStart);
}

void JournalElementPop() {
  ConversionSession* e = Session;
  if (!e || e->Depth < -1 || e->Depth + 1 >= kStackEntries) return;
  const OpenElementEntry& popped = e->Stack[e->Depth + 1];
  JournalStateSnapshot();
  if (IsPseudoElementId(popped.Element)) {
    // The entry's flags and tag number come back with it, like any other
    // entry's; the pseudo code, undone first, names the element.
    ElementPopped(*e, popped);
    Byte(popped.Element == kCharacterContentA   ? kCodeContentAPopped
         : popped.Element == kCharacterContentB ? kCodeContentBPopped
                                                : kCodePcdataPopped);
    return;
  }
  // The 178 ... 179 bracket steps the rewind back onto the popped entry to
  // restore its contents, and down again.
  JournalDepthUp();
  JournalPoppedTokenIndex(popped.TokenIndex);
  JournalTokenSetContents(popped.TokenSet);
  if (popped.Element != kAnyElement && !IsSpecialElementId(popped.Element))
    JournalOccurrenceSetContents(popped.OccurrenceSet);
  JournalSavedIndexChange(popped.SavedIndex, popped.SavedIndex);
  JournalDepthDown();
  ElementPopped(*e, popped);
}

void JournalTagBoundary() {
  ConversionSession* e = Session;
  if (e) Byte((e->DataSeen & 1) ? kCodeTagAfterData : kCodeTagAfterTag);
}

void JournalDataBoundary() {
  ConversionSession* e = Session;
  if (e) Byte((e->DataSeen & 1) ? kCodeDataAfterData : kCodeDataAfterTag);
}

void DiscardJournalRedo() {
  StreamBuffer* b = CurrentStreamBuffer();
  if (!b) return;
  b->HighTop = b->DataSize;
  FreeCurrentHighSpill();
}

void JournalEntryIdentity() {
  ConversionSession* e = Session;
  if (!e || e->Depth < -1 || e->Depth + 1 >= kStackEntries) return;
  ElementPopped(*e, e->Stack[e->Depth + 1]);
}

}  // namespace sg2prs

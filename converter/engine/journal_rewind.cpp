// Undoing journal records, newest first. The plain rewind moves every byte
// it takes off the undo side onto the redo side; the rewind that discards
// drops them instead, which is what the plain rewind followed at once by
// DiscardJournalRedo leaves; the undo in place reads them and leaves them
// where they are.

#include "converter/engine/bit_sets.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/journal.h"
#include "converter/engine/journal_codes.h"
#include "converter/engine/stream_buffer.h"

namespace sg2prs {

namespace {

// What becomes of the bytes a rewind reads off the undo side.
enum class Undone { KeptForRedo, Dropped, LeftInPlace };

// One rewind's reader of the undo side.
template <Undone Kind>
class Undo {
 public:
  Undo(ConversionSession& e, const StreamBuffer& b) : e_(e), buffer_(b), position_(LowStackLength(b)) {}

  std::uint8_t Byte() {
    if constexpr (Kind == Undone::LeftInPlace) {
      // Below the base the stack is empty, and an empty stack pops 0.
      return position_ > LowStackBase(buffer_) ? LowStackByteAt(buffer_, --position_) : 0;
    } else {
      std::uint8_t b = PopLowByte();
      // A refused redo push only drops a byte nobody reads.
      if constexpr (Kind == Undone::KeptForRedo) PushHighByte(b);
      return b;
    }
  }
  // The journal position the undo has reached.
  JournalPosition Position() const { return Kind == Undone::LeftInPlace ? position_ : LowStackLength(buffer_); }
  std::uint16_t Word() {
    std::uint8_t high = Byte();
    return std::uint16_t(Byte() | high << 8);
  }
  // The opening copy of a record's code.
  bool Opens(std::uint8_t code) { return Byte() == code; }

  OpenElementEntry* Top() { return At(e_.Depth); }
  OpenElementEntry* At(int index) { return index >= 0 && index < kStackEntries ? &e_.Stack[index] : nullptr; }

  bool Record(std::uint8_t code);

 private:
  bool SetRecord(std::uint8_t code, BitSetFamily family, bool wordSize);
  bool OccurrenceBit(std::uint32_t p);
  bool Depth(int step);
  bool Level(int step);

  ConversionSession& e_;
  const StreamBuffer& buffer_;
  JournalPosition position_;  // LeftInPlace: the next byte to read lies below
};

template <Undone Kind>
bool Undo<Kind>::Depth(int step) {
  int depth = e_.Depth + step;
  if (depth < 0 || depth >= kStackEntries) return false;
  e_.Depth = std::int16_t(depth);
  // Undoing a pop brings back the entry it popped.
  if (step > 0) MarkChangedDepth(e_, depth);
  LoadTopElementRecord();
  return true;
}

template <Undone Kind>
bool Undo<Kind>::Level(int step) {
  int level = e_.Level + step;
  if (level < 0 || level >= kStackEntries) return false;
  e_.Level = std::int16_t(level);
  return true;
}

template <Undone Kind>
bool Undo<Kind>::OccurrenceBit(std::uint32_t p) {
  int a = InnermostRealEntry(e_.Level);
  ClearOccurrenceBit(e_.Stack[a].OccurrenceSet, p);
  return true;
}

// A set's bytes come off last first; the set is placed again for Top before
// they are written back. When it cannot be placed the record is still read
// whole, and its bytes are dropped.
template <Undone Kind>
bool Undo<Kind>::SetRecord(std::uint8_t code, BitSetFamily family, bool wordSize) {
  std::uint32_t n = wordSize ? Word() : Byte();
  OpenElementEntry* top = Top();
  std::uint8_t* bytes = nullptr;
  BitSetHandle* handle = nullptr;
  if (top) {
    handle = family == BitSetFamily::Token ? &top->TokenSet : &top->OccurrenceSet;
    if (n == 0) {
      // Only an entry without a record has an empty set.
      *handle = BitSetHandle{};
    } else if (family == BitSetFamily::Token ? AllocTokenBitset(n) : AllocOccurrenceBitset(n)) {
      bytes = BitSetBytes(family, *handle);
    }
  }
  for (std::uint32_t i = n; i > 0; --i) {
    std::uint8_t b = Byte();
    if (bytes) bytes[i - 1] = b;
  }
  std::uint32_t opening = wordSize ? Word() : Byte();
  return opening == n && Opens(code);
}

template <Undone Kind>
bool Undo<Kind>::Record(std::uint8_t code) {
  if (code >= kCodeStateBase) {
    if (OpenElementEntry* at = At(e_.Level)) at->State = (code >> 3) & 7;
    return true;
  }
  OpenElementEntry* top = Top();
  switch (code) {
    case kCodeTokenBitCleared:
    case kCodeTokenBitSet: {
      std::uint8_t k = Byte();
      if (top) (code == kCodeTokenBitSet ? ClearTokenBit : SetTokenBit)(top->TokenSet, k);
      return Opens(code);
    }
    case kCodeOccurrenceBit: {
      std::uint8_t p = Byte();
      return Opens(code) && OccurrenceBit(p);
    }
    case kCodeOccurrenceBitHigh: {
      std::uint32_t p = Word() + 256u;
      return Opens(code) && OccurrenceBit(p);
    }
    case kCodeOccurrenceSet: return SetRecord(code, BitSetFamily::Occurrence, true);
    case kCodeOccurrenceSetSize: Word(); return Opens(code);
    case kCodeElementStart:
      Byte();
      Word();
      return Opens(code);
    case kCodeElementPopped: {
      std::uint16_t high = Word();
      std::uint32_t tag = std::uint32_t(high) << 16 | Word();
      std::uint8_t flags = Byte();
      std::uint16_t element = Word();
      if (!Opens(code)) return false;
      if (!(flags & kEntryNoOpRecord)) {
        OpenElementEntry* popped = At(e_.Depth + 1);
        if (!popped) return false;
        popped->Element = element;
        popped->Flags = flags;
        popped->TagNumber = tag;
        // The slot may hold the sets of a later occupant; the entry's own
        // sets, if it had any, are placed again by the records undone next.
        popped->TokenSet = BitSetHandle{};
        popped->OccurrenceSet = BitSetHandle{};
      }
      return true;
    }
    case kCodeTokenIndexJump: {
      Byte();
      std::uint8_t old = Byte();
      if (!Opens(code)) return false;
      if (top) top->TokenIndex = old;
      LoadTopElementRecord();
      return true;
    }
    case kCodePoppedTokenIndex: {
      std::uint8_t index = Byte();
      if (!Opens(code)) return false;
      if (top) top->TokenIndex = index;
      LoadTopElementRecord();
      return true;
    }
    case kCodeTokenIndexUp:
    case kCodeTokenIndexDown:
      if (top) top->TokenIndex = std::uint8_t(top->TokenIndex + (code == kCodeTokenIndexUp ? -1 : 1));
      LoadTopElementRecord();
      return true;
    case kCodeTokenSet:
    case kCodeTokenSetCleared: return SetRecord(code, BitSetFamily::Token, false);
    case kCodeTagAfterTag:
    case kCodeTagAfterData:
      --e_.TagCount;
      e_.DataSeen = std::uint16_t((e_.DataSeen & ~1u) | (code == kCodeTagAfterData));
      return true;
    case kCodeDataAfterTag:
    case kCodeDataAfterData:
      e_.DataSeen = std::uint16_t((e_.DataSeen & ~1u) | (code == kCodeDataAfterData));
      return true;
    case kCodeLevelUp: return Level(-1);
    case kCodeLevelDown: return Level(+1);
    case kCodeDepthUp: return Depth(-1);
    case kCodeDepthDown: return Depth(+1);
    case kCodePcdataStart:
    case kCodeContentAStart:
    case kCodeContentBStart: return true;
    case kCodePcdataPopped:
    case kCodeContentAPopped:
    case kCodeContentBPopped: {
      OpenElementEntry* popped = At(e_.Depth + 1);
      if (!popped) return false;
      popped->Element = code == kCodePcdataPopped     ? kPcdataElement
                        : code == kCodeContentAPopped ? kCharacterContentA
                                                      : kCharacterContentB;
      return true;
    }
    case kCodeSavedIndex: {
      Byte();
      std::uint8_t old = Byte();
      if (!Opens(code)) return false;
      if (top) top->SavedIndex = old;
      LoadTopElementRecord();
      return true;
    }
    default: return false;
  }
}

template <Undone Kind>
bool Rewind(JournalPosition mark) {
  ConversionSession* e = Session;
  StreamBuffer* b = CurrentStreamBuffer();
  if (!e || !b || b->Failed) return false;
  if (mark > GetJournalPosition() || mark < LowStackBase(*b)) return false;
  Undo<Kind> undo(*e, *b);
  while (undo.Position() > mark) {
    bool known = undo.Record(undo.Byte());
    if (b->Failed) {
      // A block of the undo side could not be brought back.
      e->EngineFailed = true;
      return false;
    }
    if (!known) return false;
  }
  return undo.Position() == mark;
}

}  // namespace

bool RewindJournal(JournalPosition mark) { return Rewind<Undone::KeptForRedo>(mark); }

bool RewindAndDiscardJournal(JournalPosition mark) {
  // With the redo side empty, bringing a spilled block of the undo side back
  // always finds room: nothing is spilled or allocated on the way.
  DiscardJournalRedo();
  return Rewind<Undone::Dropped>(mark);
}

bool UndoJournalInPlace(JournalPosition mark) { return Rewind<Undone::LeftInPlace>(mark); }

}  // namespace sg2prs

/*
 * Drives the element engine through random journaled operations, each paired with the journal
 * record the engine's own stages would write. Step draws one of twelve cases from the Mersenne
 * Twister, and a growth percentage that drifts in phases sets how often opens win over pops.
 */
#include "tests/converter/engine/journal_driver.h"

#include "converter/engine/bit_sets.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/journal.h"
#include "converter/lgc/lgc_queries.h"

namespace sg2prs {

JournalDriver::JournalDriver(std::uint32_t seed, std::vector<std::uint16_t> openable, int maxDepth)
    : random_(seed), openable_(std::move(openable)), maxDepth_(maxDepth) {}

void JournalDriver::Pop() {
  ConversionSession& e = *Session;
  // Nothing is popped at depth 0, so the document level always stays open.
  if (e.Depth <= 0) return;
  // Read before PopOpenElement lowers Depth; internal elements skip the level sync but still get a
  // pop record.
  bool internal = IsInternalElement(e.Stack[e.Depth].Element);
  PopOpenElement();
  if (!internal) SyncLevelAfterPop();
  JournalElementPop();
}

void JournalDriver::Step() {
  ConversionSession& e = *Session;
  OpenElementEntry& top = e.Stack[e.Depth];
  const bool topHasRecord = !IsSpecialElementId(top.Element);
  // At least 1, so the `% tokens` draws below never divide by zero.
  const std::uint32_t tokens = e.TopRecord->TokenCount ? e.TopRecord->TokenCount : 1;
  // With a 2% chance per step the open share is redrawn in 20..80, giving long runs that grow or
  // shrink the stack.
  if (Chance(2)) growth_ = 20 + int(random_() % 61);

  switch (random_() % 12) {
    case 0:
    case 1:
    case 2:
      // The engine opens nothing above a pseudo element.
      if (Chance(growth_)) {
        // An open happens only above an entry with a record and below maxDepth_; otherwise the
        // case does nothing.
        if (topHasRecord && e.Depth < maxDepth_) {
          // Flags take the low byte of StateBits; 0x4 only ever frames no-op records.
          e.StateBits = Chance(20) ? kStateWrapped : 0;
          OpenElement(openable_[random_() % openable_.size()]);
          e.StateBits = 0;
        }
      } else {
        Pop();
      }
      break;
    case 3:
      // The no-op bit is set only around the one journal call.
      e.StateBits |= kStateNoOp;
      Chance(50) ? JournalElementStart() : JournalElementPop();
      e.StateBits &= ~kStateNoOp;
      break;
    case 4:
      if (topHasRecord) {
        // k ranges over every bit of the set; a 32-byte set has 256 bits, so k runs 0..255 and
        // still fits in a byte.
        std::uint8_t k = std::uint8_t(random_() % (top.TokenSet.Size * 8u));
        if (IsTokenBitClear(top.TokenSet, k)) {
          SetTokenBit(top.TokenSet, k);
          JournalTokenBitSet(k);
        } else {
          ClearTokenBit(top.TokenSet, k);
          JournalTokenBitCleared(k);
        }
      }
      break;
    case 5:
      if (topHasRecord) {
        // 60% of the time the index advances and wraps, for example 4 with 5 tokens gives 0.
        std::uint8_t next = std::uint8_t(Chance(60) ? (top.TokenIndex + 1) % tokens : random_() % tokens);
        // The journal call takes the old and new index before the field is overwritten.
        JournalTokenIndexChange(top.TokenIndex, next);
        top.TokenIndex = next;
        // Reloaded so CurrentToken follows the new index.
        LoadTopElementRecord();
      }
      break;
    case 6:
      if (topHasRecord) {
        std::uint8_t next = std::uint8_t(random_() % tokens);
        JournalSavedIndexChange(top.SavedIndex, next);
        top.SavedIndex = next;
      }
      break;
    case 7: {
      // The state change goes to the entry at Level, which may lie below the top.
      OpenElementEntry& level = e.Stack[e.Level];
      if (Chance(30)) {
        JournalStateSnapshot();
      } else {
        std::uint8_t next = std::uint8_t(random_() % 7);
        JournalStateChange(level.State, next);
        level.State = next;
      }
      break;
    }
    case 8:
      if (topHasRecord && Chance(40)) {
        // The set is handed to the journal before it is cleared, while it still holds its bits.
        JournalTokenSetCleared(top.TokenSet);
        ClearTokenSet(top.TokenSet);
      }
      break;
    case 9:
      ++e.TagCount;
      JournalTagBoundary();
      // A tag event clears bit 0 of DataSeen; a data event (case 10) sets it.
      e.DataSeen = static_cast<std::uint16_t>(e.DataSeen & ~1u);
      break;
    case 10:
      JournalDataBoundary();
      e.DataSeen |= 1u;
      break;
    default:
      // Fields outside the journal change freely.
      e.PendingToken = std::uint16_t(random_());
      e.ImpliedCount = std::int16_t(random_() % 5);
      break;
  }
}

}  // namespace sg2prs

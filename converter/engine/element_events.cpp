#include "converter/engine/element_events.h"

#include "converter/engine/content_model.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/journal.h"
#include "converter/engine/start_tags.h"

namespace sg2prs {

namespace {

constexpr std::uint16_t kEndTagBit = 0x8000;

// The overflow state ends at the first event at which TagCount is back at
// or below the tag that overflowed, which only a rewind brings about.
bool StillOverflowing(ConversionSession& e) {
  if ((e.StateBits & kStateOverflow) && e.TagCount <= e.OverflowTag) e.StateBits &= ~kStateOverflow;
  return e.StateBits & kStateOverflow;
}

void ProcessTag(std::uint16_t tag) {
  ConversionSession& e = *Session;
  const std::uint16_t id = tag & ~kEndTagBit;
  if (IsSpecialElementId(id)) {
    // Special ids do not count as tags. Their boundary is a data event's,
    // which restores DataSeen on a rewind and leaves TagCount alone.
    --e.TagCount;
    JournalDataBoundary();
  } else {
    JournalTagBoundary();
  }
  e.DataSeen = static_cast<std::uint16_t>(e.DataSeen & ~1u);
  if (StillOverflowing(e)) return;
  if (tag & kEndTagBit)
    CloseElementByEndTag(id);
  else
    StartTag(id);
}

}  // namespace

void HandleTagEvent(std::uint16_t id, std::int16_t isEnd) {
  if (!Session) return;
  ResetStartTagRounds();
  BeginEventRecords();
  ++Session->TagCount;
  ProcessTag(isEnd ? std::uint16_t(id | kEndTagBit) : std::uint16_t(id & ~kEndTagBit));
  EndEventRecords();
}

void HandleCharacterDataEvent() {
  ConversionSession* e = Session;
  if (!e) return;
  ResetStartTagRounds();
  BeginEventRecords();
  JournalDataBoundary();
  if (!StillOverflowing(*e) && !IsPseudoElementId(e->Stack[e->Depth].Element) && !OpenPcdataAtOnce())
    StartTag(kPcdataElement);
  e->DataSeen |= 1;
  EndEventRecords();
}

}  // namespace sg2prs

#include "converter/engine/element_events.h"

#include "converter/engine/content_model.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/journal.h"
#include "converter/engine/model_index.h"
#include "converter/engine/start_tags.h"
#include "converter/lgc/lgc_views.h"

namespace sg2prs {

namespace {

constexpr std::uint16_t kEndTagBit = 0x8000;

// The overflow state ends at the first event at which TagCount is back at
// or below the tag that overflowed, which only a rewind brings about.
bool StillOverflowing(ConversionSession& e) {
  if ((e.StateBits & kStateOverflow) && e.TagCount <= e.OverflowTag) e.StateBits &= ~kStateOverflow;
  return e.StateBits & kStateOverflow;
}

bool IsCharacterContent(std::uint16_t element) {
  return element == kCharacterContentA || element == kCharacterContentB;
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

bool InDeclaredCharacterContent() {
  ConversionSession* e = Session;
  if (!e || e->Depth < 0) return false;
  const std::uint16_t top = e->Stack[e->Depth].Element;
  return IsCharacterContent(top) || (top != kPcdataElement && IsCharacterContent(e->CurrentToken.Element));
}

bool IsExcludedByOpenElement(std::uint16_t id) {
  ConversionSession* e = Session;
  if (!e) return false;
  // An id that no exclusion list names is found in none of the lists below.
  if (!MayBeExcluded(id)) return false;
  for (int i = e->Depth; i >= 1; --i) {
    const std::uint16_t element = e->Stack[i].Element;
    if (IsSpecialElementId(element)) continue;
    for (std::uint16_t excluded : ElementExclusions(element))
      if (excluded == id) return true;
  }
  return false;
}

}  // namespace sg2prs

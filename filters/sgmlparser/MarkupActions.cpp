// Short reference mapping and use declarations, and the status keywords of
// marked sections, which decide the token that opens the section's content.
#include <algorithm>
#include <cstring>

#include "EventCodes.h"
#include "SgmlParser.h"

namespace vx::sgml {
namespace {

// The strongest status keyword seen, kept as the length of an empty run.
constexpr int32_t kCdataStatus = 2;
// std::max keeps the strongest of these, so IGNORE outranks CDATA, which outranks RCDATA.
constexpr int32_t kIgnoreStatus = 3;
constexpr int32_t kRcdataStatus = 1;

}  // namespace

uint16_t SgmlParser::ShortrefAction(uint16_t code, uint16_t argument) {
  switch (code) {
    case action::StartShortrefDecl: {
      const uint16_t result = EmitEventFromStack(EventCode::ShortrefMapName);
      if (result != EventCode::ShortrefMapName) return result;
      // A one-unit run after the map name counts the mappings. Each ShortrefMapping adds 1, and
      // EndShortrefDecl emits the count through the 'v' format.
      const char16_t counter = 0;
      return PushUnits(&counter, 1) ? result : InternalError();
    }
    case action::EndShortrefDecl:
      QueueAction(action::EmitQueuedEvent, EventCode::ShortrefDeclEnd);
      return EmitEventFromStack(EventCode::ShortrefMappingCount, "v");
    case action::EmitShortrefMapping: return ShortrefMapping();
    case action::EmitUsemapMapOnly: return EmitEventFromStack(EventCode::UsemapMapOnly);
    case action::StartUsemapDecl: return EmitEventFromStack(EventCode::UsemapMapName);
    case action::EndUsemapDecl: {
      const uint16_t result = EmitListEvent(EventCode::UsemapElementName, EventCode::UsemapDeclEnd);
      // Each call emits one element name and queues itself again with the argument one higher,
      // until the list is empty and UsemapDeclEnd comes.
      if (result == EventCode::UsemapElementName)
        QueueAction(action::EndUsemapDecl, static_cast<uint16_t>(argument + 1));
      return result;
    }
    default: return 0;
  }
}

// Expects the name run on top, the literal run below it and the counter run below that, with the
// name after the literal.
uint16_t SgmlParser::ShortrefMapping() {
  int32_t nameStart = 0;
  int32_t nameLength = 0;
  int32_t literalStart = 0;
  int32_t literalLength = 0;
  int32_t counterStart = 0;
  int32_t counterLength = 0;
  if (!PopRun(nameStart, nameLength) || !PopRun(literalStart, literalLength) || !TopRun(counterStart, counterLength) ||
      counterLength < 1 || nameLength < 0 || literalLength < 0 || nameStart < literalStart + literalLength)
    return InternalError();
  // Both become length-prefixed strings, side by side, for the "ss" format.
  char16_t* unit = ReserveItems(nameStart, 1);
  if (!unit) return InternalError();
  *unit = static_cast<char16_t>(nameLength);
  unit = ReserveItems(literalStart, 1);
  if (!unit) return InternalError();
  *unit = static_cast<char16_t>(literalLength);
  // Prefixing the name first leaves the literal where it was; the literal's prefix then moves the
  // name up one. Literal (10, 2) and name (14, 3) get prefixes at 10 and 15. The name and its
  // prefix then move from 15 to 13, giving 2, l, l, 3, n, n, n: 7 units.
  const int32_t literalEnd = literalStart + 1 + literalLength;
  const int32_t nameAt = nameStart + 2;
  if (nameAt - 1 > literalEnd) {
    std::memmove(items_.get() + literalEnd, items_.get() + nameAt - 1,
                 static_cast<size_t>(nameLength + 1) * sizeof(char16_t));
  }
  ++items_[counterStart];
  // The pair leaves the buffer, but its units stay in place for EmitEvent to copy.
  itemsUsed_ = literalStart;
  return EmitEvent(EventCode::ShortrefMapping, items_.get() + literalStart, literalLength + nameLength + 2, "ss");
}

uint16_t SgmlParser::MarkedSectionAction(uint16_t code) {
  int32_t start = 0;
  int32_t length = 0;
  switch (code) {
    // The empty run's length records the strongest status seen; it owns no units.
    case action::StartStatus: return PushRun(itemsUsed_, 0) ? 0 : InternalError();
    case action::StatusCdata:
    case action::StatusIgnore:
    case action::StatusRcdata: {
      if (!TopRun(start, length)) return InternalError();
      const int32_t status = code == action::StatusCdata    ? kCdataStatus
                             : code == action::StatusIgnore ? kIgnoreStatus
                                                            : kRcdataStatus;
      return SetTopRun(start, std::max(length, status)) ? 0 : InternalError();
    }
    case action::EndStatus:
      if (!PopRun(start, length)) return InternalError();
      itemsUsed_ = std::min(itemsUsed_, start);
      // Without a status keyword the length stays 0 and forcedToken_ is left as it was. CDATA then
      // IGNORE gives max(2, 3) = 3 and IgnoreStart.
      if (length == kRcdataStatus)
        forcedToken_ = token::RcdataSectionStart;
      else if (length == kCdataStatus)
        forcedToken_ = token::CdataSectionStart;
      else if (length == kIgnoreStatus)
        forcedToken_ = token::IgnoreStart;
      return 0;
    default: return 0;
  }
}

}  // namespace vx::sgml

// Element declarations: the content model in postfix order, minimization,
// exceptions, and the element type names that close the declaration; and the
// name-list loop that several declarations share.
#include "EventCodes.h"
#include "SgmlParser.h"

namespace vx::sgml {

// Runs one element-declaration action. Most cases emit an event at once; the others keep counts or
// flags as one-unit runs on the item stack for later actions. Codes not handled here do nothing
// and return 0.
uint16_t SgmlParser::ElementAction(uint16_t code, uint16_t argument) {
  int32_t start = 0;
  int32_t length = 0;
  switch (code) {
    case action::StartElementDecl: return EmitNone(EventCode::ElementDeclStart);
    case action::EndElementDecl: {
      const uint16_t result = EmitListEvent(EventCode::ElementTypeName, EventCode::ElementDeclEnd);
      // Each call emits one type name. While names remain, the action queues itself again, so the
      // next run gives the next name, until ElementDeclEnd comes.
      if (result == EventCode::ElementTypeName) QueueAction(action::EndElementDecl);
      return result;
    }
    case action::EmitContentCdata: return EmitNone(EventCode::ContentCdata);
    case action::EmitContentRcdata: return EmitNone(EventCode::ContentRcdata);
    case action::EmitContentEmpty: return EmitNone(EventCode::ContentEmpty);
    case action::EmitContentAny: return EmitNone(EventCode::ContentAny);
    case action::EmitOrGroup: return EmitEventFromStack(EventCode::OrGroup, "v");
    case action::EmitAndGroup: return EmitEventFromStack(EventCode::AndGroup, "v");
    case action::EmitSeqGroup: return EmitEventFromStack(EventCode::SeqGroup, "v");
    case action::StartMemberCount: {
      // A group's member count starts at 2 in a one-unit run, and each CountMember adds one to
      // that unit.
      const char16_t members = 2;
      return PushUnits(&members, 1) ? 0 : InternalError();
    }
    case action::CountMember:
      if (!TopRun(start, length) || length < 1) return InternalError();
      // Adds one to the first unit of the top run, which StartMemberCount left there; a missing or
      // empty run is an internal error.
      ++items_[start];
      return 0;
    case action::EmitContentPcdata: return EmitNone(EventCode::ContentPcdata);
    case action::EmitModelName: return EmitEventFromStack(EventCode::ModelName);
    case action::EmitOccurOpt: return EmitNone(EventCode::OccurOpt);
    case action::EmitOccurPlus: return EmitNone(EventCode::OccurPlus);
    case action::EmitOccurStar: return EmitNone(EventCode::OccurStar);
    case action::EmitDataTagGroup:
      // The data tag group's units are dropped, and the content is reported as ContentPcdata.
      if (!PopRunCut(start, length)) return InternalError();
      return EmitNone(EventCode::ContentPcdata);
    case action::EmitExclusions:
      return NameListEvents(EventCode::ExclusionName, EventCode::ExclusionGroup, argument, code, false, 0);
    case action::EmitInclusions:
      return NameListEvents(EventCode::InclusionName, EventCode::InclusionGroup, argument, code, false, 0);
    case action::PushOmissible:
    case action::PushRequired: {
      // Pushes 1 for omissible and 0 for required; EmitMinimization later reads two such flags.
      const char16_t flag = code == action::PushOmissible ? 1 : 0;
      return PushUnits(&flag, 1) ? 0 : InternalError();
    }
    case action::EmitMinimization: {
      int32_t endStart = 0;
      int32_t endLength = 0;
      if (!PopRunCut(endStart, endLength) || !PopRunCut(start, length) || endLength < 1 || length < 1)
        return InternalError();
      // The end-tag flag is on top and the start-tag flag below it. Start omissible with end
      // required gives 0 + 2·1 = 2; both omissible gives 3.
      return EmitValue(EventCode::Minimization, static_cast<uint16_t>(items_[endStart] + 2 * items_[start]));
    }
    default: return 0;
  }
}

// Emits a name list one name per call. argument counts the names emitted so far, and the action
// queues itself again with argument + 1. An empty top run closes the list with the group event,
// which carries that count. With keepNodes each name also becomes a child node, and the last
// argument nodes are grouped under nodeType.
uint16_t SgmlParser::NameListEvents(uint16_t nameCode, uint16_t groupCode, uint16_t argument, uint16_t code,
                                    bool keepNodes, uint16_t nodeType) {
  int32_t start = 0;
  int32_t length = 0;
  if (!TopRun(start, length)) return InternalError();
  if (length <= 0) {
    PopRunCut(start, length);
    if (keepNodes) {
      // values_.Group gathers the last argument nodes; having fewer nodes than names is an
      // internal error.
      if (values_.Count() < argument || !values_.Group(argument, nodeType)) return InternalError();
      if (nodeType != 0) declaredValue_ = static_cast<int16_t>(nodeType);
    } else if (argument == 0) {
      // An empty list without nodes emits nothing.
      return 0;
    }
    return EmitValue(groupCode, argument);
  }
  const uint16_t result = EmitListEvent(nameCode, groupCode);
  // Any result other than the name event, an error for example, ends the loop without queueing the
  // action again.
  if (result != nameCode) return result;
  if (keepNodes &&
      !values_.AddChild(reinterpret_cast<const char16_t*>(record.Args[0]), static_cast<uint16_t>(textLength_), 0))
    return InternalError();
  QueueAction(code, static_cast<uint16_t>(argument + 1));
  return result;
}

}  // namespace vx::sgml

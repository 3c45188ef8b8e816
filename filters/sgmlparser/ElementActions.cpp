// Element declarations: the content model in postfix order, minimization,
// exceptions, and the element type names that close the declaration; and the
// name-list loop that several declarations share.
#include "EventCodes.h"
#include "SgmlParser.h"

namespace vx::sgml {

uint16_t SgmlParser::ElementAction(uint16_t code, uint16_t argument)
{
    int32_t start = 0;
    int32_t length = 0;
    switch (code) {
    case 0x901:
        return EmitNone(EventCode::ElementDeclStart);
    case 0x902: {
        const uint16_t result = EmitListEvent(EventCode::ElementTypeName, EventCode::ElementDeclEnd);
        if (result == EventCode::ElementTypeName)
            QueueAction(0x902);
        return result;
    }
    case 0x903:
        return EmitNone(EventCode::ContentCdata);
    case 0x904:
        return EmitNone(EventCode::ContentRcdata);
    case 0x905:
        return EmitNone(EventCode::ContentEmpty);
    case 0x906:
        return EmitNone(EventCode::ContentAny);
    case 0x907:
        return EmitEventFromStack(EventCode::OrGroup, "v");
    case 0x908:
        return EmitEventFromStack(EventCode::AndGroup, "v");
    case 0x909:
        return EmitEventFromStack(EventCode::SeqGroup, "v");
    case 0x90A: {
        const char16_t members = 2;
        return PushUnits(&members, 1) ? 0 : InternalError();
    }
    case 0x90B:
        if (!TopRun(start, length) || length < 1)
            return InternalError();
        ++items_[start];
        return 0;
    case 0x90C:
        return EmitNone(EventCode::ContentPcdata);
    case 0x90D:
        return EmitEventFromStack(EventCode::ModelName);
    case 0x90E:
        return EmitNone(EventCode::OccurOpt);
    case 0x90F:
        return EmitNone(EventCode::OccurPlus);
    case 0x910:
        return EmitNone(EventCode::OccurStar);
    case 0x911:
        if (!PopRunCut(start, length))
            return InternalError();
        return EmitNone(EventCode::ContentPcdata);
    case 0x912:
        return NameListEvents(EventCode::ExclusionName, EventCode::ExclusionGroup, argument, code,
                              false, 0);
    case 0x913:
        return NameListEvents(EventCode::InclusionName, EventCode::InclusionGroup, argument, code,
                              false, 0);
    case 0x914:
    case 0x915: {
        const char16_t flag = code == 0x914 ? 1 : 0;
        return PushUnits(&flag, 1) ? 0 : InternalError();
    }
    case 0x916: {
        int32_t endStart = 0;
        int32_t endLength = 0;
        if (!PopRunCut(endStart, endLength) || !PopRunCut(start, length) || endLength < 1 ||
            length < 1)
            return InternalError();
        return EmitValue(EventCode::Minimization,
                         static_cast<uint16_t>(items_[endStart] + 2 * items_[start]));
    }
    default:
        return 0;
    }
}

uint16_t SgmlParser::NameListEvents(uint16_t nameCode, uint16_t groupCode, uint16_t argument,
                                    uint16_t code, bool keepNodes, uint16_t nodeType)
{
    int32_t start = 0;
    int32_t length = 0;
    if (!TopRun(start, length))
        return InternalError();
    if (length <= 0) {
        PopRunCut(start, length);
        if (keepNodes) {
            if (values_.Count() < argument || !values_.Group(argument, nodeType))
                return InternalError();
            if (nodeType != 0)
                declaredValue_ = static_cast<int16_t>(nodeType);
        } else if (argument == 0) {
            return 0;
        }
        return EmitValue(groupCode, argument);
    }
    const uint16_t result = EmitListEvent(nameCode, groupCode);
    if (result != nameCode)
        return result;
    if (keepNodes &&
        !values_.AddChild(reinterpret_cast<const char16_t*>(record.Args[0]),
                          static_cast<uint16_t>(textLength_), 0))
        return InternalError();
    QueueAction(code, static_cast<uint16_t>(argument + 1));
    return result;
}

}  // namespace vx::sgml

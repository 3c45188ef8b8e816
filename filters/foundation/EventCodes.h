#pragma once
// The event codes for the libraries' own code. The one list is
// VX_EVENT_CODES of the C header vx/EventCodes.h, whose rows (name, code,
// shape) give the hosts' enum vxEventCode; the constants in EventCode, the
// shapes and the table kEventCodes are expanded from the same rows, and later
// users add their own columns by expanding it again. Nobody writes a second
// list.
//
// The class of a code is its top four bits; for DTD events and messages it is
// the argument shape. Control codes (host commands, requests, stream replies)
// carry the shape of their own arguments.

#include <cstddef>
#include <cstdint>

#include "vx/EventCodes.h"

namespace vx {

// The third column of VX_EVENT_CODES (vx/EventCodes.h says what each holds).
enum class EventShape : std::uint8_t {
  None = 0,         // no arguments
  CountedText = 1,  // Args[0] units, Args[1] count
  String = 2,       // Args[0] zero-terminated units
  TwoStrings = 3,   // Args[0], Args[1]
  Value = 4,        // Args[0] 16-bit value
  StreamReply = 5,  // Args[0] units delivered, Args[1] end mark
  // Control codes only:
  StreamKind,     // Args[0] the kind of stream wanted
  EntityRequest,  // Args[0] kind, [1] entity class, [2] name, [3] public id, [4] system id
  StreamOpened,   // Args[0] kind (whole slot), [1] handle, [2] source name or null
  TextRequest,    // Args[0] input, [1] read tag, [2] free buffer, [3] free units
  RecordRequest,  // Args[0] input, [1] read tag
  StreamClose,    // Args[0] the stream to close
};

// Argument slots a shape fills.
constexpr std::uint16_t ShapeSlots(EventShape shape) noexcept {
  switch (shape) {
    case EventShape::None: return 0;
    case EventShape::CountedText: return 2;
    case EventShape::String: return 1;
    case EventShape::TwoStrings: return 2;
    case EventShape::Value: return 1;
    case EventShape::StreamReply: return 2;
    case EventShape::StreamKind: return 1;
    case EventShape::EntityRequest: return 5;
    case EventShape::StreamOpened: return 3;
    case EventShape::TextRequest: return 4;
    case EventShape::RecordRequest: return 2;
    case EventShape::StreamClose: return 1;
  }
  return 0;
}

constexpr std::uint16_t EventClass(std::uint16_t code) noexcept { return static_cast<std::uint16_t>(code >> 12); }

namespace EventCode {
#define VX_EVENT_CODE_CONSTANT(name, code, shape) inline constexpr std::uint16_t name = vxEvent##name;
VX_EVENT_CODES(VX_EVENT_CODE_CONSTANT)
#undef VX_EVENT_CODE_CONSTANT
}  // namespace EventCode

struct EventCodeInfo {
  std::uint16_t code;
  const char* name;
  EventShape shape;
};

inline constexpr EventCodeInfo kEventCodes[] = {
#define VX_EVENT_CODE_ROW(name, code, shape) {code, #name, EventShape::shape},
    VX_EVENT_CODES(VX_EVENT_CODE_ROW)
#undef VX_EVENT_CODE_ROW
};

inline constexpr std::size_t kEventCodeCount = sizeof(kEventCodes) / sizeof(kEventCodes[0]);

// Host commands, requests and stream replies, as opposed to messages and DTD
// events.
constexpr bool IsControlCode(std::uint16_t code) noexcept {
  return code <= EventCode::EndOfData || code == EventCode::TextOut || code == EventCode::TextData;
}

// The row of a code; null for a code not in the list.
constexpr const EventCodeInfo* FindEventCode(std::uint16_t code) noexcept {
  for (const EventCodeInfo& info : kEventCodes) {
    if (info.code == code) return &info;
  }
  return nullptr;
}

// The name of a code; null for a code not in the list.
constexpr const char* EventCodeName(std::uint16_t code) noexcept {
  const EventCodeInfo* info = FindEventCode(code);
  return info != nullptr ? info->name : nullptr;
}

}  // namespace vx

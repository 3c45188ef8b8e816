#include "EventArgument.h"

#include "TextString.h"

namespace vx::dtd {
namespace {

// `count` stored units from `units` into `into`, decoded from `format`.
bool ReadUnits(const char16_t* units, std::uint32_t count, const Format* format, OwnedString& into) {
  if (count == 0) return true;
  if (count > kMaxContentUnits) return false;
  // Copied first as exactly `count` units: the format may size what it reads
  // by the terminator it expects, and a counted text has none.
  const OwnedString stored(nullptr, units, static_cast<std::uint16_t>(count));
  if (stored.Length() != count) return false;
  into.AssignBuffer(format, stored.Data(), stored.Length());
  // Decoding may shorten a text, never empty one that held units.
  return into.Length() != 0;
}

}  // namespace

bool ReadEventArgument(const EventRecord& record, EventShape shape, const Format* format, EventArgument& into) {
  if (record.ArgCount < ShapeSlots(shape)) return false;
  switch (shape) {
    case EventShape::String: {
      const auto* units = SlotPointer<const char16_t>(record.Args[0]);
      if (units == nullptr) return false;
      return ReadUnits(units, WideLength(units), format, into.text);
    }
    case EventShape::CountedText: {
      const auto* units = SlotPointer<const char16_t>(record.Args[0]);
      const std::uint16_t count = SlotLow16(record.Args[1]);
      if (units == nullptr && count != 0) return false;
      return ReadUnits(units, count, format, into.text);
    }
    case EventShape::Value: into.value = SlotLow16(record.Args[0]); return true;
    default: return true;
  }
}

}  // namespace vx::dtd

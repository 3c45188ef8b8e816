// Compile-time checks of the one list of event codes.

#include "EventCodes.h"

#include <string_view>

namespace vx {
namespace {

constexpr bool CodesAreUnique() {
  for (std::size_t i = 0; i < kEventCodeCount; ++i) {
    for (std::size_t j = i + 1; j < kEventCodeCount; ++j) {
      if (kEventCodes[i].code == kEventCodes[j].code) return false;
    }
  }
  return true;
}

constexpr bool NamesAreUnique() {
  for (std::size_t i = 0; i < kEventCodeCount; ++i) {
    for (std::size_t j = i + 1; j < kEventCodeCount; ++j) {
      if (std::string_view(kEventCodes[i].name) == kEventCodes[j].name) return false;
    }
  }
  return true;
}

// Messages and DTD events take their shape from their class; control codes
// carry their own.
constexpr bool ShapesFollowClasses() {
  for (const EventCodeInfo& info : kEventCodes) {
    if (!IsControlCode(info.code) && static_cast<std::uint16_t>(info.shape) != EventClass(info.code)) {
      return false;
    }
  }
  return true;
}

constexpr std::size_t CountControlCodes() {
  std::size_t count = 0;
  for (const EventCodeInfo& info : kEventCodes) count += IsControlCode(info.code) ? 1 : 0;
  return count;
}

static_assert(kEventCodeCount == 120);
static_assert(CountControlCodes() == 14);
static_assert(CodesAreUnique());
static_assert(NamesAreUnique());
static_assert(ShapesFollowClasses());
static_assert(FindEventCode(0x0006) == nullptr);

}  // namespace
}  // namespace vx

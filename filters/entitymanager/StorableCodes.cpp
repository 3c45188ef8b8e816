/*
 * Keeps a 65,536-bit set of the codes a binary event file may hold and answers membership with a
 * single bit test.
 */
#include "StorableCodes.h"

#include <array>

#include "EventCodes.h"

namespace vx {

namespace {

constexpr bool IsMessageCode(uint16_t code) {
  return code == EventCode::FatalErrorMessage || code == EventCode::ErrorMessage || code == EventCode::WarningMessage;
}

// One bit per 16-bit code, set from the code table.
using CodeSet = std::array<uint64_t, 65536 / 64>;

consteval CodeSet BuildStorableCodes() {
  CodeSet set{};
  // Code 130, for example, sets bit 2 of word 2.
  auto add = [&set](uint16_t code) { set[code / 64] |= uint64_t{1} << (code % 64); };
  add(EventCode::EndOfData);
  for (const EventCodeInfo& info : kEventCodes) {
    // Control and message codes are left out, whatever their shape.
    if (IsControlCode(info.code) || IsMessageCode(info.code)) continue;
    switch (info.shape) {
      case EventShape::None:
      case EventShape::CountedText:
      case EventShape::String:
      case EventShape::Value: add(info.code); break;
      default: break;
    }
  }
  return set;
}

// Built once during compilation, so the test needs no setup at run time.
constexpr CodeSet kStorableCodes = BuildStorableCodes();

}  // namespace

bool IsStorableCode(uint16_t code) { return (kStorableCodes[code / 64] >> (code % 64)) & 1; }

}  // namespace vx

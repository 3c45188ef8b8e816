// Metrics (how far one atom reaches) and the break seeker.

#include <cstdint>

#include "ServiceProcedures.h"

namespace vx::env {
namespace {

// ASCII punctuation, fixed: a host's locale must not change where text breaks.
bool IsAsciiPunctuation(char16_t unit) {
  return (unit >= 33 && unit <= 47) || (unit >= 58 && unit <= 64) || (unit >= 91 && unit <= 96) ||
         (unit >= 123 && unit <= 126);
}

}  // namespace

uint16_t MeasureAtomLength(const Metric*, const char16_t*, uint16_t length) { return length != 0 ? 1 : 0; }

uint16_t MeasureStandardLength(const Metric*, const char16_t*, uint16_t length) { return length; }

uint16_t FindBestBreak(const Seeker*, const char16_t* text, uint16_t length, uint16_t position) {
  if (length == 0) return 0;
  for (uint32_t at = uint32_t{position} + 1; at < length; ++at) {
    if (text[at] <= 32) return static_cast<uint16_t>(at);
    if (IsAsciiPunctuation(text[at])) return static_cast<uint16_t>(at + 1);
  }
  return position < length ? position : length;
}

}  // namespace vx::env

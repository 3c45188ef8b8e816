#pragma once
// Counts are worked out in 32 bits and handed over as 16-bit values that
// saturate at 65,535, a size every string refuses, rather than wrap to a small
// one.

#include <cstdint>

namespace vx::env {

constexpr uint16_t Saturate16(uint32_t count) {
  return count > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(count);
}

// The bytes `units` 16-bit units take with their terminator.
constexpr uint16_t WideByteSize(uint32_t units) { return Saturate16(2 * units + 2); }

}  // namespace vx::env

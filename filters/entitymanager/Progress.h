#pragma once

#include <cstdint>

namespace vx {

// The share of a file read so far on the given scale, rounded half up, as
// every input stream reports it: both counts are halved until the position is
// 32,000 or less, so that the product stays small. The position is first
// kept within 0 and `size`; an empty file gives 0.
int16_t ScaledProgress(int64_t position, int64_t size, int16_t scale);

}  // namespace vx

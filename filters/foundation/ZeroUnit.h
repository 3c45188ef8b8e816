#pragma once
// The process-wide zero unit that every string without a buffer points at.
// It is writable: clearing, recounting or setting the length of such a string
// writes 0 into it, and only ever 0.

namespace vx {

char16_t* SharedZeroUnit() noexcept;

}  // namespace vx

/*
 * Scales a read position against a file size for progress reports.
 */
#include "Progress.h"

namespace vx {

int16_t ScaledProgress(int64_t position, int64_t size, int16_t scale) {
  if (position > size) position = size;
  if (position < 0) position = 0;
  while (position > 32000) {
    position /= 2;
    size /= 2;
  }
  // A size of 0 has already forced the position to 0 above, so this answers 0.
  if (size == 0) return static_cast<int16_t>(position);
  return static_cast<int16_t>((scale * position + size / 2) / size);
}

}  // namespace vx

#include "StorableCodes.h"

namespace vx {

bool IsStorableCode(uint16_t code) {
  switch (code >> 12) {
    case 0: case 1: case 2: case 4: return true;
    default: return false;
  }
}

}  // namespace vx

// The real elements of the loaded LGC file: from FirstRealElement to the last
// element record.
#pragma once

#include <cstdint>

#include "converter/lgc/lgc_views.h"

namespace sg2prs {

// None when the records end at or before FirstRealElement.
inline std::uint32_t RealElementCount() {
  const std::uint32_t count = LgcElementCount();
  return Lgc && count > Lgc->FirstRealElement ? count - Lgc->FirstRealElement : 0;
}

}  // namespace sg2prs

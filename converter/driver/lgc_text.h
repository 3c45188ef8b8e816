// Names in the LGC descriptor's byte sections, read with bounds: an offset
// outside its section, or a name without its NUL, gives "".
#pragma once

#include <cstdint>
#include <string_view>

#include "converter/lgc/lgc_descriptor.h"

namespace sg2prs {

std::string_view LgcSectionText(int section, std::uint32_t offset);

// The element records of the descriptor and their number.
inline const LgcElementRecord* LgcElements() {
  return static_cast<const LgcElementRecord*>(LgcSections[kLgcElements].Data);
}
inline std::uint32_t LgcElementCount() { return LgcSections[kLgcElements].Count; }

// Real elements: from FirstRealElement to the last element record; none when
// the records end before FirstRealElement.
inline std::uint32_t RealElementCount() {
  const std::uint32_t count = LgcElementCount();
  return count > Lgc->FirstRealElement ? count - Lgc->FirstRealElement : 0;
}

}  // namespace sg2prs

// What the output stage knows of the elements of a conversion beyond the
// LGC file: each real element's class letter from the mapping file, and
// what the scanner leaves for it (the output's position when the current
// step began, and a start tag closed by a null end tag). The driver makes
// the record zeroed for a conversion and releases it at its end.
#pragma once

#include <cstdint>

namespace sg2prs {

struct ElementProperties {
  std::int64_t OutputMark;  // the output's logical position when the current step began
  std::uint8_t NetPending;
  std::uint8_t* KindLetters;  // one class letter per real element
};

inline constexpr std::uint8_t kDefaultKindLetter = 'd';

extern ElementProperties* Props;

}  // namespace sg2prs

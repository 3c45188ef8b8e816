// What the output stage knows of the elements of a conversion beyond the
// LGC file: each real element's class letter from the mapping file, and the
// scanner's marks of the step it is reading. The driver makes the record
// zeroed for a conversion and releases it at its end.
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

// What the output stage knows of the elements of a conversion beyond the
// LGC file: each real element's class letter from the mapping file, and
// what the scanner leaves for it (a start tag closed by a null end tag).
// The driver makes the record zeroed for a conversion and releases it at
// its end.
#pragma once

#include <cstdint>

namespace sg2prs {

struct ElementProperties {
  // The start tag being read ended with "/" under SHORTTAG: its own entry
  // takes it as NetEnabled when it opens.
  std::uint8_t NetPending;
  std::uint8_t* KindLetters;  // one class letter per real element
};

inline constexpr std::uint8_t kDefaultKindLetter = 'd';

extern ElementProperties* Props;

// The scanner's word on the start tag it is reading: set when the tag ended
// with "/", cleared when the tag is done and when a scan begins.
inline void SetNetPending(bool pending) {
  if (Props) Props->NetPending = pending ? 1 : 0;
}
// For the entry that a start tag opens for its own element: NetPending,
// which is cleared.
inline std::uint8_t TakeNetPending() {
  if (!Props) return 0;
  const std::uint8_t pending = Props->NetPending;
  Props->NetPending = 0;
  return pending;
}

}  // namespace sg2prs

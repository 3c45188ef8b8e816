// The instance scanner's process-wide values, reset when a scan begins.
#pragma once

#include <cstdint>

namespace sg2prs {

// Text contexts: what the innermost output entry is.
inline constexpr std::uint16_t kNoTextContext = 32763;
inline constexpr std::uint16_t kCdataContext = 32765;
inline constexpr std::uint16_t kRcdataContext = 32766;
inline constexpr std::uint16_t kPcdataContext = 32767;

struct InstanceState {
  // Set by the output stage after every element event: the innermost output
  // entry's id when it is a pseudo element, else kNoTextContext.
  std::uint16_t TextContext;
  // From the start of the instance to the first tag or the first character
  // that is not white space: white space there is dropped.
  bool StartOfContent;
  // The start tag being read specified an attribute of default kind 1
  // (a CONREF attribute), so its element ends at once.
  bool ConrefSeen;
};

extern InstanceState Instance;
// 1 when the document may use SHORTTAG forms: the driver sets it from the
// LGC file's features before the scan.
extern std::uint32_t ShortTag;

}  // namespace sg2prs

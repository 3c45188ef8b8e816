// The loader's results: 0, or the id of the message it showed.
#pragma once

#include <cstdint>

namespace sg2prs::lgc {

inline constexpr uint16_t kLgcLoaded = 0;
inline constexpr uint16_t kLgcCannotOpen = 301;
inline constexpr uint16_t kLgcNotLgcFile = 302;
inline constexpr uint16_t kLgcReadError = 303;
inline constexpr uint16_t kLgcNoMemory = 304;
inline constexpr uint16_t kLgcForeignFile = 305;
inline constexpr uint32_t kLgcErrorCaption = 300;

}  // namespace sg2prs::lgc

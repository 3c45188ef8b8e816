// Statuses of the conversion, 0 for success. They travel as 32-bit values
// from every stage to the export; the table scratch file's failure is all
// bits set and leaves the export as -1.
#pragma once

#include <cstdint>

namespace sg2prs {

using Status = std::uint32_t;

inline constexpr Status kOk = 0;
inline constexpr Status kNotMarkup = 1;
inline constexpr Status kOutOfMemory = 2;
inline constexpr Status kFileNotOpened = 13;
inline constexpr Status kShortWrite = 14;
inline constexpr Status kNotLoadable = 36;
inline constexpr Status kMarkupSyntax = 39;
inline constexpr Status kTableKeywordUnknown = 40;
inline constexpr Status kTableEventRefused = 41;
inline constexpr Status kEndOfInput = 42;
inline constexpr Status kNestingOverflow = 43;
inline constexpr Status kScratchFileFailed = 0xFFFFFFFFu;
// Inside the converter only: the element engine took more work for one
// event than any document can ask of it. It ends the scan, and the
// conversion ends with kOutOfMemory.
inline constexpr Status kWorkLimitPassed = 0xFFFFFFFEu;

}  // namespace sg2prs

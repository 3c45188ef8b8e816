// Case-insensitive comparison of the converter's 8-bit texts. LGC and mapping
// files are written in Windows-1252, so letters fold by that code page's
// pairs: A-Z, 0xC0-0xDE except 0xD7, and 0x8A, 0x8C, 0x8E, 0x9F to their lower
// case. Nothing else folds. One table serves every such comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// The byte folded to lower case.
std::uint8_t FoldToLower(std::uint8_t byte);

// Compares the folded bytes of `a` and `b` as unsigned values over at most
// `limit` bytes: negative, 0 or positive as `a` sorts before, equal to or
// after `b`.
int CompareFolded(std::string_view a, std::string_view b, std::size_t limit);

}  // namespace platform

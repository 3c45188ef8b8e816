/*
 * Folds Windows-1252 bytes to lower case through one table built at compile time, and compares
 * texts byte by byte through that table. Every byte the table does not change folds to itself.
 */
#include "platform/text_fold.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr std::array<std::uint8_t, 256> MakeLowerTable() {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<std::uint8_t>(b);
  // Each upper-case letter in these ranges lies 0x20 below its lower case, so adding 0x20 folds
  // it. 0xD7 is left as it is, as the header's pairs require.
  for (int b = 'A'; b <= 'Z'; ++b) table[b] = static_cast<std::uint8_t>(b + 0x20);
  for (int b = 0xC0; b <= 0xDE; ++b)
    if (b != 0xD7) table[b] = static_cast<std::uint8_t>(b + 0x20);
  table[0x8A] = 0x9A;  // S caron
  table[0x8C] = 0x9C;  // OE ligature
  table[0x8E] = 0x9E;  // Z caron
  table[0x9F] = 0xFF;  // Y diaeresis
  return table;
}

constexpr std::array<std::uint8_t, 256> kLower = MakeLowerTable();

}  // namespace

std::uint8_t FoldToLower(std::uint8_t byte) { return kLower[byte]; }

int CompareFolded(std::string_view a, std::string_view b, std::size_t limit) {
  // Only the first `limit` bytes of either text take part, so a limit of 0 makes any two texts
  // equal.
  const std::size_t n = std::min({a.size(), b.size(), limit});
  for (std::size_t i = 0; i < n; ++i) {
    const int x = kLower[static_cast<std::uint8_t>(a[i])];
    const int y = kLower[static_cast<std::uint8_t>(b[i])];
    // The difference of unsigned folded bytes, so bytes above 0x7F sort after ASCII whatever the
    // signedness of char.
    if (x != y) return x - y;
  }
  const std::size_t la = std::min(a.size(), limit), lb = std::min(b.size(), limit);
  // When the compared bytes match, the shorter text sorts first. For "ab" and "ABC", limit 2 gives
  // 0 and limit 3 gives -1.
  return la < lb ? -1 : la > lb ? 1 : 0;
}

}  // namespace platform

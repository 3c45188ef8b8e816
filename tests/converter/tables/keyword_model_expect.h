// Keyword meanings for the grid and sw model tests, written from the rules
// of the markup rather than from the models' tables, and the expected table
// markup of table_expect.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/converter/tables/table_expect.h"

namespace sg2prs::testing_tables {

// One end per begin, for rows and for cells.
inline void ExpectBalanced(const std::vector<std::string>& pieces) {
  auto count = [&](std::string_view prefix) {
    int n = 0;
    for (const std::string& piece : pieces) n += piece.rfind(prefix, 0) == 0;
    return n;
  };
  EXPECT_EQ(count("@Z_TBL_ROW_BEG"), count("@Z_TBL_ROW_END"));
  EXPECT_EQ(count("@Z_TBL_CELL_BEG"), count("@Z_TBL_CELL_END"));
}

// What a keyword's spelling says: the edge letter ('b', 'f', 'l', 'r', 't';
// 0 for none) and the ruling code of its style (0 none, 1 single, 2 double,
// 5 thick); `known` false when the spelling names no style at all.
struct Spelling {
  char Edge;
  std::uint8_t Ruling;
  bool Known;
};

// Grid words: an optional edge letter first, then dashed, dotted or single
// (single), double, exthick or thick (thick), none.
inline Spelling GridSpelling(std::string_view word) {
  auto style = [](std::string_view s, std::uint8_t& ruling) {
    if (s == "dashed" || s == "dotted" || s == "single")
      ruling = 1;
    else if (s == "double")
      ruling = 2;
    else if (s == "exthick" || s == "thick")
      ruling = 5;
    else if (s == "none")
      ruling = 0;
    else
      return false;
    return true;
  };
  std::uint8_t ruling = 0;
  if (style(word, ruling)) return {0, ruling, true};
  if (!word.empty() && std::string_view("bflrt").find(word[0]) != std::string_view::npos &&
      style(word.substr(1), ruling))
    return {word[0], ruling, true};
  return {0, 0, false};
}

// sw words: the edge letter last, after da or dot (single), s (single),
// d (double), e or t (thick), n (none).
inline Spelling SwSpelling(std::string_view word) {
  if (word.size() < 2) return {0, 0, false};
  const char edge = word.back();
  const std::string_view s = word.substr(0, word.size() - 1);
  std::uint8_t ruling;
  if (s == "da" || s == "dot" || s == "s")
    ruling = 1;
  else if (s == "d")
    ruling = 2;
  else if (s == "e" || s == "t")
    ruling = 5;
  else if (s == "n")
    ruling = 0;
  else
    return {0, 0, false};
  return {edge, ruling, std::string_view("blrt").find(edge) != std::string_view::npos};
}

// A cell edge byte after an edge attribute with `word`: the edge's bits are
// cleared and set from the word when it names that edge.
inline std::uint8_t EdgeAfterWord(std::uint8_t byte, int shift, char edge, const Spelling& spelling) {
  byte = static_cast<std::uint8_t>(byte & ~(7 << shift));
  if (spelling.Known && spelling.Edge == edge) byte = static_cast<std::uint8_t>(byte | spelling.Ruling << shift);
  return byte;
}

}  // namespace sg2prs::testing_tables

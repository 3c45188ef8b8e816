// Class tables as the SGML declaration tests write them: a start table,
// edits of ranges of it, and a comparison that names every byte that differs.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace sg2prs::testing {

using ClassWords = std::array<std::uint16_t, 256>;

// Bytes First to Last get Word, or Word added to their bits.
struct WordEdit {
  int First, Last;
  std::uint16_t Word;
  bool Add = false;
};

inline ClassWords Edited(ClassWords words, const std::vector<WordEdit>& edits) {
  for (const WordEdit& edit : edits)
    for (int byte = edit.First; byte <= edit.Last; ++byte)
      words[byte] = edit.Add ? static_cast<std::uint16_t>(words[byte] | edit.Word) : edit.Word;
  return words;
}

// "-" and "." made name characters, as without a declaration.
inline ClassWords WithReferenceNaming(ClassWords words) {
  return Edited(words, {{'-', '-', 0x1020, true}, {'.', '.', 0x1020, true}});
}

inline void ExpectWords(const ClassWords& actual, const ClassWords& expected) {
  for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(actual[byte], expected[byte]) << "byte " << byte;
}

}  // namespace sg2prs::testing

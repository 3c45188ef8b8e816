// The class and fold range tables against reference arrays filled here from
// the readable description of the data, the tree-order builder against
// std::upper_bound, and the four case tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <cwctype>
#include <random>
#include <vector>

#include "CharacterTables.h"
#include "RangeTable.h"
#include "tests/support/test_seed.h"

namespace vx::env {
namespace {

// Writes value to every code from first to last, both ends included, so Fill(codes, 'A', 'Z', v)
// sets 26 entries; codes must have room for last.
void Fill(std::vector<uint16_t>& codes, unsigned first, unsigned last, uint16_t value) {
  for (unsigned c = first; c <= last; ++c) codes[c] = value;
}

// Class bits, one code at a time, as the description lists them.
std::vector<uint16_t> ReferenceClasses() {
  std::vector<uint16_t> classes(65536, 0);
  for (unsigned c : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 11u, 12u}) classes[c] = 0x1000;
  Fill(classes, 14, 31, 0x1000);
  for (unsigned c : {9u, 10u, 13u, 32u}) classes[c] = 0x40;
  for (unsigned c : {'"', '#', '%', '&', '*', ';', '<', '>', '[', ']', '|'}) classes[c] = 0x80;
  for (unsigned c : {'\'', '(', ')', '+', ',', '/', '=', '?'}) classes[c] = 0xA0;
  classes['-'] = 0xB0;
  classes['.'] = 0x30;
  Fill(classes, '0', '9', 0x11);
  classes[':'] = 0x20;
  Fill(classes, 'A', 'Z', 0x1A);
  Fill(classes, 'a', 'z', 0x1E);
  // The whole block from 192 to 255 is filled before the next two lines narrow 198 and 254 and
  // clear 215 and 247; in the other order the block fill would erase those exceptions.
  Fill(classes, 192, 255, 0x1C);
  classes[198] = classes[254] = 0x18;
  classes[215] = classes[247] = 0;
  // One class for every code from 256 to 65535, which the 0x4E00 spot check below relies on.
  Fill(classes, 256, 65535, 0x18);
  return classes;
}

// What each code folds to, as the description words it.
std::vector<uint16_t> ReferenceFolds() {
  // Starts as the identity, so a code not named below folds to itself and its foldable bit must
  // then be clear.
  std::vector<uint16_t> folds(65536);
  for (unsigned c = 0; c < 65536; ++c) folds[c] = static_cast<uint16_t>(c);
  for (unsigned c = 'a'; c <= 'z'; ++c) folds[c] = static_cast<uint16_t>(c - 32);
  // Sets each listed code to one ASCII capital; every listed code is 0xC0 or above, so none undoes
  // the lower-case step.
  auto to = [&](std::initializer_list<unsigned> codes, char target) {
    for (unsigned c : codes) folds[c] = static_cast<uint16_t>(target);
  };
  to({0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5}, 'A');
  to({0xC7, 0xE7}, 'C');
  to({0xC8, 0xC9, 0xCA, 0xCB, 0xE8, 0xE9, 0xEA, 0xEB}, 'E');
  to({0xCC, 0xCD, 0xCE, 0xCF, 0xEC, 0xED, 0xEE, 0xEF}, 'I');
  to({0xD1, 0xF1}, 'N');
  to({0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD8, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8}, 'O');
  to({0xD9, 0xDA, 0xDB, 0xDC, 0xF9, 0xFA, 0xFB, 0xFC}, 'U');
  to({0xDD, 0xFD, 0xFF}, 'Y');
  to({0xD0, 0xF0}, 'D');
  to({0xDF}, 'B');
  // The only two folds that stay outside ASCII, and they go in opposite directions: 0xE6 up to
  // 0xC6, 0xDE down to 0xFE.
  folds[0xE6] = 0xC6;
  folds[0xDE] = 0xFE;
  return folds;
}

// The fold table holds a per-range delta, not the target: it is added to the code and cut to 16
// bits, so 'a' (97) plus 0xFFE0 (65504) gives 65601, which wraps to 65, 'A'.
uint16_t Fold(unsigned code) {
  return static_cast<uint16_t>(code + LookupFloor(kCaseFoldTable.data(), static_cast<uint16_t>(code)));
}

TEST(RangeTable, ClassAndFoldTablesAgreeWithTheDescriptionForEveryCode) {
  const std::vector<uint16_t> classes = ReferenceClasses();
  const std::vector<uint16_t> folds = ReferenceFolds();
  for (unsigned c = 0; c < 65536; ++c) {
    // ASSERT rather than EXPECT, so one wrong range stops at its first code instead of reporting
    // thousands; the streamed code names it.
    ASSERT_EQ(LookupFloor(kCharClassTable.data(), static_cast<uint16_t>(c)), classes[c]) << c;
    ASSERT_EQ(Fold(c), folds[c]) << c;
    // The foldable bit marks exactly the codes the folding changes.
    ASSERT_EQ((classes[c] & ClassFoldable) != 0, folds[c] != c) << c;
  }
  EXPECT_EQ(LookupFloor(kCharClassTable.data(), 'a'), 0x1E);
  EXPECT_EQ(LookupFloor(kCharClassTable.data(), 0x4E00), 0x18);
  EXPECT_EQ(LookupFloor(kCharClassTable.data(), 0), 0);
  EXPECT_EQ(kCaseFoldTable[0], 66);
  EXPECT_EQ(kCharClassTable[0], 43);
  // Deltas are two's complement: a folds by -32.
  EXPECT_EQ(LookupFloor(kCaseFoldTable.data(), 'a'), 0xFFE0);
}

TEST(RangeTable, TreeOrderAgreesWithUpperBound) {
  // A single zero slot, the size the builder uses for no keys, answers 0 at both ends of the code
  // range.
  const uint16_t empty[] = {0};
  EXPECT_EQ(LookupFloor(empty, 0), 0);
  EXPECT_EQ(LookupFloor(empty, 0xFFFF), 0);

  const testing_support::TestSeed seed(20261215);
  std::mt19937 random(seed);
  for (int round = 0; round < 200; ++round) {
    // The first hundred rounds use at most 40 keys and the rest up to 3000, covering both small
    // and large tables.
    const auto n = static_cast<unsigned>(1 + random() % (round < 100 ? 40 : 3000));
    std::vector<uint16_t> keys(n);
    for (auto& key : keys) key = static_cast<uint16_t>(random());
    // The builder gets strictly ascending keys; values are numbered from 1 so a found key is never
    // confused with the 0 given below the lowest key.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<uint16_t> values(keys.size());
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint16_t>(i + 1);
    std::vector<uint16_t> table(2 * keys.size() + 1);
    StoreInTreeOrder(keys.data(), values.data(), static_cast<uint16_t>(keys.size()), table.data());
    for (unsigned probe = 0; probe < 500; ++probe) {
      // The first three probes are fixed at 0, 0x7FFF and 0xFFFE to cover both ends and the
      // middle; the rest are random.
      const auto code = static_cast<uint16_t>(probe < 3 ? probe * 0x7FFF : random());
      const auto above = std::upper_bound(keys.begin(), keys.end(), code);
      // The expected value belongs to the last key not above the code, the element just before
      // upper_bound; with no such key it is 0.
      const uint16_t expected = above == keys.begin() ? 0 : values[above - keys.begin() - 1];
      ASSERT_EQ(LookupFloor(table.data(), code), expected) << "round " << round << " code " << code;
    }
  }
}

// Each code through the five mappings: upper, lower, fold, secondary and the
// syntax's folding.
struct CaseRow {
  // The expected result of each mapping for code; syntaxFold is checked through Fold and the range
  // table, the others through 256-entry arrays.
  unsigned code, upper, lower, fold, secondary, syntaxFold;
};
constexpr CaseRow kCaseRows[] = {
    {0xB5, 0xB5, 0xB5, 0xB5, 0xB5, 0xB5},  // µ: no case in these tables
    {0xDF, 0xDF, 0xDF, 0xDF, 0xDF, 'B'},   // ß folds to B in the syntax only
    {0xFF, 0xFF, 0xFF, 'Y', 'y', 'Y'},     // ÿ has no capital here
    {0xD7, 0xD7, 0xD7, 0xD7, 0xD7, 0xD7},  // ×
    {0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7},  // ÷
    {0xDE, 0xDE, 0xFE, 0xFE, 0xDE, 0xFE},  // Þ folds to þ
    {0xFE, 0xDE, 0xFE, 0xFE, 0xFE, 0xFE},  // þ
    {0xC6, 0xC6, 0xE6, 0xC6, 0xC6, 0xC6},  // Æ
    {0xE6, 0xC6, 0xE6, 0xC6, 0xE6, 0xC6},  // æ folds to Æ
    {0xD0, 0xD0, 0xF0, 'D', 'D', 'D'},     // Ð
    {0xF0, 0xD0, 0xF0, 'D', 'd', 'D'},     // ð
    {0xD8, 0xD8, 0xF8, 'O', 'O', 'O'},     // Ø
    {0xF8, 0xD8, 0xF8, 'O', 'o', 'O'},     // ø
    {0xE9, 0xC9, 0xE9, 'E', 'e', 'E'},     // é
    {'q', 'Q', 'q', 'Q', 'q', 'Q'},
};

TEST(CaseTables, LettersThroughEveryMapping) {
  for (const CaseRow& row : kCaseRows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(UpperCaseTable[row.code], row.upper);
    EXPECT_EQ(LowerCaseTable[row.code], row.lower);
    EXPECT_EQ(FoldTable[row.code], row.fold);
    EXPECT_EQ(SecondaryTable[row.code], row.secondary);
    // The range-table fold and FoldTable can differ: ß stays itself in FoldTable but folds to 'B'
    // through Fold.
    EXPECT_EQ(Fold(row.code), row.syntaxFold);
  }
}

TEST(CaseTables, UpperAndLowerAgreeWithTheCLibraryInUtf8) {
  // The name is copied into a string because the pointer setlocale returns may be overwritten by
  // the next call.
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (unsigned c = 0; c < 256; ++c) {
    const auto upper = static_cast<unsigned>(std::towupper(static_cast<wint_t>(c)));
    const auto lower = static_cast<unsigned>(std::towlower(static_cast<wint_t>(c)));
    // A mapping that leaves the byte range, such as ÿ whose capital lies above 255, must leave the
    // table entry at the code itself.
    EXPECT_EQ(UpperCaseTable[c], upper < 256 ? upper : c) << c;
    EXPECT_EQ(LowerCaseTable[c], lower < 256 ? lower : c) << c;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
}  // namespace vx::env

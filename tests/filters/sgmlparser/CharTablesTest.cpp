// Character tables in implicit binary-tree order and the string primitives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "CharMapBuilder.h"
#include "RangeTable.h"
#include "WideText.h"
#include "tests/support/test_seed.h"

namespace vx::sgml {
namespace {

TEST(CharMapBuilder, DigitTable) {
  CharMapBuilder builder;
  // Each Add gives a character two values; here the second is always 0.
  for (uint16_t d = 0; d < 10; ++d) ASSERT_TRUE(builder.Add(u'0' + d, d, 0));
  // Build(1) writes one value column. Unit 0 holds the key count, followed by the keys and then
  // one value per key.
  const auto table = builder.Build(1);
  ASSERT_TRUE(table);
  EXPECT_EQ(table[0], 10);
  EXPECT_EQ(LookupExact(table.get(), u'7'), 7);
  EXPECT_EQ(LookupExact(table.get(), u'0'), 0);
  // FindKey returns a present key's 1-based slot, or 0 when the key is missing.
  EXPECT_EQ(FindKey(table.get(), u'a'), 0);
  EXPECT_EQ(LookupFloor(table.get(), u'9'), 9);
}

TEST(CharMapBuilder, RandomKeysAreFoundAndAgreeWithLookupFloor) {
  const testing_support::TestSeed seed(5107);
  std::mt19937 random(seed);
  for (int n = 1; n <= 70; ++n) {
    CharMapBuilder builder;
    std::map<uint16_t, std::pair<uint16_t, uint16_t>> model;
    while (static_cast<int>(model.size()) < n) {
      const auto c = static_cast<uint16_t>(random());
      const auto v = static_cast<uint16_t>(random()), w = static_cast<uint16_t>(random());
      ASSERT_TRUE(builder.Add(c, v, w));
      model[c] = {v, w};  // a repeated character replaces its pair
    }
    // Count stays at n even though random characters may repeat, since a repeat replaces the
    // values instead of adding a key.
    ASSERT_EQ(builder.Count(), static_cast<uint32_t>(n));
    // TableUnits(3) sizes a table with three value columns. Add supplies only two values, so the
    // third column is all zeros.
    std::vector<uint16_t> table(builder.TableUnits(3));
    ASSERT_TRUE(builder.Build(3, table));
    ASSERT_EQ(table[0], n);
    for (const auto& [c, values] : model) {
      const int index = FindKey(table.data(), c);
      ASSERT_GT(index, 0) << "n " << n << " key " << c;
      // Value column k sits at k * n + index, after unit 0 and the n keys.
      EXPECT_EQ(table[n + index], values.first);
      EXPECT_EQ(table[2 * n + index], values.second);
      EXPECT_EQ(table[3 * n + index], 0);
      // For a present key, the floor lookup lands on that key itself.
      EXPECT_EQ(LookupExact(table.data(), c), LookupFloor(table.data(), c));
    }
    for (int probe = 0; probe < 50; ++probe) {
      const auto c = static_cast<uint16_t>(random());
      if (!model.count(c)) {
        EXPECT_EQ(FindKey(table.data(), c), 0);
        // A missing key gives 0 from LookupExact, the same as a stored 0; FindKey tells the two
        // apart.
        EXPECT_EQ(LookupExact(table.data(), c), 0);
      }
    }
  }
}

TEST(CharMapBuilder, RefusesAShortDestination) {
  CharMapBuilder builder;
  for (uint16_t c = 100; c < 110; ++c) ASSERT_TRUE(builder.Add(c, c, 0));
  // Guard units on both sides; the builder sees one unit too few.
  const size_t size = builder.TableUnits(2);
  // size + 2 guard units put one 0xBEEF before the span handed to Build and one after it.
  std::vector<uint16_t> units(size + 2, 0xBEEF);
  EXPECT_FALSE(builder.Build(2, std::span(units).subspan(1, size - 1)));
  // A refused Build writes nothing at all, not even unit 0.
  EXPECT_TRUE(std::all_of(units.begin(), units.end(), [](uint16_t u) { return u == 0xBEEF; }));
  EXPECT_TRUE(builder.Build(2, std::span(units).subspan(1, size)));
  EXPECT_EQ(units[1], 10);
  EXPECT_EQ(units.front(), 0xBEEF);
  EXPECT_EQ(units.back(), 0xBEEF);
  builder.Clear();
  EXPECT_EQ(builder.Count(), 0u);
  // An empty builder still builds a table that holds just the count 0.
  const auto empty = builder.Build(1);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty[0], 0);
}

TEST(CharMapBuilder, RefusesMoreCharactersThanUnitZeroCounts) {
  CharMapBuilder builder;
  // Add accepts all 65536 code units, but unit 0 can count at most 65535 keys, so Build returns
  // null.
  for (uint32_t c = 0; c <= 0xFFFF; ++c) ASSERT_TRUE(builder.Add(static_cast<char16_t>(c), 1, 0));
  EXPECT_EQ(builder.Count(), 65536u);
  EXPECT_EQ(builder.Build(1), nullptr);
}

// A fold table in the environment's form: ranges of deltas, lower case down.
constexpr uint16_t kDelta = static_cast<uint16_t>(-32);
// kDelta is -32 wrapped into a uint16_t; adding it modulo 65536 subtracts 32. The ranges start at
// 0 (add 0), 'a' (add kDelta) and 'z' + 1 (add 0). One count unit, three keys and three deltas
// make seven units.
const std::array<uint16_t, 7> kFold = [] {
  std::array<uint16_t, 7> table{};
  const uint16_t keys[] = {0, u'a', u'z' + 1}, deltas[] = {0, kDelta, 0};
  StoreInTreeOrder(keys, deltas, 3, table.data());
  return table;
}();

TEST(WideText, Folding) {
  EXPECT_EQ(FoldChar(kFold.data(), u'q'), u'Q');
  EXPECT_EQ(FoldChar(kFold.data(), u'Q'), u'Q');
  // '{' is 'z' + 1, the start of the last range, so it keeps its value.
  EXPECT_EQ(FoldChar(kFold.data(), u'{'), u'{');
  EXPECT_EQ(FoldChar(nullptr, u'q'), u'q');
  // Below the smallest key a character is unchanged.
  const std::array<uint16_t, 3> high = {1, u'a', kDelta};
  // A hand-built table: count 1, key 'a', delta kDelta.
  EXPECT_EQ(FoldChar(high.data(), u'A'), u'A');
  EXPECT_EQ(FoldChar(high.data(), u'b'), u'B');
  char16_t s[] = u"mIxEd 1";
  // FoldString folds in place up to the terminator. The space and digit fall in the first range
  // and stay unchanged.
  FoldString(s, kFold.data());
  EXPECT_EQ(std::u16string(s), u"MIXED 1");
  char16_t u[] = u"abc";
  // FoldUnits folds only the first two units and leaves the rest alone.
  FoldUnits(u, 2, kFold.data());
  EXPECT_EQ(std::u16string(u), u"ABc");
}

TEST(WideText, CompareFolded) {
  const struct {
    const char16_t *a, *b;
    bool fold;
    int expected;
  } cases[] = {
      {u"abc", u"abc", false, 0}, {u"abc", u"abd", false, -1}, {u"ab", u"abc", false, -1},
      {u"abc", u"ABC", false, 1}, {u"abc", u"ABC", true, 0},   {u"Abc", u"abd", true, -1},
      {u"", u"", true, 0},        {u"a", u"", true, 1},        {u"\x8000", u"\x7FFF", false, 1},
  };
  // Results are -1, 0 or 1. Units compare unsigned, so 0x8000 is above 0x7FFF, and a proper prefix
  // sorts first. Folding applies to both sides, so "Abc" against "abd" compares "ABC" with "ABD".
  for (const auto& c : cases) {
    EXPECT_EQ(CompareFolded(c.a, c.b, c.fold ? kFold.data() : nullptr), c.expected)
        << std::u16string(c.a).size() << " fold " << c.fold;
  }
}

TEST(WideText, Copies) {
  char16_t dest[8];
  std::fill(std::begin(dest), std::end(dest), u'#');
  WideCopy(dest, u"abc");
  EXPECT_EQ(std::u16string(dest), u"abc");
  // WideCopy copies the terminator but nothing past it.
  EXPECT_EQ(dest[4], u'#');
  std::fill(std::begin(dest), std::end(dest), u'#');
  // WideCopyN pads with zeros up to n units.
  WideCopyN(dest, u"ab", 5);
  EXPECT_EQ(std::u16string(dest, 6), std::u16string(u"ab\0\0\0#", 6));
  std::fill(std::begin(dest), std::end(dest), u'#');
  // A source longer than n gives exactly n units with no terminator.
  WideCopyN(dest, u"abcdefgh", 3);
  EXPECT_EQ(std::u16string(dest, 4), u"abc#");
  std::fill(std::begin(dest), std::end(dest), u'#');
  // WideCopyUnits copies n units as they are, the embedded zero included.
  WideCopyUnits(dest, u"a\0b", 3);
  EXPECT_EQ(std::u16string(dest, 4), std::u16string(u"a\0b#", 4));
}

}  // namespace
}  // namespace vx::sgml

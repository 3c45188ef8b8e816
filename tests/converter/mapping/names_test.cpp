/*
 * Checks the Windows-1252 case fold and lookups in a name list: a u16 count followed by entries of
 * a u16 id and a NUL-terminated name. The fold test builds its own table of expected folds and
 * compares all 256 bytes against it. The list tests look names up both exactly and without regard
 * to case, then walk lists whose stated count or last entry runs past their bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "converter/io/case_fold.h"
#include "converter/mapping/name_list.h"
#include "reader_support.h"

namespace sg2prs {
namespace {

using reader_support::Bytes;
// Builds the bytes of a name list from id and name pairs.
constexpr auto List = reader_support::NameListBytes;

NameListView View(const Bytes& bytes) { return NameListView(bytes.data(), bytes.size()); }

TEST(CaseFold, FoldsTheWindows1252LetterPairsOnly) {
  // Upper-to-lower pairs: A to Z and 0xC0 to 0xDE shift by 32, except 0xD7, plus four single
  // pairs. Every other byte must fold to itself, so 0xDF and 0xFF stay as they are while 0x9F
  // folds to 0xFF.
  std::vector<std::pair<int, int>> pairs;
  for (int c = 'A'; c <= 'Z'; ++c) pairs.push_back({c, c + 32});
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) pairs.push_back({c, c + 32});
  pairs.insert(pairs.end(), {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}});
  int folded[256];
  for (int c = 0; c < 256; ++c) folded[c] = c;
  for (auto [upper, lower] : pairs) folded[upper] = lower;
  for (int c = 0; c < 256; ++c) EXPECT_EQ(FoldCase(static_cast<std::uint8_t>(c)), folded[c]) << c;
  EXPECT_TRUE(EqualNoCase("\xC9TUDE", "\xE9tude"));  // "ÉTUDE", "étude"
  EXPECT_TRUE(EqualNoCase("\x8AKODA", "\x9Akoda"));  // "ŠKODA", "škoda"
  EXPECT_FALSE(EqualNoCase("\xD7", "\xF7"));         // times, divide
  EXPECT_FALSE(EqualNoCase("\xDF", "\xFF"));         // sharp s, y-diaeresis
  EXPECT_FALSE(EqualNoCase("ab", "abc"));
}

TEST(NameList, FindsByExactBytesOrByTheFold) {
  Bytes bytes = List({{2, "para"}, {3, "\xC9tude"}, {4, "\x9Akoda"}, {5, "\xD7"}, {6, "\xDF"}, {7, "Para"}});
  NameListView list = View(bytes);
  ASSERT_TRUE(list.WellFormed());
  struct Case {
    std::string Name;
    MappingStatus Exact;
    std::uint16_t ExactId;
    MappingStatus NoCase;
    std::uint16_t NoCaseId;
  } cases[] = {
      {"para", kMappingOk, 2, kMappingOk, 2},
      {"Para", kMappingOk, 7, kMappingOk, 2},  // the first equal entry wins
      {"PARA", kMappingNotFound, 0xFFFF, kMappingOk, 2},
      {"\xE9tude", kMappingNotFound, 0xFFFF, kMappingOk, 3},
      {"\xC9TUDE", kMappingNotFound, 0xFFFF, kMappingOk, 3},
      {"\x8Akoda", kMappingNotFound, 0xFFFF, kMappingOk, 4},
      {"\xF7", kMappingNotFound, 0xFFFF, kMappingNotFound, 0xFFFF},
      {"\xFF", kMappingNotFound, 0xFFFF, kMappingNotFound, 0xFFFF},
      {"par", kMappingNotFound, 0xFFFF, kMappingNotFound, 0xFFFF},
      {"", kMappingNotFound, 0xFFFF, kMappingNotFound, 0xFFFF},
  };
  // A name that is not found sets the id to 0xFFFF. Without case, the earliest entry equal under
  // the fold wins, so Para finds para's 2 and not its own 7.
  for (const Case& c : cases) {
    std::uint16_t id = 0;
    EXPECT_EQ(FindNameId(list, c.Name, id), c.Exact) << c.Name;
    EXPECT_EQ(id, c.ExactId) << c.Name;
    EXPECT_EQ(FindNameIdNoCase(list, c.Name, id), c.NoCase) << c.Name;
    EXPECT_EQ(id, c.NoCaseId) << c.Name;
  }
  std::uint16_t id = 0;
  Bytes empty = List({});
  EXPECT_EQ(FindNameId(View(empty), "para", id), kMappingNotFound);
  EXPECT_EQ(id, 0xFFFF);
  // A default-made view holds no list and finds nothing.
  EXPECT_EQ(FindNameIdNoCase(NameListView(), "para", id), kMappingNotFound);
}

// A list that states more than it holds is walked only as far as it goes.
TEST(NameList, WalkStopsAtTheListsEnd) {
  Bytes whole = List({{2, "a"}, {3, "bc"}});
  struct Case {
    const char* Name;
    Bytes Bytes_;
    std::size_t Visited;
    bool WellFormed;
  } cases[] = {
      {"whole", whole, 2, true},
      {"count too high",
       [&] {
         Bytes b = whole;
         // Raising the count to 3 keeps the walk to the two entries present and marks the list
         // ill-formed.
         b[0] = 3;
         return b;
       }(),
       2, false},
      {"last name without NUL", Bytes(whole.begin(), whole.end() - 1), 1, false},
      {"id cut", Bytes(whole.begin(), whole.begin() + 6), 1, false},
      {"only a count", Bytes{5, 0}, 0, false},
      {"one byte", Bytes{1}, 0, false},
      {"trailing bytes",
       [&] {
         Bytes b = whole;
         b.push_back('z');
         return b;
       }(),
       2, true},
  };
  // Id cut keeps 6 bytes: the count and the whole first entry (id 2, a, NUL), so one entry is
  // visited. Bytes after a complete list leave it well formed.
  for (const Case& c : cases) {
    NameListView list = View(c.Bytes_);
    std::size_t visited = 0;
    for (const NameEntry& entry : list) {
      // Each visited name must end before the buffer does, which leaves its NUL inside the buffer.
      EXPECT_LT(entry.Name.data() + entry.Name.size(),
                reinterpret_cast<const char*>(c.Bytes_.data() + c.Bytes_.size()));
      ++visited;
    }
    EXPECT_EQ(visited, c.Visited) << c.Name;
    EXPECT_EQ(list.WellFormed(), c.WellFormed) << c.Name;
  }
}

}  // namespace
}  // namespace sg2prs

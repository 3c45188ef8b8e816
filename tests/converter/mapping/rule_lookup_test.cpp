// The reader's lookups by id against the walks they replace: the rule
// index entry of an element (its own first entry or the any element's,
// whichever comes first) and the mapping id of an LGC element.
#include <gtest/gtest.h>

#include "reader_support.h"

namespace sg2prs {
namespace {

using reader_support::Bytes;

constexpr std::size_t kIndexEntrySize = 14;

// The index walked from the start, as the matcher did.
const RuleIndexEntry* WalkedEntry(const MappingFileReader& reader, std::uint16_t element) {
  for (const RuleIndexEntry& entry : reader.RuleIndex())
    if (entry.Element == element || entry.Element == kAnyElementRule) return &entry;
  return nullptr;
}

class RuleLookup : public ::testing::Test {
 protected:
  MappingFileReader& Open(const std::string& description) {
    loaded_ = reader_support::OpenAndLoad(
        reader_support::WriteFile(dir_, mapping_builder::Build(std::string_view(description)).Data));
    EXPECT_EQ(loaded_.Status, kMappingOk);
    return *loaded_.Reader;
  }
  testing_support::ScratchDirectory dir_;
  reader_support::Loaded loaded_;
};

TEST_F(RuleLookup, IndexEntriesAsTheWalkFindsThem) {
  // Ids a 2, b 3, c 4, d 5, and 1 for "*".
  const std::string withAny =
      "rule a\n start text \"a\"\nrule b\n start text \"b\"\nrule *\n start text \"*\"\n"
      "rule c\n start text \"c\"\n";
  // Entries a, b, c, d; c's is patched to 0xFFFF and d's to b, a later
  // duplicate.
  const std::string patched =
      "rule a\n start text \"a\"\nrule b\n start text \"b\"\nrule c\n start text \"c\"\n"
      "rule d\n start text \"d\"\nset index " +
      std::to_string(2 * kIndexEntrySize) + " u16 0xFFFF\nset index " + std::to_string(3 * kIndexEntrySize) +
      " u16 3\n";
  struct Case {
    const char* name;
    std::string description;
    std::vector<int> expected;  // entry positions for ids 0 to 6, -1 none
    int unbound;                // for id 0xFFFF
  };
  const Case cases[] = {
      {"an any element entry", withAny, {2, 2, 0, 1, 2, 2, 2}, 2},
      {"duplicates and 0xFFFF", patched, {-1, -1, 0, 1, -1, -1, -1}, 2},
      {"the any element first", "rule *\n start text \"*\"\nrule a\n start text \"a\"\n", {0, 0, 0, 0, 0, 0, 0}, 0},
  };
  const auto position = [](const MappingFileReader& reader, const RuleIndexEntry* entry) {
    return entry ? int(entry - reader.RuleIndex().data()) : -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MappingFileReader& reader = Open(c.description);
    for (std::uint32_t id = 0; id < c.expected.size(); ++id) {
      const RuleIndexEntry* found = reader.FindRuleIndexEntry(std::uint16_t(id));
      EXPECT_EQ(found, WalkedEntry(reader, std::uint16_t(id))) << id;
      EXPECT_EQ(position(reader, found), c.expected[id]) << id;
    }
    EXPECT_EQ(position(reader, reader.FindRuleIndexEntry(0xFFFF)), c.unbound);
    for (std::uint16_t id : {std::uint16_t(0x7FFF), std::uint16_t(0xFFFE), std::uint16_t(0xFFFF)})
      EXPECT_EQ(reader.FindRuleIndexEntry(id), WalkedEntry(reader, id)) << id;
  }
}

// The name map walked from the start.
std::pair<MappingStatus, std::uint16_t> WalkedMappingId(const MappingFileReader& reader, std::uint16_t lgcId) {
  for (const NameMapping& pair : reader.NameMap())
    if (pair.LgcId == lgcId) return {kMappingOk, pair.MappingId};
  return {kMappingNotFound, 0xFFFF};
}

TEST_F(RuleLookup, MappingIdsAsTheWalkFindsThem) {
  // Mapping ids: para 2, PARA 3, lost 4, item 5, gone 6.
  MappingFileReader& reader = Open("element para PARA lost item gone\n");
  const Bytes lgc = reader_support::LgcNames({{7, "item"}, {3, "Para"}, {9, "extra"}});
  ASSERT_EQ(reader.BuildNameIdMap(NameListView(lgc.data(), lgc.size())), kMappingOk);
  struct Case {
    std::uint16_t lgc;
    MappingStatus status;
    std::uint16_t mapping;
  } cases[] = {
      {3, kMappingOk, 2},  // two names bind to it: the first
      {7, kMappingOk, 5},
      {0, kMappingNotFound, 0xFFFF},
      {5, kMappingNotFound, 0xFFFF},
      {8, kMappingNotFound, 0xFFFF},  // past the highest bound id
      {9, kMappingNotFound, 0xFFFF},  // an LGC name no mapping name names
      {0xFFFF, kMappingOk, 4},        // the names the LGC lacks: the first of them
  };
  for (const Case& c : cases) {
    std::uint16_t id = 0;
    EXPECT_EQ(reader.MapNameId(c.lgc, id), c.status) << c.lgc;
    EXPECT_EQ(id, c.mapping) << c.lgc;
    EXPECT_EQ(std::pair(c.status, c.mapping), WalkedMappingId(reader, c.lgc)) << c.lgc;
  }
}

}  // namespace
}  // namespace sg2prs

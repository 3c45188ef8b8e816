// Binding the mapping file's element names to LGC element ids.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/test_hooks.h"
#include "reader_support.h"

namespace sg2prs {
namespace {

using reader_support::Bytes;

class NameBinding : public ::testing::Test {
 protected:
  MappingFileReader& Open(const char* description) {
    Bytes file = mapping_builder::Build(std::string_view(description)).Data;
    loaded_ = reader_support::OpenAndLoad(reader_support::WriteFile(dir_, file));
    EXPECT_EQ(loaded_.Status, kMappingOk);
    return *loaded_.Reader;
  }
  testing_support::ScratchDirectory dir_;
  reader_support::Loaded loaded_;
};

TEST_F(NameBinding, BindsWithTheCaseFoldFirstNameWinning) {
  // Mapping ids: Para 2, PARA 3, \xC9TUDE 4, \x8AKODA 5, other 6, \xD7 7.
  MappingFileReader& reader = Open("element Para PARA \xC9TUDE \x8AKODA other \xD7\n");
  std::uint16_t id = 0;
  EXPECT_EQ(reader.MapNameId(40, id), kMappingOk);  // no map yet: the id itself
  EXPECT_EQ(id, 40);

  Bytes lgc = reader_support::LgcNames({{40, "para"}, {41, "\xE9tude"}, {42, "\x9Akoda"}, {43, "zzz"}, {44, "\xF7"}});
  ASSERT_EQ(reader.BuildNameIdMap(NameListView(lgc.data(), lgc.size())), kMappingOk);
  ASSERT_EQ(reader.NameMap().size(), 6u);
  EXPECT_EQ(reader.NameMap()[4].MappingId, 6);  // "other": no LGC element
  EXPECT_EQ(reader.NameMap()[4].LgcId, 0xFFFF);
  EXPECT_EQ(reader.NameMap()[5].LgcId, 0xFFFF);  // 0xD7 does not fold to 0xF7
  struct Case {
    std::uint16_t Lgc;
    MappingStatus Status;
    std::uint16_t Mapping;
  } cases[] = {
      {40, kMappingOk, 2},  // Para and PARA both bind to para; the first wins
      {41, kMappingOk, 4},
      {42, kMappingOk, 5},
      {43, kMappingNotFound, 0xFFFF},  // an LGC element no mapping name names
      {44, kMappingNotFound, 0xFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reader.MapNameId(c.Lgc, id), c.Status) << c.Lgc;
    EXPECT_EQ(id, c.Mapping) << c.Lgc;
  }

  // A second binding replaces the first and frees it.
  std::size_t blocks = reader.Heap()->LiveBlocks();
  Bytes other = reader_support::LgcNames({{50, "PARA"}});
  ASSERT_EQ(reader.BuildNameIdMap(NameListView(other.data(), other.size())), kMappingOk);
  EXPECT_EQ(reader.Heap()->LiveBlocks(), blocks);
  EXPECT_EQ(reader.MapNameId(40, id), kMappingNotFound);
  EXPECT_EQ(reader.MapNameId(50, id), kMappingOk);
  EXPECT_EQ(id, 2);
}

TEST_F(NameBinding, WithoutAnElementNameListBindingGives5) {
  MappingFileReader& reader = Open("class 5 W\n");
  Bytes lgc = reader_support::LgcNames({{40, "para"}});
  EXPECT_EQ(reader.BuildNameIdMap(NameListView(lgc.data(), lgc.size())), kMappingNoMemory);
  std::uint16_t id = 0;
  EXPECT_EQ(reader.MapNameId(40, id), kMappingOk);
  EXPECT_EQ(id, 40);
  // No memory was refused: the binding has nothing to bind.
  EXPECT_FALSE(reader.MemoryRefused());
}

TEST_F(NameBinding, AnEmptyMapFindsNothingAndMemoryFailureGives5) {
  MappingFileReader& reader = Open("element para\n");
  Bytes none = reader_support::LgcNames({});
  ASSERT_EQ(reader.BuildNameIdMap(NameListView(none.data(), none.size())), kMappingOk);
  std::uint16_t id = 0;
  EXPECT_EQ(reader.MapNameId(40, id), kMappingNotFound);
  platform::FailAllocations(1);
  EXPECT_EQ(reader.BuildNameIdMap(NameListView(none.data(), none.size())), kMappingNoMemory);
  platform::FailAllocations(0);
  EXPECT_TRUE(reader.NameMap().empty());
  EXPECT_TRUE(reader.MemoryRefused());
}

// Any of the binding's allocations refused (the pairs, the table of the
// LGC's names, the map's index): the pairs go too, and the reader says that
// its binding was lost, so that its ids are not taken for the LGC's.
TEST_F(NameBinding, ARefusedAllocationLosesTheBindingAndSaysSo) {
  for (int refused = 1; refused <= 3; ++refused) {
    SCOPED_TRACE(refused);
    MappingFileReader& reader = Open("element para\n");
    Bytes lgc = reader_support::LgcNames({{40, "para"}});
    platform::FailAllocations(refused);
    EXPECT_EQ(reader.BuildNameIdMap(NameListView(lgc.data(), lgc.size())), kMappingNoMemory);
    platform::FailAllocations(0);
    EXPECT_TRUE(reader.NameMap().empty());
    EXPECT_TRUE(reader.MemoryRefused());
  }
}

// Each mapping name binds to the LGC element that a walk of the LGC's list
// without regard to case finds first, over names that differ only in case
// (Windows-1252 letters too), repeated and empty LGC names, and enough
// names for many of them to share a hash slot.
TEST_F(NameBinding, EachNameBindsToWhatAWalkOfTheListFindsFirst) {
  std::string description = "element Para PARA \xC9TUDE \x8AKODA xy \xD7 zz";
  std::vector<std::pair<std::uint16_t, std::string>> lgcNames = {
      {40, "para"}, {41, "PARA"}, {42, ""}, {43, "\xE9tude"}, {44, "XY"}, {45, "xY"}, {46, "\x9Akoda"}, {47, "\xF7"}};
  for (int i = 0; i < 300; ++i) {
    const std::string name = "n" + std::to_string(i * 7 % 300);
    if (i % 3 == 0) description += " " + name;
    lgcNames.emplace_back(static_cast<std::uint16_t>(100 + i), i % 2 ? name : "N" + name.substr(1));
  }
  MappingFileReader& reader = Open((description + "\n").c_str());
  const Bytes lgc = reader_support::LgcNames(lgcNames);
  const NameListView lgcList(lgc.data(), lgc.size());
  ASSERT_EQ(reader.BuildNameIdMap(lgcList), kMappingOk);
  std::size_t pair = 0;
  for (const NameEntry& name : reader.ElementNames()) {
    SCOPED_TRACE(std::string(name.Name));
    std::uint16_t walked = 0;
    IgnoreStatus(FindNameIdNoCase(lgcList, name.Name, walked));  // 0xFFFF when not found, as the map has it
    ASSERT_LT(pair, reader.NameMap().size());
    EXPECT_EQ(reader.NameMap()[pair].MappingId, name.Id);
    EXPECT_EQ(reader.NameMap()[pair].LgcId, walked);
    ++pair;
  }
  EXPECT_EQ(pair, reader.NameMap().size());
  EXPECT_EQ(reader.NameMap()[0].LgcId, 40);  // Para: para, the first of para and PARA
  EXPECT_EQ(reader.NameMap()[4].LgcId, 44);  // xy: XY, the first of XY and xY
}

}  // namespace
}  // namespace sg2prs

// Binding the mapping file's element names to LGC element ids.
#include <gtest/gtest.h>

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

// The map's index refused: the pairs go too, and the reader says that its
// binding was lost, so that its ids are not taken for the LGC's.
TEST_F(NameBinding, ARefusedIndexLosesTheBindingAndSaysSo) {
  MappingFileReader& reader = Open("element para\n");
  Bytes lgc = reader_support::LgcNames({{40, "para"}});
  platform::FailAllocations(2);
  EXPECT_EQ(reader.BuildNameIdMap(NameListView(lgc.data(), lgc.size())), kMappingNoMemory);
  platform::FailAllocations(0);
  EXPECT_TRUE(reader.NameMap().empty());
  EXPECT_TRUE(reader.MemoryRefused());
}

}  // namespace
}  // namespace sg2prs

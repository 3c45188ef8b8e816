/*
 * Drives MappingFileReader end to end: each test writes golden or builder-made bytes into a
 * scratch directory, opens and loads them through OpenAndLoad, and then checks the status and the
 * table views. Corrupt, truncated, unreadable and out-of-memory files must each give a defined
 * refusal. A refused reader is left closed with empty views, and, for a failed allocation, with no
 * heap blocks or open files left. After a good load, LoadPacketGroup decodes a group into a heap
 * the caller owns and returns its decoded size through the size argument.
 */
#include "converter/mapping/mapping_file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "golden_fixture.h"
#include "platform/file.h"
#include "platform/heap.h"
#include "platform/test_hooks.h"
#include "reader_support.h"
#include "rich_fixture.h"

namespace sg2prs {
namespace {

using reader_support::Bytes;
using reader_support::OpenAndLoad;

// The golden bytes are copied into a fresh vector so a test can patch them without touching the
// fixture.
Bytes Golden() { return Bytes(std::begin(golden::kMappingFile), std::end(golden::kMappingFile)); }

// Each test gets its own scratch directory; Load writes the bytes there and returns the reader
// together with its status.
class MappingFileReaderTest : public ::testing::Test {
 protected:
  std::string Write(const Bytes& bytes) { return reader_support::WriteFile(dir_, bytes); }
  reader_support::Loaded Load(const Bytes& bytes) { return OpenAndLoad(Write(bytes)); }
  testing_support::ScratchDirectory dir_;
};

TEST_F(MappingFileReaderTest, OpensTheGoldenFileAndDecodesItsGroup) {
  auto [reader, status] = Load(Golden());
  ASSERT_EQ(status, kMappingOk);
  EXPECT_TRUE(reader->IsOpen());
  EXPECT_EQ(reader->Prefix().DataOffset, 18u);
  EXPECT_EQ(reader->Prefix().FileType, 13);
  ASSERT_EQ(reader->RuleIndex().size(), 1u);
  const RuleIndexEntry& entry = reader->RuleIndex()[0];
  EXPECT_EQ(entry.Element, 2);
  EXPECT_EQ(entry.Count3, 1);
  EXPECT_EQ(entry.First3 + entry.Count1 + entry.Count2 + entry.First1 + entry.First2, 0);
  ASSERT_EQ(reader->ThirdRules().size(), 1u);
  EXPECT_EQ(reader->ThirdRules()[0].StepCount, 1);
  // 22 is the group's stored size; decoding it yields 27 bytes (checked below).
  EXPECT_EQ(reader->ThirdRules()[0].StartGroupSize, 22);
  EXPECT_EQ(reader->ThirdRules()[0].EndGroupSize, 0);
  ASSERT_EQ(reader->ContextSteps().size(), 1u);
  EXPECT_EQ(reader->ContextSteps()[0].Element, 2);
  EXPECT_TRUE(reader->FirstRules().empty());
  EXPECT_TRUE(reader->PacketDirectory().empty());
  std::uint16_t id = 0;
  EXPECT_EQ(FindNameId(reader->ElementNames(), "para", id), kMappingOk);
  EXPECT_EQ(id, 2);
  // Rule group offsets are relative to PacketBase, so the decode below adds it.
  EXPECT_EQ(reader->PacketBase(), 197u);
  const std::size_t blocks = reader->Heap()->LiveBlocks();
  // A second LoadTables must not allocate again; the unchanged block count is what shows the
  // tables were loaded only once.
  EXPECT_EQ(reader->LoadTables(), kMappingOk);  // loaded once
  EXPECT_EQ(reader->Heap()->LiveBlocks(), blocks);

  // The decoded group lives in a separate heap the test owns and must free.
  platform::UniqueHeap heap(platform::Heap::Create());
  std::uint16_t size = reader->ThirdRules()[0].StartGroupSize;
  PacketGroup* group = nullptr;
  ASSERT_EQ(
      reader->LoadPacketGroup(*heap, reader->PacketBase() + reader->ThirdRules()[0].StartGroupOffset, size, group),
      kMappingOk);
  // The size passed in was the stored 22; on return it holds the decoded length, and the expected
  // bytes below are exactly that many.
  EXPECT_EQ(size, 27);
  const Bytes expected = {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x1B, 0x00, 0x00, 0x00,  // head
                          0x5A, 0x01, 0x0F, 0x00, 0x00, 0x00, 0x02, 0x00, 0x04, 0x00,              // 346, kind 2, n 4
                          'B',  'o',  'd',  'y',  0x00};
  EXPECT_EQ(Bytes(group, group + size), expected);
  heap->Free(group);
}

// A null path, an empty path, a missing file and a directory each fail already in the constructor,
// and LoadTables on the closed reader repeats BadFile.
TEST_F(MappingFileReaderTest, RefusesPathsThatAreNoFile) {
  for (const char* path : {static_cast<const char*>(nullptr), "", "/nonexistent/x.map"}) {
    MappingFileReader reader(path);
    EXPECT_EQ(reader.Status(), kMappingBadFile);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.LoadTables(), kMappingBadFile);
  }
  MappingFileReader directory(dir_.Path().c_str());
  EXPECT_EQ(directory.Status(), kMappingBadFile);
}

// One edit of the rich fixture per row, as the builder's text form.
TEST_F(MappingFileReaderTest, CorruptFilesAreRefused) {
  // Each edit is appended to the rich description and applied by the builder. The rows show that
  // types 13 and 15 and a higher minor version pass, and that a foreign magic number outranks a
  // too-new major version. A count-0 range whose first field is junk is not checked.
  struct Row {
    const char* Name;
    const char* Edit;
    MappingStatus Expected;
  } rows[] = {
      {"as built", "", kMappingOk},
      {"type 15", "prefix type 15", kMappingOk},
      {"minor version 9", "prefix minor 9", kMappingOk},
      {"type 12", "prefix type 12", kMappingNotMappingFile},
      {"type 14", "prefix type 14", kMappingNotMappingFile},
      {"magic", "prefix magic FF515443", kMappingNotMappingFile},
      {"product", "prefix product 0x22", kMappingNotMappingFile},
      {"foreign with major 3", "prefix magic 00000000\nprefix major 3", kMappingNotMappingFile},
      {"major 3", "prefix major 3", kMappingTooNew},
      {"D past the end", "prefix data-offset 0x10000", kMappingBadFile},
      {"D near 2^32", "prefix data-offset 0xFFFFFFFF", kMappingBadFile},
      {"kind 10 size 0", "set directory 100 u16 0", kMappingBadFile},
      {"kind 10 size 3", "set directory 100 u16 3", kMappingBadFile},
      {"table offset near 2^32", "set directory 0 u32 0xFFFFFFF0", kMappingBadFile},
      {"kind 11 past the end", "set directory 110 u32 0xFFFF", kMappingBadFile},
      {"index count x 14 > size", "set directory 6 u16 4", kMappingBadFile},
      {"steps count x 6 > size", "set directory 28 u16 9", kMappingBadFile},
      {"kind 13 count x 210 > size", "set directory 108 u16 2", kMappingBadFile},
      {"name without NUL", "set element-names 28 u8 0x78", kMappingBadFile},
      {"name count too high", "set element-names 0 u16 5", kMappingBadFile},
      {"value name count too high", "set value-names 0 u16 4", kMappingBadFile},
      {"name list of 1 byte", "set directory 12 u16 1", kMappingBadFile},
      {"class header too high", "set classes 0 u16 4", kMappingBadFile},
      {"class table of 3 bytes", "set directory 120 u16 3", kMappingBadFile},
      {"conditions without values", "set directory 62 u16 0", kMappingBadFile},
      {"index First3 + Count3 one past", "set index 38 u16 3", kMappingBadFile},
      {"index First1 + Count1 one past", "set index 16 u16 1", kMappingBadFile},
      {"index range longer than its table", "set index 4 u16 2", kMappingBadFile},
      {"rule FirstStep + StepCount one past", "set rules3 50 u16 8", kMappingBadFile},
      {"step FirstCondition + ConditionCount one past", "set steps 16 u16 3", kMappingBadFile},
      {"condition ValueRef one past", "set conditions 20 u16 3", kMappingBadFile},
      {"group past the file", "set rules3 10 u32 0x10000", kMappingBadFile},
      {"end group past the file", "set rules1 16 u16 0xFFFF", kMappingBadFile},
      {"root group past the file", "set packet-directory 6 u32 0x10000", kMappingBadFile},
      {"packet base past the file", "set directory 88 u32 0x10000", kMappingBadFile},
      {"first packet not a head", "set group:4 0 u16 258", kMappingBadFile},
      {"root group not a head", "set group:0 0 u16 346", kMappingBadFile},
      {"raw length 0", "set group:4 12 u16 0", kMappingBadFile},
      {"raw length 4", "set group:4 12 u16 4", kMappingBadFile},
      {"277 of raw length 111", "set group:6 29 u16 111", kMappingBadFile},
      {"346 whose n passes its packet", "set group:4 16 u16 5", kMappingBadFile},
      {"N too high", "set group:4 5 u16 2", kMappingBadFile},
      {"unknown code of raw length 4", "set group:3 32 u16 4", kMappingBadFile},
      {"absent root is no group", "set packet-directory 2 u16 0", kMappingOk},
      {"steps with count 0 and junk first", "set steps 22 u16 0x7777", kMappingOk},
  };
  for (const Row& row : rows) {
    Bytes file = mapping_builder::Build(std::string(rich::kDescription) + row.Edit + "\n").Data;
    auto [reader, status] = Load(file);
    EXPECT_EQ(status, row.Expected) << row.Name;
    // A refusal must leave the reader closed with every view empty, not partly filled.
    if (status != kMappingOk) {
      EXPECT_FALSE(reader->IsOpen()) << row.Name;
      EXPECT_TRUE(reader->RuleIndex().empty() && reader->ElementNames().Size() == 0 && reader->Kind10().empty())
          << row.Name;
    }
  }
  // A range into a table the file does not have: the golden file's index
  // entry given a Count1.
  Bytes file = Golden();
  // The golden file has no first-rules table (see FirstRules().empty() above), so a Count1 of 1
  // points into nothing.
  file[144 + 4] = 1;
  EXPECT_EQ(Load(file).Status, kMappingBadFile);
}

// Big text packets, for the 65,535-byte limit on a decoded group.
Bytes WithText(std::size_t n) {
  // The rich file plus one rule on para, whose start group is a single paragraph packet of n
  // letters.
  mapping_builder::Description description = mapping_builder::ParseDescription(rich::kDescription);
  mapping_builder::Rule rule;
  rule.Path = {{"para", {}}};
  rule.Start.Packets.push_back(mapping_builder::ParagraphPacket(std::string(n, 'x')));
  description.Rules.push_back(rule);
  return mapping_builder::Build(description).Data;
}

TEST_F(MappingFileReaderTest, DecodedGroupsStopAt65535Bytes) {
  // 12 + 11 + 65,512 = 65,535.
  auto [fits, fitsStatus] = Load(WithText(65512));
  EXPECT_EQ(fitsStatus, kMappingOk);
  auto [over, overStatus] = Load(WithText(65513));
  EXPECT_EQ(overStatus, kMappingBadFile);
}

TEST_F(MappingFileReaderTest, EveryProperPrefixOfTheRichFileIsRefused) {
  Bytes file = mapping_builder::Build(std::string_view(rich::kDescription)).Data;
  std::string path = Write(file);
  // Counts down from size - 1 to 0, truncating the same file in place each time; every shorter
  // file must be BadFile.
  for (std::size_t length = file.size(); length-- > 0;) {
    std::filesystem::resize_file(path, length);
    auto [reader, status] = OpenAndLoad(path);
    ASSERT_EQ(status, kMappingBadFile) << "length " << length;
  }
}

TEST_F(MappingFileReaderTest, ReadFailuresAreRefused) {
  mapping_builder::BuiltFile built = mapping_builder::Build(std::string_view(rich::kDescription));
  std::string path = Write(built.Data);
  // The read fault is set at the start of the file, at the directory, at the steps table and at
  // the last group.
  for (std::size_t at : {std::size_t{0}, built.Regions.at("directory").Offset, built.Regions.at("steps").Offset,
                         built.Groups.back().Offset}) {
    platform::SetReadFault(path.c_str(), static_cast<std::int64_t>(at), EIO);
    auto [reader, status] = OpenAndLoad(path);
    EXPECT_EQ(status, kMappingBadFile) << "fault at " << at;
    // The fault is cleared each round so it does not carry into the next open or the next test.
    platform::SetReadFault(nullptr, 0, 0);
  }
}

// Every allocation of a load fails in turn: each gives 5 and leaves nothing.
TEST_F(MappingFileReaderTest, EachFailedAllocationGives5AndLeavesNothing) {
  std::string path = Write(mapping_builder::Build(std::string_view(rich::kDescription)).Data);
  const platform::HeapStats before = platform::GetHeapStats();
  const platform::FileStats files = platform::GetFileStats();
  // Round nth makes the nth allocation fail; the loop ends at the first round in which the load
  // completes before reaching it.
  std::uint64_t nth = 1;
  for (;; ++nth) {
    platform::FailAllocations(nth);
    auto loaded = OpenAndLoad(path);
    // Failures are switched off right after the load, so the cleanup and checks below can
    // allocate.
    platform::FailAllocations(0);
    if (loaded.Status == kMappingOk) break;
    ASSERT_EQ(loaded.Status, kMappingNoMemory) << "allocation " << nth;
    EXPECT_FALSE(loaded.Reader->IsOpen());
    // The heap pointer is null when creating the heap was itself the allocation that failed.
    if (loaded.Reader->Heap()) {
      EXPECT_EQ(loaded.Reader->Heap()->LiveBlocks(), 0u) << "allocation " << nth;
    }
    // The reader is dropped first so that its heap and file are released before the global counts
    // are compared.
    loaded.Reader.reset();
    EXPECT_EQ(platform::GetHeapStats().LiveHeaps, before.LiveHeaps);
    EXPECT_EQ(platform::GetHeapStats().LiveBlocks, before.LiveBlocks);
    const platform::FileStats now = platform::GetFileStats();
    // Every file opened during the failed load must have been closed again.
    EXPECT_EQ(now.Opens - files.Opens, now.Closes - files.Closes);
  }
  EXPECT_GT(nth, 20u);  // the heap, kind 10, every table with its scratch block, every group check
}

}  // namespace
}  // namespace sg2prs

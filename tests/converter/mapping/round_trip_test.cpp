// The rich description through the builder and the reader: every view holds
// what the description says, in the builder's documented numbering.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/heap.h"
#include "platform/test_hooks.h"
#include "reader_support.h"
#include "rich_fixture.h"

namespace sg2prs {
namespace {

using reader_support::Bytes;

// Copies each entry's id and name into an owned pair, so a whole list can be compared with
// EXPECT_EQ and printed on failure.
std::vector<std::pair<std::uint16_t, std::string>> Entries(NameListView list) {
  std::vector<std::pair<std::uint16_t, std::string>> entries;
  for (const NameEntry& entry : list) entries.push_back({entry.Id, std::string(entry.Name)});
  return entries;
}

// Each test gets its own build of the rich description, written to a scratch file and loaded. A
// failed load stops the test in SetUp, so the test bodies use reader_ unchecked. reader_ borrows
// the reader that loaded_ owns.
class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    built_ = mapping_builder::Build(std::string_view(rich::kDescription));
    loaded_ = reader_support::OpenAndLoad(reader_support::WriteFile(dir_, built_.Data));
    ASSERT_EQ(loaded_.Status, kMappingOk);
    reader_ = loaded_.Reader.get();
  }
  // Offset of group n relative to the packet area, and its size.
  std::pair<std::uint32_t, std::uint16_t> GroupAt(std::size_t n) const {
    // Groups[n].Offset counts from the start of the file, but the reader's offsets count from the
    // packet area, so the packets region's offset is subtracted. at() throws if the build has no
    // such region.
    return {static_cast<std::uint32_t>(built_.Groups[n].Offset - built_.Regions.at("packets").Offset),
            static_cast<std::uint16_t>(built_.Groups[n].Size)};
  }
  // The bytes are copied before the block goes back to the heap, so they outlive it. If the load
  // leaves group null, the range is empty and an empty vector comes back for the caller's compare
  // to fail on.
  Bytes Decode(std::uint32_t offset, std::uint16_t size) {
    PacketGroup* group = nullptr;
    EXPECT_EQ(reader_->LoadPacketGroup(*heap_, reader_->PacketBase() + offset, size, group), kMappingOk);
    Bytes bytes(group, group + (group ? size : 0));
    heap_->Free(group);
    return bytes;
  }

  // Declared first, so it is destroyed last, after the reader in loaded_ is gone.
  testing_support::ScratchDirectory dir_;
  mapping_builder::BuiltFile built_;
  reader_support::Loaded loaded_;
  MappingFileReader* reader_ = nullptr;
  // A fresh heap for each test, so LiveBlocks counts only what this test's loads left behind.
  platform::UniqueHeap heap_{platform::Heap::Create()};
};

TEST_F(RoundTrip, TablesHoldTheDescription) {
  // doc 2, para 3, list 4, item 5; type 1, n 2; values a 1, "1" 2, b 3.
  EXPECT_EQ(Entries(reader_->ElementNames()),
            (decltype(Entries({})){{2, "doc"}, {3, "para"}, {4, "list"}, {5, "item"}}));
  EXPECT_EQ(Entries(reader_->AttributeNames()), (decltype(Entries({})){{1, "type"}, {2, "n"}}));
  EXPECT_EQ(Entries(reader_->ValueNames()), (decltype(Entries({})){{1, "a"}, {2, "1"}, {3, "b"}}));

  auto index = [](const RuleIndexEntry& e) {
    return std::vector<int>{e.Element, e.First1, e.Count1, e.First2, e.Count2, e.First3, e.Count3};
  };
  // Index entries come in the order in which elements first get a rule: para, item, doc. Each
  // entry gives a first position and a count in each of the three rule tables. para's two rules
  // fill third-table positions 0 and 1, so doc's one rule starts at 2.
  ASSERT_EQ(reader_->RuleIndex().size(), 3u);
  EXPECT_EQ(index(reader_->RuleIndex()[0]), (std::vector<int>{3, 0, 0, 0, 0, 0, 2}));  // para
  EXPECT_EQ(index(reader_->RuleIndex()[1]), (std::vector<int>{5, 0, 1, 0, 1, 0, 0}));  // item
  EXPECT_EQ(index(reader_->RuleIndex()[2]), (std::vector<int>{2, 0, 0, 0, 0, 2, 1}));  // doc

  // Groups: 0 root; 1, 2 the first table's rule; 3 the second's; 4, 5 para;
  // 6 list > para; 7, 8 doc.
  auto rule = [](const MappingRule& r) {
    return std::make_tuple(r.StepCount, r.FirstStep, r.StartGroupOffset, r.StartGroupSize, r.EndGroupOffset,
                           r.EndGroupSize, r.Qualifier);
  };
  // -1 marks a rule with no group in that place, whose offset and size must both read 0. Otherwise
  // the expected place comes from the builder's own record of the group.
  auto expect = [&](std::uint16_t steps, std::uint16_t first, int start, int end, std::uint8_t qualifier) {
    auto [so, ss] = start < 0 ? std::pair<std::uint32_t, std::uint16_t>{0, 0} : GroupAt(start);
    auto [eo, es] = end < 0 ? std::pair<std::uint32_t, std::uint16_t>{0, 0} : GroupAt(end);
    return std::make_tuple(steps, first, so, ss, eo, es, qualifier);
  };
  ASSERT_EQ(reader_->FirstRules().size(), 1u);
  ASSERT_EQ(reader_->SecondRules().size(), 1u);
  ASSERT_EQ(reader_->ThirdRules().size(), 3u);
  // Steps are numbered across all tables in rule order: this rule's two take 0 and 1, the second
  // table's rule 2 and 3, para 4, list > para 5 and 6, doc 7.
  EXPECT_EQ(rule(reader_->FirstRules()[0]), expect(2, 0, 1, 2, 0));
  EXPECT_EQ(rule(reader_->SecondRules()[0]), expect(2, 2, 3, -1, 0));
  EXPECT_EQ(rule(reader_->ThirdRules()[0]), expect(1, 4, 4, 5, 0));
  EXPECT_EQ(rule(reader_->ThirdRules()[1]), expect(2, 5, 6, -1, 'Q'));
  EXPECT_EQ(rule(reader_->ThirdRules()[2]), expect(1, 7, 7, 8, 0));

  std::vector<std::tuple<int, int, int>> steps;
  for (const ContextStep& s : reader_->ContextSteps()) steps.push_back({s.Element, s.ConditionCount, s.FirstCondition});
  // Context steps run outermost first and end at the rule's own element, so list > item is 4 then
  // 5. A step without conditions has count 0 and first 0.
  EXPECT_EQ(steps, (std::vector<std::tuple<int, int, int>>{
                       {4, 1, 0}, {5, 1, 1}, {4, 1, 2}, {5, 0, 0}, {3, 0, 0}, {4, 0, 0}, {3, 0, 0}, {2, 0, 0}}));
  std::vector<std::tuple<int, int, int, int>> conditions;
  for (const AttributeCondition& c : reader_->AttributeConditions())
    conditions.push_back({c.Attribute, c.ValueRef, c.MatchMode, c.ConditionFlags});
  // ValueRef is a position in ConditionValues, which holds value-name ids. For example, n=1 has
  // ValueRef 1, and ConditionValues[1] is 2, the id of "1". exact gives match mode 1, and or-empty
  // gives flag value 2.
  EXPECT_EQ(conditions, (std::vector<std::tuple<int, int, int, int>>{{1, 0, 0, 0}, {2, 1, 1, 0}, {1, 2, 0, 2}}));
  std::vector<int> values;
  for (const ConditionValue& v : reader_->ConditionValues()) values.push_back(v.Value);
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));

  // A class table of 16 bytes: its header and three entries.
  EXPECT_EQ(reader_->Directory().ElementClasses.Size, 16);
  std::vector<std::tuple<int, char, int>> classes;
  for (const ElementClassEntry& c : reader_->ElementClasses())
    classes.push_back({c.Element, static_cast<char>(c.ClassLetter), c.ClassFlags});
  EXPECT_EQ(classes, (std::vector<std::tuple<int, char, int>>{{5, 'W', 0}, {6, 'Y', 1}, {7, '^', 0}}));

  // Kind10 and kind11 come back byte for byte as written. A kind13 record is 210 bytes: the five
  // given bytes followed by zeros.
  EXPECT_EQ(Bytes(reader_->Kind10().begin(), reader_->Kind10().end()), (Bytes{1, 0, 0, 0, 0xAA, 0xBB}));
  EXPECT_EQ(Bytes(reader_->Kind11().begin(), reader_->Kind11().end()), (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
  ASSERT_EQ(reader_->Kind13().size(), 1u);
  Bytes record(std::begin(reader_->Kind13()[0].Bytes), std::end(reader_->Kind13()[0].Bytes));
  Bytes expected(210, 0);
  for (int i = 0; i < 5; ++i) expected[i] = static_cast<std::uint8_t>(i + 1);
  EXPECT_EQ(record, expected);
}

TEST_F(RoundTrip, PacketDirectoryAndGroups) {
  PacketGroupEntry entry{};
  // The directory holds one entry, the root group.
  ASSERT_EQ(reader_->PacketDirEntry(0, entry), kMappingOk);
  auto [rootOffset, rootSize] = GroupAt(0);
  EXPECT_EQ(entry.Present, 1);
  EXPECT_EQ(entry.Size, rootSize);
  EXPECT_EQ(entry.Offset, rootOffset);
  // Every field is set to 7 first, so a zero sum shows that the failed call cleared the whole
  // entry.
  entry = {7, 7, 7, 7};
  EXPECT_EQ(reader_->PacketDirEntry(1, entry), kMappingBadFile);  // at the count
  EXPECT_EQ(entry.Present + entry.Size + entry.Offset + entry.Unused0, 0);

  // Root: head, 346 "Root", 347 "x" marked to inherit.
  const Bytes root = {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x02, 0x00, 0x27, 0x00, 0x00, 0x00, 0x5A,
                      0x01, 0x0F, 0x00, 0x00, 0x00, 0x02, 0x00, 0x04, 0x00, 'R',  'o',  'o',  't',
                      0,    0x5B, 0x01, 0x0C, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 'x',  0};
  // The 12-byte head carries the packet count 2 at byte 6 and 0x27 at byte 8, which is 39, the
  // group's length of 12 + 15 + 12. Each packet starts with its id and its length: 0x015A = 346
  // and 15 for the first.
  EXPECT_EQ(Decode(rootOffset, rootSize), root);

  // The second table's start group: 269, 295 and a dropped 258.
  auto [offset, size] = GroupAt(3);
  Bytes second = Decode(offset, size);
  // The head, a six-byte packet and the 16-byte 295 packet. Byte 6 of the head counts the two
  // packets kept.
  ASSERT_EQ(second.size(), 12u + 6 + 16);
  EXPECT_EQ(second[6], 2);
  EXPECT_EQ(Bytes(second.begin() + 18, second.end()),
            (Bytes{0x27, 0x01, 0x10, 0x00, 0x00, 0x00, 0xA1, 0xA2, 0xB1, 0xB2, 0xC1, 0xC2, 0xD1, 0xD2, 0xE1, 0xE2}));
  // doc's start group: 312 n 1 (22), 281 n 2 (16), 271 L 4 (12); its end: 297 (92).
  std::tie(offset, size) = GroupAt(7);
  EXPECT_EQ(Decode(offset, size).size(), 12u + 22 + 16 + 12);
  std::tie(offset, size) = GroupAt(8);
  EXPECT_EQ(Decode(offset, size).size(), 12u + 92);
}

TEST_F(RoundTrip, LoadPacketGroupChecksWhatItIsGiven) {
  // group starts as a non-null dummy, so the test shows that a failed load sets it to null.
  PacketGroup* group = reinterpret_cast<PacketGroup*>(1);
  std::uint16_t size = 40;
  // The file's last 39 bytes are asked for as 40, which reaches one byte past the end.
  EXPECT_EQ(reader_->LoadPacketGroup(*heap_, built_.Data.size() - 39, size, group), kMappingBadFile);
  EXPECT_EQ(group, nullptr);
  size = 0;
  EXPECT_EQ(reader_->LoadPacketGroup(*heap_, reader_->PacketBase(), size, group), kMappingBadFile);
  size = 10;
  // An offset 5 below the 64-bit maximum, whose end would wrap.
  EXPECT_EQ(reader_->LoadPacketGroup(*heap_, ~std::uint64_t{0} - 4, size, group), kMappingBadFile);
  // A group read from the middle of another is checked again.
  auto [offset, groupSize] = GroupAt(4);
  size = groupSize;
  EXPECT_EQ(reader_->LoadPacketGroup(*heap_, reader_->PacketBase() + offset + 10, size, group), kMappingBadFile);
  // None of the refused loads may keep a block.
  EXPECT_EQ(heap_->LiveBlocks(), 0u);
  // First the first allocation is refused, then the second. Both loads must report no memory and
  // give back whatever they had taken. Arming 0 turns refusal off again before the heap is
  // counted.
  platform::FailAllocations(1);
  size = groupSize;
  EXPECT_EQ(reader_->LoadPacketGroup(*heap_, reader_->PacketBase() + offset, size, group), kMappingNoMemory);
  platform::FailAllocations(2);
  EXPECT_EQ(reader_->LoadPacketGroup(*heap_, reader_->PacketBase() + offset, size, group), kMappingNoMemory);
  platform::FailAllocations(0);
  EXPECT_EQ(group, nullptr);
  EXPECT_EQ(heap_->LiveBlocks(), 0u);
}

}  // namespace
}  // namespace sg2prs

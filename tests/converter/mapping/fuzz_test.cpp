// Byte flips and random overwrites of the rich file, each through every
// operation of the reader: whatever the bytes, the status is one the reader
// defines and (under the sanitizers) nothing is read or written outside a
// block. The views are walked by the counts the load checked, through
// bounds-checked spans.
#include <gtest/gtest.h>

#include <random>

#include "platform/heap.h"
#include "reader_support.h"
#include "rich_fixture.h"
#include "tests/support/test_seed.h"

namespace sg2prs {
namespace {

using reader_support::Bytes;

bool Defined(MappingStatus status) {
  return status == kMappingOk || status == kMappingNoMemory || status == kMappingNotFound ||
         status == kMappingNotMappingFile || status == kMappingBadFile || status == kMappingTooNew;
}

// Follows every reference the rule matcher follows, as it would.
void WalkTables(const MappingFileReader& reader) {
  for (const RuleIndexEntry& entry : reader.RuleIndex()) {
    const std::pair<std::span<const MappingRule>, std::pair<int, int>> ranges[] = {
        {reader.FirstRules(), {entry.First1, entry.Count1}},
        {reader.SecondRules(), {entry.First2, entry.Count2}},
        {reader.ThirdRules(), {entry.First3, entry.Count3}}};
    for (const auto& [rules, range] : ranges)
      for (int i = 0; i < range.second; ++i) {
        const MappingRule& rule = rules[range.first + i];
        for (int s = 0; s < rule.StepCount; ++s) {
          const ContextStep& step = reader.ContextSteps()[rule.FirstStep + s];
          for (int c = 0; c < step.ConditionCount; ++c) {
            const AttributeCondition& condition = reader.AttributeConditions()[step.FirstCondition + c];
            std::uint16_t id = 0;
            IgnoreStatus(FindNameId(reader.ValueNames(), "a", id));  // only that the lookup stays in the list
            ASSERT_LT(condition.ValueRef, reader.ConditionValues().size());
          }
        }
      }
  }
  std::size_t entries = 0;
  for (NameListView list : {reader.ElementNames(), reader.AttributeNames(), reader.ValueNames()})
    for (const NameEntry& entry : list) entries += entry.Name.size() + 1;
  (void)entries;
  for (const ElementClassEntry& entry : reader.ElementClasses()) (void)entry.ClassLetter;
}

TEST(MappingReaderFuzz, FlippedAndOverwrittenBytesGiveDefinedStatuses) {
  const Bytes original = mapping_builder::Build(std::string_view(rich::kDescription)).Data;
  const Bytes lgc = reader_support::LgcNames({{40, "para"}, {41, "LIST"}, {42, "item"}});
  testing_support::ScratchDirectory dir;
  const std::string path = dir / "fuzz.map";
  const testing_support::TestSeed seed(20261215);
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> position(0, original.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255), bits(0, 7), edits(1, 4), run(1, 8);
  int loaded = 0;
  for (int round = 0; round < 2000; ++round) {
    Bytes file = original;
    for (int e = edits(random); e > 0; --e) {
      std::size_t at = position(random);
      if (round % 2 == 0) {
        file[at] ^= static_cast<std::uint8_t>(1 << bits(random));
      } else {
        for (int n = run(random); n > 0 && at < file.size(); --n, ++at)
          file[at] = static_cast<std::uint8_t>(byte(random));
      }
    }
    reader_support::WriteFile(dir, file, "fuzz.map");
    reader_support::Loaded opened = reader_support::OpenAndLoad(path);
    ASSERT_TRUE(Defined(opened.Status)) << "round " << round << ": " << opened.Status;
    MappingFileReader& reader = *opened.Reader;
    if (opened.Status != kMappingOk) continue;
    ++loaded;
    WalkTables(reader);
    ASSERT_TRUE(Defined(reader.BuildNameIdMap(NameListView(lgc.data(), lgc.size()))));
    std::uint16_t id = 0;
    ASSERT_TRUE(Defined(reader.MapNameId(40, id)));

    platform::UniqueHeap heap(platform::Heap::Create());
    auto load = [&](std::uint32_t offset, std::uint16_t size) {
      if (size == 0) return;
      PacketGroup* group = nullptr;
      MappingStatus status = reader.LoadPacketGroup(*heap, reader.PacketBase() + offset, size, group);
      // Groups were checked at load: only memory could fail now.
      ASSERT_EQ(status, kMappingOk) << "round " << round;
      ASSERT_GE(size, 12);
      heap->Free(group);
    };
    for (auto rules : {reader.FirstRules(), reader.SecondRules(), reader.ThirdRules()})
      for (const MappingRule& rule : rules) {
        load(rule.StartGroupOffset, rule.StartGroupSize);
        load(rule.EndGroupOffset, rule.EndGroupSize);
      }
    PacketGroupEntry root{};
    if (reader.PacketDirEntry(0, root) == kMappingOk && root.Present) load(root.Offset, root.Size);
  }
  EXPECT_GT(loaded, 100);  // the edits reach the paths past a successful load too
}

}  // namespace
}  // namespace sg2prs

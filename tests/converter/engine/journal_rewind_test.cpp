// Rewinding the journal gives back the engine's state at the mark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "converter/engine/bit_sets.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/journal.h"
#include "tests/converter/engine/engine_fixture.h"
#include "tests/converter/engine/engine_snapshot.h"
#include "tests/converter/engine/journal_driver.h"

namespace sg2prs {

namespace {

constexpr std::uint16_t kSequence = 0x0020, kChoice = 0x0040, kMayBeEmpty = 0x0001,
                        kElementContent = 0x8000, kMixed = 0x4000, kAnyContent = 0x0400;

std::vector<std::uint32_t> Seeds() {
  if (const char* text = std::getenv("VX_SEED"))
    return {std::uint32_t(std::strtoul(text, nullptr, 0))};
  return {1, 42, 0xBEEF};
}

// Internal groups, declared character content, mixed content, ANY, element
// content with occurrence lists, and one element whose lists fill 32-byte
// token sets and 40-byte occurrence sets, so that sets cross pools.
//   2 group (b | c)    3 group (d, 2)    4 x = (a, 3*, d?)    5 a (#PCDATA)
//   6 b CDATA   7 c RCDATA   8 d ANY   9 w = 255 tokens over 10..329   10..329 leaves
TestDtd RewindDtd() {
  TestDtd d;
  d.firstReal = 4;
  d.Add(kElementContent | kSequence, {{0, 4}});
  d.Add(kAnyContent | kMayBeEmpty, {});
  d.Add(kElementContent | kChoice, {{0, 6}, {0, 7}});
  d.Add(kElementContent | kSequence, {{0, 8}, {3, 2}});
  d.Add(kElementContent | kSequence, {{0, 5}, {3, 3}, {1, 8}}, {9}, {}, {5, 6, 7, 8});
  d.Add(kMixed | kSequence | kMayBeEmpty, {{3, kPcdataElement}});
  d.Add(kMixed | kSequence | kMayBeEmpty, {{3, kCharacterContentA}});
  d.Add(kMixed | kSequence | kMayBeEmpty, {{3, kCharacterContentB}});
  d.Add(kAnyContent | kMayBeEmpty, {}, {}, {7});
  std::vector<TestDtd::Token> wide;
  std::vector<std::uint16_t> leaves;
  for (std::uint16_t id = 10; id < 330; ++id) {
    if (wide.size() < 255) wide.push_back({3, id});
    leaves.push_back(id);
  }
  d.Add(kElementContent | kChoice | kMayBeEmpty, wide, {}, {}, leaves);
  for (std::uint16_t id = 10; id < 330; ++id)
    d.Add(kMixed | kSequence | kMayBeEmpty, {{3, kPcdataElement}});
  return d;
}

std::vector<std::uint16_t> Openable() {
  std::vector<std::uint16_t> ids = {2,
                                    3,
                                    4,
                                    5,
                                    6,
                                    7,
                                    8,
                                    9,
                                    9,
                                    9,
                                    kAnyElement,
                                    kPcdataElement,
                                    kCharacterContentA,
                                    kCharacterContentB};
  for (std::uint16_t id = 10; id < 330; id += 7) ids.push_back(id);
  return ids;
}

using JournalRewindTest = EngineTest;

class JournalRewindProperty : public EngineTest,
                              public testing::WithParamInterface<std::uint32_t> {};

INSTANTIATE_TEST_SUITE_P(Seeds, JournalRewindProperty, testing::ValuesIn(Seeds()));

TEST_P(JournalRewindProperty, RandomOperationsRewindToEveryMark) {
  {
    const std::uint32_t seed = GetParam();
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (rerun with VX_SEED=" << seed << ")");
    Open(RewindDtd());
    JournalDriver driver(seed, Openable());
    struct Mark {
      JournalPosition position;
      EngineSnapshot state;
    };
    std::vector<Mark> marks = {{GetJournalPosition(), EngineSnapshot::Take()}};
    ASSERT_TRUE(marks[0].state.TopIsFresh);
    std::uint64_t longestRewind = 0, longestJournal = 0, rewinds = 0;
    auto rewindTo = [&](std::size_t i) {
      std::uint64_t distance = GetJournalPosition() - marks[i].position;
      ASSERT_EQ(RewindJournal(marks[i].position), 0);
      std::uint64_t redo = HighStackLength(*CurrentStreamBuffer());
      EXPECT_EQ(redo, distance);
      DiscardJournalRedo();
      EngineSnapshot now = EngineSnapshot::Take();
      ASSERT_TRUE(now == marks[i].state) << DescribeDifferences(marks[i].state, now);
      marks.resize(i + 1);
      longestRewind = std::max(longestRewind, distance);
      ++rewinds;
    };
    for (int step = 0; step < 200000 && !HasFailure(); ++step) {
      longestJournal = std::max(longestJournal, GetJournalPosition());
      std::uint32_t r = driver.Random()() % 1000;
      if (r < 8) {
        marks.push_back({GetJournalPosition(), EngineSnapshot::Take()});
        ASSERT_TRUE(marks.back().state.TopIsFresh);
      } else if (r < 12) {
        // Mostly back to a recent mark, now and then far back; the first mark
        // is kept for the end.
        std::size_t back =
            driver.Random()() % 100 < 3 ? driver.Random()() % marks.size() : driver.Random()() % 3;
        if (marks.size() > 1) rewindTo(marks.size() - 1 - std::min(back, marks.size() - 2));
      } else if (r < 13) {
        // Rewinding to where the journal stands changes nothing.
        EngineSnapshot before = EngineSnapshot::Take();
        ASSERT_EQ(RewindJournal(GetJournalPosition()), 0);
        ASSERT_TRUE(EngineSnapshot::Take() == before);
      } else {
        driver.Step();
      }
      ASSERT_FALSE(E().EngineFailed);
    }
    // The first mark lies far back: the last rewind crosses the whole journal.
    if (!HasFailure()) rewindTo(0);
    EXPECT_GT(longestJournal, 2u * 16384);
    EXPECT_GT(longestRewind, 16384u);
    EXPECT_GT(rewinds, 100u);
  }
}

TEST_F(JournalRewindTest, MisaimedRewindsChangeNothing) {
  Open(RewindDtd());
  ASSERT_EQ(OpenElement(4), 0);
  ASSERT_EQ(OpenElement(5), 0);
  EngineSnapshot before = EngineSnapshot::Take();
  JournalPosition position = GetJournalPosition();
  EXPECT_EQ(RewindJournal(position + 1), 1);  // a mark above the position
  EXPECT_EQ(GetJournalPosition(), position);
  EXPECT_TRUE(EngineSnapshot::Take() == before);

  // A mark inside a record: the record is undone whole and the rewind ends
  // below the mark.
  EXPECT_EQ(RewindJournal(position - 2), 1);
  EXPECT_EQ(GetJournalPosition(), position - 5);  // the 161 record of element 5
  DiscardJournalRedo();

  // A byte that is no record code stops the rewind there.
  ASSERT_TRUE(PushLowByte(0x10));
  EXPECT_EQ(RewindJournal(0), 1);
  EXPECT_EQ(GetJournalPosition(), position - 5);
  DiscardJournalRedo();
}

TEST_F(JournalRewindTest, FailedJournalRefusesToRewind) {
  Open(RewindDtd());
  ASSERT_EQ(OpenElement(4), 0);
  JournalPosition mark = GetJournalPosition();
  ASSERT_EQ(OpenElement(5), 0);
  CurrentStreamBuffer()->Failed = true;
  EngineSnapshot before = EngineSnapshot::Take();
  EXPECT_EQ(RewindJournal(mark), 1);
  EXPECT_TRUE(EngineSnapshot::Take() == before);
  // A write to a failed journal fails the engine.
  JournalDataBoundary();
  EXPECT_TRUE(E().EngineFailed);
}

}  // namespace

}  // namespace sg2prs

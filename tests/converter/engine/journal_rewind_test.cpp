// Rewinding the journal gives back the engine's state at the mark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "converter/engine/bit_sets.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/engine_checkpoint.h"
#include "converter/engine/journal.h"
#include "converter/session/settings.h"
#include "tests/converter/engine/engine_fixture.h"
#include "tests/converter/engine/engine_snapshot.h"
#include "tests/converter/engine/journal_driver.h"
#include "tests/support/case_counts.h"
#include "tests/support/test_seed.h"

namespace sg2prs {

namespace {

// Three seeds, and in the sanitizer build the first, which reaches every line
// and branch of the engine that the three reach.
std::vector<std::uint32_t> Seeds() {
  return testing_support::FirstCases(testing_support::TestSeeds({1, 42, 0xBEEF}), 1);
}

// Internal groups, declared character content, mixed content, ANY, element
// content with occurrence lists and inclusions, and w, whose 255 tokens and
// list make 32-byte sets, so that sets cross pools.
std::string RewindDtd() {
  std::string leaves, names;
  for (int i = 1; i <= 320; ++i) {
    if (i <= 255) leaves += (i > 1 ? "|l" : "l") + std::to_string(i);
    names += (i > 1 ? "|l" : "l") + std::to_string(i);
  }
  return "doctype x\n"
         "element x - - (a, (d, (b|c))*, d?) +(w)\n"
         "element a - O (#PCDATA)\n"
         "element b - O CDATA\n"
         "element c - O RCDATA\n"
         "element d - O ANY -(c)\n"
         "element w - - (" +
         leaves +
         ")\n"
         "element (" +
         names + ") - O (#PCDATA)\n";
}

// Groups, real elements (w thrice as often), the any element, the three
// pseudo elements and every seventh leaf.
std::vector<std::uint16_t> Openable(std::uint16_t first, std::uint16_t leaves) {
  std::vector<std::uint16_t> ids = {kAnyElement, kPcdataElement, kCharacterContentA, kCharacterContentB};
  for (std::uint16_t id = 2; id < first; ++id) ids.push_back(id);
  for (std::uint16_t id = first; id < leaves; ++id) ids.push_back(id);
  ids.insert(ids.end(), 2, std::uint16_t(leaves - 1));
  for (std::uint16_t id = leaves; id < leaves + 320; id += 7) ids.push_back(id);
  return ids;
}

using JournalRewindTest = EngineTest;

class JournalRewindProperty : public EngineTest, public testing::WithParamInterface<std::uint32_t> {};

INSTANTIATE_TEST_SUITE_P(Seeds, JournalRewindProperty, testing::ValuesIn(Seeds()));

TEST_P(JournalRewindProperty, RandomOperationsRewindToEveryMark) {
  {
    const testing_support::TestSeed seed(GetParam());
    Open(RewindDtd());
    ASSERT_EQ(Id("2"), 3);  // the nested groups come first
    JournalDriver driver(seed, Openable(Id("x"), Id("l1")));
    struct Mark {
      JournalPosition position;
      EngineSnapshot state;
    };
    std::vector<Mark> marks = {{GetJournalPosition(), EngineSnapshot::Take()}};
    ASSERT_TRUE(marks[0].state.TopIsFresh);
    std::uint64_t longestRewind = 0, longestJournal = 0, rewinds = 0;
    auto rewindTo = [&](std::size_t i) {
      std::uint64_t distance = GetJournalPosition() - marks[i].position;
      ASSERT_TRUE(RewindJournal(marks[i].position));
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
      std::uint32_t r = static_cast<std::uint32_t>(driver.Random()() % 1000);
      if (r < 8) {
        marks.push_back({GetJournalPosition(), EngineSnapshot::Take()});
        ASSERT_TRUE(marks.back().state.TopIsFresh);
      } else if (r < 12) {
        // Mostly back to a recent mark, now and then far back; the first mark
        // is kept for the end.
        std::size_t back = driver.Random()() % 100 < 3 ? driver.Random()() % marks.size() : driver.Random()() % 3;
        if (marks.size() > 1) rewindTo(marks.size() - 1 - std::min(back, marks.size() - 2));
      } else if (r < 13) {
        // Rewinding to where the journal stands changes nothing.
        EngineSnapshot before = EngineSnapshot::Take();
        ASSERT_TRUE(RewindJournal(GetJournalPosition()));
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

// What the output stage reads after every event: the entries below the
// depth that TakeChangedDepth answers are, element and tag number, the ones
// the stack had at the call before, whatever came between (opens, pops,
// event boundaries, rewinds to earlier marks, a checkpoint brought back),
// whichever way elements are opened. The depth is often well above 0, or
// the output stage would gain nothing by it. The walks check the same
// after every event, restarts of groups in place among them.
TEST_P(JournalRewindProperty, EntriesBelowTheChangedDepthAreTheOnesReadBefore) {
  const testing_support::TestSeed seed(GetParam());
  // Both ways of opening an element mark the depth.
  for (const bool atOnce : {true, false}) {
    SCOPED_TRACE(atOnce ? "opened at once" : "opened stepwise");
    Settings.OpenElementsAtOnce = atOnce;
    Open(RewindDtd());
    JournalDriver driver(seed, Openable(Id("x"), Id("l1")));
    std::vector<JournalPosition> marks = {GetJournalPosition()};
    TakeChangedDepth();
    StackIdentities read = TakeStackIdentities();
    std::uint64_t kept = 0, entries = 0;
    int restores = 0;
    for (int step = 0; step < 60000 && !HasFailure(); ++step) {
      for (int k = 1 + int(driver.Random()() % 5); k > 0; --k) {
        const std::uint32_t r = static_cast<std::uint32_t>(driver.Random()() % 200);
        if (r < 4) {
          marks.push_back(GetJournalPosition());
        } else if (r < 8 && marks.size() > 1) {
          const std::size_t i = marks.size() - 1 - driver.Random()() % std::min<std::size_t>(4, marks.size() - 1);
          ASSERT_TRUE(RewindAndDiscardJournal(marks[i]));
          marks.resize(i + 1);
        } else if (r < 9 && marks.size() > 1) {
          ASSERT_TRUE(TakeEngineCheckpoint(marks.back()));
          ASSERT_TRUE(RestoreEngineCheckpoint());
          DropEngineCheckpoint();
          ++restores;
        } else {
          driver.Step();
        }
      }
      const int changed = TakeChangedDepth();
      ASSERT_LE(changed, E().Depth + 1) << "step " << step;
      ASSERT_LE(changed, int(read.size())) << "step " << step;
      for (int i = 0; i < changed; ++i) {
        ASSERT_EQ(E().Stack[i].Element, read[i].first) << "step " << step << ", entry " << i;
        ASSERT_EQ(E().Stack[i].TagNumber, read[i].second) << "step " << step << ", entry " << i;
      }
      kept += std::uint64_t(changed);
      entries += std::uint64_t(E().Depth + 1);
      read = TakeStackIdentities();
    }
    EXPECT_GT(restores, 100);
    EXPECT_GT(kept * 2, entries);
  }
  Settings.OpenElementsAtOnce = true;
}

// The journal under a floor raised the way the scanner raises it: to the
// oldest mark still kept, and in phases held at one mark for a long run, as
// while a table is read, then rewound to it. Every rewind gives back the
// state at its mark, however much the floor let the journal drop.
TEST_P(JournalRewindProperty, RewindsAboveTheFloorAfterDrops) {
  const testing_support::TestSeed seed(GetParam());
  Open(RewindDtd());
  JournalDriver driver(seed, Openable(Id("x"), Id("l1")));
  struct Mark {
    JournalPosition position;
    EngineSnapshot state;
  };
  std::vector<Mark> marks = {{GetJournalPosition(), EngineSnapshot::Take()}};
  std::uint64_t longestRewind = 0;
  std::uint32_t mostSpilled = 0;
  auto rewindTo = [&](std::size_t i) {
    longestRewind = std::max(longestRewind, GetJournalPosition() - marks[i].position);
    ASSERT_TRUE(RewindJournal(marks[i].position));
    DiscardJournalRedo();
    EngineSnapshot now = EngineSnapshot::Take();
    ASSERT_TRUE(now == marks[i].state) << DescribeDifferences(marks[i].state, now);
    marks.resize(i + 1);
  };
  for (int step = 0; step < 150000 && !HasFailure(); ++step) {
    const bool held = step % 50000 >= 25000;  // the floor stands at a table's mark
    if (step % 50000 == 25000) {
      marks.erase(marks.begin(), marks.end() - 1);
      marks.push_back({GetJournalPosition(), EngineSnapshot::Take()});
      marks.erase(marks.begin());
      SetJournalFloor(marks.front().position);
    }
    std::uint32_t r = static_cast<std::uint32_t>(driver.Random()() % 1000);
    if (r < 8) {
      marks.push_back({GetJournalPosition(), EngineSnapshot::Take()});
      if (!held && marks.size() > 6) {
        marks.erase(marks.begin());
        SetJournalFloor(marks.front().position);
      }
    } else if (r < 12) {
      // Back to one of the last few marks, never to the table's.
      const std::size_t back = driver.Random()() % 3;
      if (marks.size() > 1) rewindTo(marks.size() - 1 - std::min(back, marks.size() - 2));
    } else {
      driver.Step();
    }
    if (step % 50000 == 49999) rewindTo(0);  // the table ends
    ASSERT_FALSE(E().EngineFailed);
    mostSpilled = std::max(mostSpilled, CurrentStreamBuffer()->LowSpill.Count);
  }
  if (HasFailure()) return;
  // Held floors kept blocks spilled, and long rewinds brought them back.
  EXPECT_GT(mostSpilled, 4u);
  EXPECT_GT(longestRewind, 2u * 16384);
  // Below what was dropped no rewind can reach: it changes nothing.
  const JournalPosition base = LowStackBase(*CurrentStreamBuffer());
  ASSERT_GT(base, 0u);
  const JournalPosition position = GetJournalPosition();
  const EngineSnapshot before = EngineSnapshot::Take();
  for (JournalPosition below : {JournalPosition(0), base - 1}) {
    EXPECT_FALSE(RewindJournal(below));
    EXPECT_EQ(GetJournalPosition(), position);
    EXPECT_EQ(HighStackLength(*CurrentStreamBuffer()), 0u);
    EXPECT_TRUE(EngineSnapshot::Take() == before);
  }
  EXPECT_FALSE(E().EngineFailed);
}

// An open made in one go (the common case) leaves what the stepwise open
// leaves: the same random operations and rewinds, run once with each, give
// the same state after every step, the same stack slots above the top (a
// rewind can bring them back), the same positions and the same journal.
TEST_P(JournalRewindProperty, OpeningAtOnceLeavesWhatTheStepwiseOpenLeaves) {
  const testing_support::TestSeed seed(GetParam());
  struct Run {
    std::vector<EngineSnapshot> states;
    std::vector<std::vector<OpenElementEntry>> slots;  // every stack slot, now and then
    std::vector<JournalPosition> positions;
    std::vector<std::uint8_t> journal;
  };
  auto run = [&](bool atOnce) {
    Settings.OpenElementsAtOnce = atOnce;
    Run out;
    Open(RewindDtd());
    JournalDriver driver(seed, Openable(Id("x"), Id("l1")));
    std::vector<JournalPosition> marks = {GetJournalPosition()};
    for (int step = 0; step < 40000; ++step) {
      const std::uint32_t r = static_cast<std::uint32_t>(driver.Random()() % 100);
      if (r < 2) {
        marks.push_back(GetJournalPosition());
      } else if (r < 3 && marks.size() > 1) {
        // Mostly to a recent mark.
        const std::size_t i = marks.size() - 1 - driver.Random()() % std::min<std::size_t>(3, marks.size() - 1);
        EXPECT_TRUE(RewindJournal(marks[i]));
        DiscardJournalRedo();
        marks.resize(i + 1);
      } else {
        driver.Step();
      }
      out.positions.push_back(GetJournalPosition());
      if (step % 20 == 0) out.states.push_back(EngineSnapshot::Take());
      if (step % 100 == 0) out.slots.emplace_back(E().Stack, E().Stack + kStackEntries);
    }
    EXPECT_FALSE(E().EngineFailed);
    out.journal = JournalBytes();
    Settings.OpenElementsAtOnce = true;
    return out;
  };
  const Run stepwise = run(false);
  const Run atOnce = run(true);
  ASSERT_EQ(stepwise.positions, atOnce.positions);
  ASSERT_EQ(stepwise.states.size(), atOnce.states.size());
  for (std::size_t i = 0; i < stepwise.states.size(); ++i)
    ASSERT_TRUE(stepwise.states[i] == atOnce.states[i])
        << "step " << i * 20 << ": " << DescribeDifferences(stepwise.states[i], atOnce.states[i]);
  auto same = [](const BitSetHandle& a, const BitSetHandle& b) {
    return a.Size == b.Size && a.Pool == b.Pool && a.Offset == b.Offset;
  };
  ASSERT_EQ(stepwise.slots.size(), atOnce.slots.size());
  for (std::size_t i = 0; i < stepwise.slots.size(); ++i) {
    for (int k = 0; k < kStackEntries; ++k) {
      const OpenElementEntry& a = stepwise.slots[i][k];
      const OpenElementEntry& b = atOnce.slots[i][k];
      ASSERT_TRUE(a.Element == b.Element && a.Flags == b.Flags && a.State == b.State && a.TokenIndex == b.TokenIndex &&
                  same(a.TokenSet, b.TokenSet) && same(a.OccurrenceSet, b.OccurrenceSet) &&
                  a.TagNumber == b.TagNumber && a.SavedIndex == b.SavedIndex)
          << "step " << i * 100 << ", slot " << k;
    }
  }
  EXPECT_EQ(stepwise.journal, atOnce.journal);
  // The journal spilled on the way, so pushes made room in both.
  EXPECT_GT(*std::max_element(stepwise.positions.begin(), stepwise.positions.end()), 2u * 16384);
}

// The rewind that drops what it undoes leaves what the plain rewind followed
// by the discard leaves: the same random operations, floors and rewinds, run
// once with each, give after every rewind the same result, position and
// floor, the same state, the same stack slots above the top and the same
// journal below the position, and an empty redo side. Floors held for long
// runs make the plain rewind's redo side spill and the undo side drop and
// spill beneath it; far rewinds bring spilled blocks back.
TEST_P(JournalRewindProperty, RewindAndDiscardInOneStepLeavesWhatTheTwoStepsLeave) {
  const testing_support::TestSeed seed(GetParam());
  struct AfterRewind {
    bool result;
    JournalPosition position, floor, base;
    std::uint64_t redo;
    EngineSnapshot state;
    std::vector<OpenElementEntry> slots;
    std::vector<std::uint8_t> below;  // the journal's last bytes, up to 4096, from `from`
    JournalPosition from;
    JournalPosition distance;     // bytes undone
    std::uint32_t spilledBefore;  // blocks of the undo side spilled before the rewind
    std::uint32_t redoSpilled;    // blocks of the redo side spilled before the discard
  };
  auto run = [&](bool oneStep) {
    std::vector<AfterRewind> out;
    Open(RewindDtd());
    JournalDriver driver(seed, Openable(Id("x"), Id("l1")));
    std::vector<JournalPosition> marks = {GetJournalPosition()};
    auto rewind = [&](JournalPosition mark) {
      AfterRewind after{};
      const JournalPosition before = GetJournalPosition();
      after.spilledBefore = CurrentStreamBuffer()->LowSpill.Count;
      if (oneStep) {
        after.result = RewindAndDiscardJournal(mark);
      } else {
        after.result = RewindJournal(mark);
        after.redoSpilled = CurrentStreamBuffer()->HighSpillCount;
        DiscardJournalRedo();
      }
      after.distance = before - GetJournalPosition();
      while (marks.size() > 1 && marks.back() > GetJournalPosition()) marks.pop_back();
      const StreamBuffer& b = *CurrentStreamBuffer();
      after.position = GetJournalPosition();
      after.floor = b.LowFloor;
      after.base = LowStackBase(b);
      after.redo = HighStackLength(b);
      after.state = EngineSnapshot::Take();
      after.slots.assign(E().Stack, E().Stack + kStackEntries);
      after.from =
          std::max<JournalPosition>(after.base, after.position - std::min<JournalPosition>(after.position, 4096));
      after.below = JournalBytes(after.from - after.base);
      out.push_back(std::move(after));
    };
    auto rewindTo = [&](std::size_t i) { rewind(marks[i]); };
    for (int step = 0; step < 120000 && !HasFailure(); ++step) {
      const bool held = step % 40000 >= 20000;  // the floor stands at a table's mark
      if (step % 40000 == 20000) {
        marks.push_back(GetJournalPosition());
        marks.erase(marks.begin(), marks.end() - 1);
        SetJournalFloor(marks.front());
      }
      const std::uint32_t r = static_cast<std::uint32_t>(driver.Random()() % 1000);
      if (r < 8) {
        marks.push_back(GetJournalPosition());
        if (!held && marks.size() > 6) {
          marks.erase(marks.begin());
          SetJournalFloor(marks.front());
        }
      } else if (r < 12 && marks.size() > 1) {
        rewindTo(marks.size() - 1 - std::min<std::size_t>(driver.Random()() % 3, marks.size() - 2));
      } else if (r < 13) {
        rewindTo(marks.size() - 1);  // a mark at the position, or the last one
      } else if (r < 14) {
        // A mark above the position, or inside the last record: the rewind
        // fails, having changed nothing or undone that record whole.
        const JournalPosition position = GetJournalPosition();
        const JournalPosition mark = position + 1 - driver.Random()() % 4;
        if (mark >= marks.back()) rewind(mark);
      } else {
        driver.Step();
      }
      if (step % 40000 == 39999) rewindTo(0);  // the table ends
      EXPECT_FALSE(E().EngineFailed);
    }
    return out;
  };
  const std::vector<AfterRewind> twoSteps = run(false);
  const std::vector<AfterRewind> oneStep = run(true);
  ASSERT_EQ(twoSteps.size(), oneStep.size());
  auto same = [](const BitSetHandle& a, const BitSetHandle& b) {
    return a.Size == b.Size && a.Pool == b.Pool && a.Offset == b.Offset;
  };
  JournalPosition longest = 0;
  std::uint32_t mostSpilled = 0, mostRedoSpilled = 0;
  for (std::size_t i = 0; i < twoSteps.size(); ++i) {
    const AfterRewind& a = twoSteps[i];
    const AfterRewind& b = oneStep[i];
    SCOPED_TRACE("rewind " + std::to_string(i));
    ASSERT_EQ(a.result, b.result);
    ASSERT_EQ(a.position, b.position);
    ASSERT_EQ(a.floor, b.floor);
    ASSERT_EQ(a.redo, 0u);
    ASSERT_EQ(b.redo, 0u);
    ASSERT_TRUE(a.state == b.state) << DescribeDifferences(a.state, b.state);
    for (int k = 0; k < kStackEntries; ++k) {
      const OpenElementEntry& x = a.slots[k];
      const OpenElementEntry& y = b.slots[k];
      ASSERT_TRUE(x.Element == y.Element && x.Flags == y.Flags && x.State == y.State && x.TokenIndex == y.TokenIndex &&
                  same(x.TokenSet, y.TokenSet) && same(x.OccurrenceSet, y.OccurrenceSet) &&
                  x.TagNumber == y.TagNumber && x.SavedIndex == y.SavedIndex)
          << "slot " << k;
    }
    // The plain rewind's redo pushes may drop more below the floor: the
    // bytes both still hold are the same.
    const JournalPosition from = std::max(a.from, b.from);
    ASSERT_TRUE(
        std::equal(a.below.begin() + (from - a.from), a.below.end(), b.below.begin() + (from - b.from), b.below.end()));
    longest = std::max(longest, a.distance);
    mostSpilled = std::max(mostSpilled, a.spilledBefore);
    mostRedoSpilled = std::max(mostRedoSpilled, a.redoSpilled);
  }
  // Long rewinds brought spilled blocks back, and spilled the plain
  // rewind's redo side.
  EXPECT_GT(twoSteps.size(), 100u);
  EXPECT_GT(longest, 2u * 16384);
  EXPECT_GT(mostSpilled, 4u);
  EXPECT_GT(mostRedoSpilled, 0u);
  EXPECT_TRUE(std::any_of(twoSteps.begin(), twoSteps.end(), [](const AfterRewind& a) { return !a.result; }));
}

// Everything of the engine that taking a checkpoint must leave as it was:
// the whole session record but for the pools' addresses, the pools' bytes,
// and the journal.
struct WholeEngine {
  std::vector<std::uint8_t> record;  // the session record, field by field
  std::vector<std::uint8_t> pools;
  std::vector<std::uint8_t> journal;
  JournalPosition position, floor;
  std::uint64_t redo;
  bool operator==(const WholeEngine&) const = default;

  template <class T>
  void Add(const T& value) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    record.insert(record.end(), bytes, bytes + sizeof value);
  }
  static WholeEngine Take(const std::vector<std::uint8_t>& journal) {
    const ConversionSession& e = *Session;
    WholeEngine w;
    for (const OpenElementEntry& entry : e.Stack) {
      w.Add(entry.Element), w.Add(entry.Flags), w.Add(entry.State), w.Add(entry.TokenIndex);
      for (const BitSetHandle* h : {&entry.TokenSet, &entry.OccurrenceSet})
        w.Add(h->Size), w.Add(h->Pool), w.Add(h->Offset);
      w.Add(entry.TagNumber), w.Add(entry.SavedIndex);
    }
    w.Add(e.Top), w.Add(e.Depth), w.Add(e.Level), w.Add(e.PendingToken), w.Add(e.StateBits);
    w.Add(e.ImpliedCount), w.Add(e.TagCount), w.Add(e.OverflowTag), w.Add(e.JournalMark), w.Add(e.DataSeen);
    w.Add(e.EngineFailed), w.Add(e.ChangedLowWater), w.Add(ContentTokenWord(e.CurrentToken));
    w.Add(e.TopRecord->TokenCount), w.Add(e.TopRecord->FirstToken), w.Add(e.TopRecord->Flags);
    for (int i = 0; i < kPoolCount; ++i)
      for (const std::uint8_t* pool : {e.TokenPools[i], e.OccurrencePools[i]})
        if (pool) w.pools.insert(w.pools.end(), pool, pool + kPoolBytes);
    w.journal = journal;
    w.position = GetJournalPosition();
    w.floor = CurrentStreamBuffer()->LowFloor;
    w.redo = HighStackLength(*CurrentStreamBuffer());
    return w;
  }
};

// A checkpoint brings back what a rewind to its position brings back, and
// taking it changes nothing. The same random operations run twice, in steps
// as the instance scanner takes them, with tables among them: a table starts
// in a step, is read to its end, read a second time from its start, and now
// and then given up in that second reading. Once the table is taken back to
// its start by a rewind, the floor held at the table's mark all along; once
// by a checkpoint taken at a random step of the table (its first, or one
// after its records have spilled, or none before the table ends, which is
// then rewound), the floor following the steps from then on (so the journal
// drops the table's records). Inside the steps, rewinds go back within the
// step, as the engine's own do. Both runs give the same
// state after every step, each restore leaves the journal at the table's
// mark, and the output stage is never told that less of the stack changed
// than a rewind would have told it.
//
// Positions are not compared: the stack slots above the top, which no
// state includes, differ after a restore, and the record of an ignored end
// tag copies the slot just above the top (undoing it writes the slot back
// as it was), so the two journals may grow by different lengths.
TEST_P(JournalRewindProperty, ACheckpointBringsBackWhatARewindBringsBack) {
  const testing_support::TestSeed seed(GetParam());
  struct AfterStep {
    EngineSnapshot state;
    OpenElementEntry top;  // its sets' places too
    std::int16_t changedLowWater;
  };
  struct Run {
    std::vector<AfterStep> steps;
    int restores = 0, takes = 0;
    JournalPosition longestTable = 0;
    std::uint32_t mostSpilledAtTake = 0;
  };
  auto run = [&](bool checkpoints) {
    Run out;
    Open(RewindDtd());
    JournalDriver driver(seed, Openable(Id("x"), Id("l1")));
    enum { Outside, Measuring, Writing } pass = Outside;
    JournalPosition tableMark = 0;
    bool kept = false;
    int takeIn = 0;     // steps of the table before the checkpoint is taken
    int passSteps = 0;  // steps left in the pass; most tables are short, some long
    auto passLength = [&] {
      const std::uint32_t r = static_cast<std::uint32_t>(driver.Random()());
      return r % 4 == 0 ? 3000 + int(r / 4 % 3000) : 20 + int(r / 4 % 300);
    };
    for (int step = 0; step < 40000 && !HasFailure(); ++step) {
      const JournalPosition stepMark = GetJournalPosition();
      SetJournalFloor(pass == Outside || kept ? stepMark : std::min(stepMark, tableMark));
      const std::uint32_t r = static_cast<std::uint32_t>(driver.Random()() % 1000);
      // The step's operations, and now and then a rewind within it.
      std::vector<JournalPosition> marks = {stepMark};
      for (int k = 1 + int(driver.Random()() % 6); k > 0; --k) {
        if (driver.Random()() % 8 == 0) marks.push_back(GetJournalPosition());
        driver.Step();
      }
      if (driver.Random()() % 10 == 0) {
        EXPECT_TRUE(RewindAndDiscardJournal(marks[driver.Random()() % marks.size()]));
      }
      const bool starts = pass == Outside && r < 20;
      if (starts) {
        // The step read a table's start tag.
        tableMark = stepMark;
        pass = Measuring;
        passSteps = passLength();
        takeIn = int(driver.Random()() % std::uint32_t(2 * passSteps + 1));
      }
      if (pass != Outside && takeIn-- == 0 && checkpoints) {
        const WholeEngine before = WholeEngine::Take(JournalBytes());
        out.mostSpilledAtTake = std::max(out.mostSpilledAtTake, CurrentStreamBuffer()->LowSpill.Count);
        kept = TakeEngineCheckpoint(tableMark);
        EXPECT_TRUE(kept);
        EXPECT_TRUE(WholeEngine::Take(JournalBytes()) == before) << "taking a checkpoint changed the engine";
        ++out.takes;
      }
      if (!starts && pass != Outside && (--passSteps == 0 || (pass == Writing && r < 2))) {
        // The table's end, or in its second reading now and then a refusal
        // that gives the table up.
        out.longestTable = std::max(out.longestTable, GetJournalPosition() - tableMark);
        const bool back = pass == Measuring || passSteps != 0;
        passSteps = passLength();
        if (back) {
          EXPECT_TRUE(kept ? RestoreEngineCheckpoint() : RewindAndDiscardJournal(tableMark));
          EXPECT_EQ(GetJournalPosition(), tableMark);
          EXPECT_EQ(HighStackLength(*CurrentStreamBuffer()), 0u);
          out.restores += kept;
        }
        pass = pass == Measuring ? Writing : Outside;
        if (pass == Outside) {
          DropEngineCheckpoint();
          kept = false;
        }
      }
      const ConversionSession& e = *Session;
      out.steps.push_back({EngineSnapshot::Take(), e.Stack[e.Depth], e.ChangedLowWater});
      EXPECT_FALSE(e.EngineFailed);
    }
    DropEngineCheckpoint();
    return out;
  };
  const Run rewinds = run(false);
  const Run checkpoints = run(true);
  ASSERT_EQ(rewinds.steps.size(), checkpoints.steps.size());
  auto same = [](const BitSetHandle& a, const BitSetHandle& b) {
    return a.Size == b.Size && a.Pool == b.Pool && a.Offset == b.Offset;
  };
  for (std::size_t i = 0; i < rewinds.steps.size(); ++i) {
    const AfterStep& a = rewinds.steps[i];
    const AfterStep& b = checkpoints.steps[i];
    ASSERT_TRUE(a.state == b.state) << "after step " << i << ":\n" << DescribeDifferences(a.state, b.state);
    // The any element's occurrence handle is a copy of its parent's, which
    // nothing reads and a rewind of its pop leaves empty.
    ASSERT_TRUE(same(a.top.TokenSet, b.top.TokenSet) &&
                (a.top.Element == kAnyElement || same(a.top.OccurrenceSet, b.top.OccurrenceSet)))
        << "after step " << i;
    ASSERT_LE(b.changedLowWater, a.changedLowWater) << "after step " << i;
  }
  // Tables were read, some long enough to spill while the floor held, and
  // some checkpoints were taken through spilled blocks.
  EXPECT_GT(checkpoints.takes, 10);
  EXPECT_GT(checkpoints.restores, 10);
  EXPECT_GT(rewinds.longestTable, 3u * 16384);
  EXPECT_GT(checkpoints.mostSpilledAtTake, 1u);
}

TEST_F(JournalRewindTest, MisaimedRewindsChangeNothing) {
  Open(RewindDtd());
  ASSERT_TRUE(OpenElement(Id("x")));
  ASSERT_TRUE(OpenElement(Id("a")));
  EngineSnapshot before = EngineSnapshot::Take();
  JournalPosition position = GetJournalPosition();
  EXPECT_FALSE(RewindJournal(position + 1));  // a mark above the position
  EXPECT_EQ(GetJournalPosition(), position);
  EXPECT_TRUE(EngineSnapshot::Take() == before);

  // A mark inside a record: the record is undone whole and the rewind ends
  // below the mark.
  EXPECT_FALSE(RewindJournal(position - 2));
  EXPECT_EQ(GetJournalPosition(), position - 5);  // the start record of a
  DiscardJournalRedo();

  // A byte that is no record code stops the rewind there.
  ASSERT_TRUE(PushLowByte(0x10));
  EXPECT_FALSE(RewindJournal(0));
  EXPECT_EQ(GetJournalPosition(), position - 5);
  DiscardJournalRedo();
}

TEST_F(JournalRewindTest, FailedJournalRefusesToRewind) {
  Open(RewindDtd());
  ASSERT_TRUE(OpenElement(Id("x")));
  JournalPosition mark = GetJournalPosition();
  ASSERT_TRUE(OpenElement(Id("a")));
  CurrentStreamBuffer()->Failed = true;
  EngineSnapshot before = EngineSnapshot::Take();
  EXPECT_FALSE(RewindJournal(mark));
  EXPECT_TRUE(EngineSnapshot::Take() == before);
  // A write to a failed journal fails the engine.
  JournalDataBoundary();
  EXPECT_TRUE(E().EngineFailed);
}

}  // namespace

}  // namespace sg2prs

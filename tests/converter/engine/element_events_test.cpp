// The element engine's events beyond the decision table: declared character
// content, ignored events, a long run in ANY, the depth limit, the rewind
// property over random events, and a fuzz of ids and event kinds.

#include "converter/engine/element_events.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "converter/engine/element_ids.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/engine_state.h"
#include "converter/engine/journal.h"
#include "converter/lgc/lgc_views.h"
#include "tests/converter/engine/element_trace.h"
#include "tests/converter/engine/engine_snapshot.h"
#include "tests/support/test_seed.h"

namespace sg2prs {
namespace {

// Returns the global session, through which every check in this file reads engine state; an
// EngineRun must have opened it first.
ConversionSession& E() { return *Session; }
// Entry Depth of the stack is the top; entry 0 is the document level, as CheckInvariants asserts.
std::uint16_t TopElement() { return E().Stack[E().Depth].Element; }

// Discarding the redo side right after the rewind means the next event starts from the mark's
// state; a failed rewind returns from this helper with a fatal failure.
void RewindTo(JournalPosition mark) {
  ASSERT_TRUE(RewindJournal(mark));
  DiscardJournalRedo();
}

// Pairs a declared-content keyword with the pseudo element the engine puts on top once data
// arrives inside such an element, as checked after run.Data().
struct CharacterContent {
  const char* keyword;
  std::uint16_t pseudo;
};

TEST(DeclaredCharacterContent, StartTagsInsideAreNotMarkup) {
  for (CharacterContent c :
       {CharacterContent{"CDATA", kCharacterContentA}, CharacterContent{"RCDATA", kCharacterContentB}}) {
    SCOPED_TRACE(c.keyword);
    EngineRun run({"d - - (s | p)*", std::string("s - - ") + c.keyword, "p - - (#PCDATA)"});
    ASSERT_TRUE(run.Opened());
    run.Feed("<d><s>");
    EXPECT_TRUE(InDeclaredCharacterContent());
    // A start tag before the data (the scanner reads it as data) changes nothing.
    EngineSnapshot before = EngineSnapshot::Take();
    run.Start(run.Id("p"));
    EngineSnapshot after = EngineSnapshot::Take();
    // TagCount and DataSeenBit are excluded from the comparison, since the ignored start may still
    // move them; every other field must stay as it was.
    after.TagCount = before.TagCount;
    after.DataSeenBit = before.DataSeenBit;
    EXPECT_EQ(DescribeDifferences(before, after), "");

    run.Data();
    // Even with the pseudo element on top, a start tag is still ignored and declared content is
    // still in force.
    EXPECT_EQ(TopElement(), c.pseudo);
    EXPECT_TRUE(InDeclaredCharacterContent());
    before = EngineSnapshot::Take();
    run.Start(run.Id("p"));
    after = EngineSnapshot::Take();
    after.TagCount = before.TagCount;
    after.DataSeenBit = before.DataSeenBit;
    EXPECT_EQ(DescribeDifferences(before, after), "");

    // Ending s leaves declared content; data inside p then puts kPcdataElement on top instead of a
    // declared-content pseudo element.
    run.Feed("</s>");
    EXPECT_FALSE(InDeclaredCharacterContent());
    run.Feed("<p>\"x\"");
    EXPECT_EQ(TopElement(), kPcdataElement);
    EXPECT_FALSE(InDeclaredCharacterContent());
    // Id 0 ends the document level, which closes d; its end and p's end are inferred, so both
    // carry '*' in the trace.
    run.End(0);
    EXPECT_EQ(run.Trace(), "(d (s )s (p )p* )d*");
  }
}

// TagCount advances during these events, yet after the rewind it must equal the mark's value along
// with the rest of the state.
TEST(IgnoredEvents, SpecialIdsLeaveTagCountAsAtTheMark) {
  EngineRun run({"x - - (a, (b|c)*, d?)"}, "<x><a>");
  ASSERT_TRUE(run.Opened());
  const JournalPosition mark = GetJournalPosition();
  const EngineSnapshot atMark = EngineSnapshot::Take();
  run.End(kPcdataElement);
  run.End(40000);
  run.Start(kCharacterContentA);
  run.Start(kNoPendingToken);
  run.Feed("\"t\"<c>");
  RewindTo(mark);
  EXPECT_EQ(DescribeDifferences(atMark, EngineSnapshot::Take()), "");
}

// Each ignored start is rewound on its own and must restore the state; afterwards ids 0,
// kAnyElement and an end of d, which is not open, run without a rewind, and only TagCount may
// differ.
TEST(IgnoredEvents, IgnoredTagsWriteOnlyANoOpRecord) {
  EngineRun run({"x - - (a, (b|c)*, d?)"}, "<x><a>");
  ASSERT_TRUE(run.Opened());
  const EngineSnapshot before = EngineSnapshot::Take();
  const std::uint16_t ignored[] = {0, 1, 2, kUndeclaredElement, kNoPendingToken, kCharacterContentB, 40000};
  for (std::uint16_t id : ignored) {
    SCOPED_TRACE(id);
    const JournalPosition mark = GetJournalPosition();
    run.Start(id);
    RewindTo(mark);
    EXPECT_EQ(DescribeDifferences(before, EngineSnapshot::Take()), "");
  }
  run.Start(0);
  run.Start(kAnyElement);
  run.End(run.Id("d"));
  EngineSnapshot after = EngineSnapshot::Take();
  after.TagCount = before.TagCount;
  EXPECT_EQ(DescribeDifferences(before, after), "");
}

TEST(DeclaredAny, TwentyChildrenMixedWithData) {
  std::string instance = "<x>";
  std::string expected = "(x";
  // Child i is b when i is a multiple of 3 and a otherwise; for i = 0 the instance gains "t"<b>"u"
  // and the trace gains (b )b*, because the next data or tag ends that child.
  for (int i = 0; i < 20; ++i) {
    const char* name = i % 3 ? "a" : "b";
    instance += std::string("\"t\"<") + name + ">\"u\"";
    expected += std::string(" (") + name + " )" + name + "*";
  }
  instance += "</x>";
  expected += " )x";
  // The end of x is named by </x>, so ")x" carries no '*'.
  EXPECT_EQ(TraceInstance({"x - - ANY", "(a|b) - O (#PCDATA)"}, instance), expected);
}

TEST(DepthLimit, AnOpenAtDepth500EndsTheTagAndEventsWaitForARewind) {
  EngineRun run({"a - O (a?)"});
  ASSERT_TRUE(run.Opened());
  const std::uint16_t a = run.Id("a");
  // Since a's content is a?, each start nests one level, and after kMaxDepth starts the depth
  // equals the limit.
  for (int i = 0; i < kMaxDepth; ++i) run.Start(a);
  ASSERT_EQ(E().Depth, kMaxDepth);
  EXPECT_FALSE(E().StateBits & kStateOverflow);
  const JournalPosition mark = GetJournalPosition();
  const EngineSnapshot atMark = EngineSnapshot::Take();

  // One more start goes past the limit. The engine sets the overflow bit, leaves the depth
  // unchanged, finishes within 1100 start-tag rounds and does not ask to decide again.
  run.Start(a);
  EXPECT_LT(StartTagRoundsOfLastEvent(), 1100u);
  EXPECT_EQ(E().Depth, kMaxDepth);
  EXPECT_TRUE(E().StateBits & kStateOverflow);
  EXPECT_FALSE(E().StateBits & kStateDecideAgain);
  run.End(a);
  run.Data();
  run.End(0);
  EXPECT_EQ(E().Depth, kMaxDepth) << "events are ignored in the overflow state";

  // The mark was taken before the overflow, so rewinding to it clears the overflow bit, and the
  // next end pops one level normally.
  RewindTo(mark);
  EXPECT_EQ(DescribeDifferences(atMark, EngineSnapshot::Take()), "");
  run.End(a);
  EXPECT_FALSE(E().StateBits & kStateOverflow);
  EXPECT_EQ(E().Depth, kMaxDepth - 1);
}

TEST(DepthLimit, AnImpliedOpenAtDepth500Fails) {
  EngineRun run({"d - - (a)", "a - O (b)", "b O O (a?)"});
  ASSERT_TRUE(run.Opened());
  const std::uint16_t a = run.Id("a");
  while (E().Depth < kMaxDepth && !(E().StateBits & kStateOverflow)) run.Start(a);
  ASSERT_EQ(E().Depth, kMaxDepth);
  ASSERT_EQ(TopElement(), a);
  run.Start(a);  // b is implied at 500; a cannot open above it
  EXPECT_TRUE(E().StateBits & kStateOverflow);
  EXPECT_EQ(E().Depth, kMaxDepth);
  EXPECT_FALSE(E().StateBits & kStateDecideAgain);
}

// DTDs of the decision table's rows, and one that reaches decision 5.
const std::vector<std::vector<std::string>> kDtds = {
    {"t - - (tbl)", "tbl - - (tbody)+", "tbody O O (tr)+", "tr - O (td)+"},
    {"x - - (a, (b|c)*, d?)"},
    {"y - - (t & u? & v+)"},
    {"d - - (s)", "s O O (br, p)", "br - O EMPTY"},
    {"x - - (a, b)+"},
    {"sect - - (title, para+) +(idx)", "para - O (#PCDATA|idx)*", "idx - - (#PCDATA)"},
    {"x - - (a, b) +(pb)", "(a|b) - - (#PCDATA)", "pb - O EMPTY"},
    {"sect - - (para+) +(idx)", "para - O (#PCDATA|idx)*", "idx - O (prim) -(idx)"},
    {"h O O (head, body)", "head O O (title & base?) +(meta)", "(title|body) - - (#PCDATA)", "(base|meta) - O EMPTY"},
    {"p - - (x, n)", "x - O (#PCDATA|a)* -(n)", "(a|n) - - (#PCDATA)"},
    {"p - - (x, n)", "x - - (a, b) -(n)", "(a|b|n) - - (#PCDATA)"},
    {"d - - (s | p | q)*", "s - - CDATA", "p - - RCDATA", "q - - ANY +(n)", "n - O EMPTY"},
};

// Covers the ids from Lgc->FirstRealElement up to but not including LgcElementCount(). It reads
// the currently loaded file, so it must be called after the run for that DTD has opened.
std::vector<std::uint16_t> RealIds() {
  std::vector<std::uint16_t> ids;
  for (std::uint32_t id = Lgc->FirstRealElement; id < LgcElementCount(); ++id) ids.push_back(std::uint16_t(id));
  return ids;
}

// Uses kind values 0–4 for a start (half the events), 5–6 for an end of id, 7–8 for data, and 9
// for an end that names id three times in four and the document level (0) otherwise. The id is
// drawn before the branch, so every event consumes the same draws whatever its kind.
void RandomEvent(EngineRun& run, std::mt19937& random, const std::vector<std::uint16_t>& ids) {
  const int kind = int(random() % 10);
  const std::uint16_t id = ids[random() % ids.size()];
  if (kind < 5)
    run.Start(id);
  else if (kind < 7)
    run.End(id);
  else if (kind < 9)
    run.Data();
  else
    run.End(random() % 4 ? id : 0);
}

// Each DTD gets 8 runs of 20 rounds. A round applies 0–7 events, takes a mark and snapshot,
// applies 1–12 more events, then rewinds; the state must match the snapshot exactly.
TEST(RewindProperty, RandomEventsRewoundToARandomBoundaryGiveTheStateBack) {
  const testing_support::TestSeed seed(5);
  for (std::size_t d = 0; d < kDtds.size(); ++d) {
    for (std::uint32_t run_ = 0; run_ < 8; ++run_) {
      // Gives every DTD and run its own stream; if the seed is 5, DTD 2 and run 3 seed with 5*7919
      // + 2*131 + 3 = 39860.
      std::mt19937 random(seed * 7919 + std::uint32_t(d) * 131 + run_);
      SCOPED_TRACE("dtd " + std::to_string(d) + " seed " + std::to_string(seed) + " run " + std::to_string(run_));
      EngineRun run(kDtds[d]);
      ASSERT_TRUE(run.Opened());
      const std::vector<std::uint16_t> ids = RealIds();
      for (int round = 0; round < 20; ++round) {
        for (int i = int(random() % 8); i > 0; --i) RandomEvent(run, random, ids);
        const JournalPosition mark = GetJournalPosition();
        const EngineSnapshot atMark = EngineSnapshot::Take();
        for (int i = 1 + int(random() % 12); i > 0; --i) RandomEvent(run, random, ids);
        RewindTo(mark);
        const std::string differences = DescribeDifferences(atMark, EngineSnapshot::Take());
        // The failure message includes the trace, so the failing event sequence can be read back.
        ASSERT_EQ(differences, "") << "round " << round << ", trace " << run.Trace();
      }
    }
  }
}

// Checks these facts after every fuzz event. The depth lies within [0, kMaxDepth], and entry 0 is
// the document level. Level is the highest entry at or below Depth that holds a real or any
// element, or 0 if none does. Each non-special entry's token index is below its record's token
// count, and the last event took fewer than 1100 start-tag rounds.
void CheckInvariants(const std::string& where) {
  ConversionSession& e = E();
  ASSERT_GE(e.Depth, 0) << where;
  ASSERT_LE(e.Depth, kMaxDepth) << where;
  ASSERT_EQ(e.Stack[0].Element, kDocumentElement) << where;
  int level = e.Depth;
  while (level > 0 && !(e.Stack[level].Element == kAnyElement || IsRealElementId(e.Stack[level].Element))) --level;
  ASSERT_EQ(e.Level, level) << where;
  for (int i = 0; i <= e.Depth; ++i) {
    const std::uint16_t element = e.Stack[i].Element;
    if (IsSpecialElementId(element)) continue;
    const LgcElementRecord* record = LgcElement(element);
    ASSERT_NE(record, nullptr) << where;
    // The max with 1 allows index 0 for an element whose content has no tokens.
    ASSERT_LT(e.Stack[i].TokenIndex, std::max<int>(record->TokenCount, 1)) << where << " entry " << i;
  }
  ASSERT_LT(StartTagRoundsOfLastEvent(), 1100u) << where;
}

// Adds malformed ids to the real ones, including the first id past the file's elements. Per DTD it
// runs 3000 events with kind weights out of 20: 9 starts, 5 ends, 4 data, 1 mark and 1 rewind to a
// random saved mark.
TEST(Fuzz, RandomIdsAndEventKindsKeepTheStackSound) {
  const testing_support::TestSeed seed(11);
  for (std::size_t d = 0; d < kDtds.size(); ++d) {
    std::mt19937 random(seed * 104729 + std::uint32_t(d));
    EngineRun run(kDtds[d]);
    ASSERT_TRUE(run.Opened());
    std::vector<std::uint16_t> ids = RealIds();
    const std::uint16_t odd[] = {
        0,     1,    2, kUndeclaredElement, kPcdataElement, kCharacterContentA, std::uint16_t(LgcElementCount()),
        40000, 65535};
    ids.insert(ids.end(), std::begin(odd), std::end(odd));
    std::vector<JournalPosition> marks;
    for (int i = 0; i < 3000; ++i) {
      const int kind = int(random() % 20);
      const std::uint16_t id = ids[random() % ids.size()];
      if (kind < 9)
        run.Start(id);
      else if (kind < 14)
        run.End(id);
      else if (kind < 18)
        run.Data();
      else if (kind == 18)
        marks.push_back(GetJournalPosition());
      else if (!marks.empty())
        RewindTo(marks[random() % marks.size()]), marks.clear();
      CheckInvariants("dtd " + std::to_string(d) + " seed " + std::to_string(seed) + " event " + std::to_string(i));
      // An ASSERT inside CheckInvariants only returns from that helper, so the test stops here on
      // its fatal failure.
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace sg2prs

// The start-tag decision's indexes of the compiled DTD must answer what a
// scan of the file answers: on random declarations (choice groups with
// repeated names, nested groups, character content, inclusions and
// exclusions), every group's scan against a walk over its tokens, the
// listed ids against the lists themselves, and the names of models without
// nested groups against their tokens; and the elements it says the engine
// may imply against those that random events have it imply.

#include "converter/engine/model_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "converter/engine/element_events.h"
#include "converter/engine/engine_state.h"
#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"
#include "platform/heap.h"
#include "platform/test_hooks.h"
#include "tests/converter/engine/element_trace.h"
#include "tests/converter/engine/engine_fixture.h"
#include "tests/support/test_seed.h"

namespace sg2prs {
namespace {

std::vector<std::string> RandomDeclarations(std::mt19937& random) {
  auto pick = [&](int n) { return int(random() % std::uint32_t(n)); };
  const int names = 3 + pick(5);
  auto name = [&] { return "e" + std::to_string(pick(names)); };
  std::vector<std::string> lines;
  for (int i = 0; i < names; ++i) {
    std::string model = pick(2) ? "(#PCDATA" : "(" + name();
    for (int m = pick(12); m > 0; --m) {
      const int kind = pick(8);
      model += kind == 0   ? "|(" + name() + "," + name() + ")"
               : kind == 1 ? "|(" + name() + "|" + name() + ")"
                           : "|" + name();
    }
    std::string line = "e" + std::to_string(i) + " - - " + model + ")*";
    if (pick(3) == 0) line += " -(" + name() + ")";
    if (pick(3) == 0) line += " +(" + name() + ")";
    lines.push_back(line);
  }
  return lines;
}

bool IsStop(std::uint16_t element) {
  return IsInternalElement(element) || element == kCharacterContentA || element == kCharacterContentB;
}

TEST(ModelIndex, AnswersWhatTheFileSays) {
  int groups = 0;
  const testing_support::TestSeed seed(0);
  for (std::uint32_t d = 0; d < 200; ++d) {
    std::mt19937 random(seed + d);
    const std::vector<std::string> dtd = RandomDeclarations(random);
    std::string text;
    for (const std::string& line : dtd) text += line + "\n";
    SCOPED_TRACE(text);
    std::unique_ptr<EngineRun> run;
    try {
      run = std::make_unique<EngineRun>(dtd);
    } catch (const std::exception&) {
      continue;  // a model the builder does not take
    }
    ASSERT_TRUE(run->Opened());
    const std::uint16_t count = LgcElementCount();
    for (std::uint16_t id = 0; id < count + 3; ++id) {
      bool included = id >= count;
      bool excluded = id >= count;
      for (std::uint16_t element = 0; element < count; ++element) {
        for (std::uint16_t x : ElementInclusions(element)) included = included || x == id;
        for (std::uint16_t x : ElementExclusions(element)) excluded = excluded || x == id;
      }
      ASSERT_EQ(MayBeIncludedOrExcluded(id), included || excluded) << "id " << id;
      ASSERT_EQ(MayBeExcluded(id), excluded) << "id " << id;
    }
    for (std::uint16_t element = 0; element < count + 1; ++element) {
      const auto tokens = ElementTokens(element);
      bool flat = element < count;
      for (const ContentToken& token : tokens) flat = flat && !IsInternalElement(token.Element);
      for (std::uint16_t id = 0; id < count + 3; ++id) {
        bool named = false;
        for (const ContentToken& token : tokens) named = named || token.Element == id;
        ASSERT_EQ(FlatModelLacks(element, id), flat && id < count && !named) << "element " << element << " id " << id;
      }
      if (element == count) continue;
      const GroupScan* scan = GroupScanOf(element);
      ASSERT_EQ(scan != nullptr, !tokens.empty()) << "element " << element;
      if (!scan) continue;
      ++groups;
      std::vector<std::uint16_t> ids = {kCharacterContentA, kPcdataElement};
      for (const ContentToken& token : tokens) ids.push_back(token.Element);
      for (std::size_t k = 0; k < tokens.size(); ++k) {
        std::size_t stop = k;
        while (stop + 1 < tokens.size() && !IsStop(tokens[stop].Element)) ++stop;
        ASSERT_EQ(scan->NextStop(std::uint8_t(k)), stop) << "element " << element << " token " << k;
        for (std::uint16_t id : ids) {
          std::size_t at = k;
          while (at < tokens.size() && tokens[at].Element != id) ++at;
          ASSERT_EQ(scan->FirstAtOrAfter(id, std::uint8_t(k)), at)
              << "element " << element << " token " << k << " id " << id;
        }
      }
    }
  }
  EXPECT_GT(groups, 500);
}

// Every element that the engine opens for a tag or data that do not name it
// is one that the index says it may imply; on the same random declarations
// with sequences beside their choices, and random events.
TEST(ModelIndex, EveryImpliedElementMayBeImplied) {
  int implied = 0, never = 0;
  const testing_support::TestSeed seed(5);
  for (std::uint32_t d = 0; d < 200; ++d) {
    std::mt19937 random(seed + d);
    std::vector<std::string> dtd = RandomDeclarations(random);
    const std::size_t names = dtd.size();
    for (std::size_t i = 0; i < names; i += 2)
      dtd.push_back("s" + std::to_string(i) + " O O (e1, e" + std::to_string(i) + "?, e2)");
    std::unique_ptr<EngineRun> run;
    try {
      run = std::make_unique<EngineRun>(dtd);
    } catch (const std::exception&) {
      continue;
    }
    ASSERT_TRUE(run->Opened());
    for (int event = 0; event < 60; ++event) {
      const std::uint16_t id =
          std::uint16_t(Lgc->FirstRealElement + random() % (LgcElementCount() - Lgc->FirstRealElement));
      if (random() % 3 == 0)
        run->Data();
      else if (random() % 4 == 0)
        run->End(id);
      else
        run->Start(id);
    }
    std::istringstream trace(run->Trace());
    for (std::string item; trace >> item;) {
      if (item[0] != '(' || item.back() != '*' || item == "(#any*") continue;
      ++implied;
      ASSERT_TRUE(MayBeImplied(run->Id(item.substr(1, item.size() - 2)))) << item << " in " << run->Trace();
    }
    for (std::uint16_t element = Lgc->FirstRealElement; element < LgcElementCount(); ++element)
      never += !MayBeImplied(element);
  }
  EXPECT_GT(implied, 500);
  EXPECT_GT(never, 200);
}

using GroupsThatMatchNothing = EngineTest;

// The members decide where the record does not say that a group may be
// empty: with 0x0001 cleared on every nested group, (x*|y*) and the
// sequence around it still match nothing, (x|y) does not, and the walk
// passes the first to imply b.
TEST_F(GroupsThatMatchNothing, TheMembersSayItWhereTheRecordDoesNot) {
  lgcbuild::LgcImage image =
      lgcbuild::Build(lgcbuild::ParseDescription("element t - - (c?, ((x*|y*), z?), (x|y)?, b+)\n"
                                                 "element b O O (r)+\n"
                                                 "element (c|x|y|z|r) - O (#PCDATA)\n"));
  for (const char* group : {"1", "2", "3"}) {
    const std::size_t flags = image.layout.ElementRecord(image.layout.Id(group)) + lgcbuild::element_field::kFlags;
    image.PutU16(flags, std::uint16_t(image.GetU16(flags) & ~0x0001));
  }
  ASSERT_TRUE(OpenOn(image));
  EXPECT_TRUE(GroupMatchesNothing(Id("1")));   // ((x*|y*), z?)
  EXPECT_TRUE(GroupMatchesNothing(Id("2")));   // (x*|y*)
  EXPECT_FALSE(GroupMatchesNothing(Id("3")));  // (x|y)
  EXPECT_FALSE(GroupMatchesNothing(Id("t")));  // no nested group
  HandleTagEvent(Id("t"), 0);
  HandleTagEvent(Id("r"), 0);
  ASSERT_EQ(E().Depth, 3);
  EXPECT_EQ(E().Stack[2].Element, Id("b"));
  EXPECT_EQ(E().Stack[3].Element, Id("r"));
  EXPECT_FALSE(E().EngineFailed);
}

// Groups nested far deeper than any walk goes are marked without a deep
// call stack, inner groups first.
TEST_F(GroupsThatMatchNothing, DeepNestingIsMarkedInnerGroupsFirst) {
  for (const char* inner : {"x*", "x"}) {
    std::string model = inner;
    for (int i = 0; i < 2000; ++i) model = "(" + model + ")";
    Open("element t - - (" + model + ", b)\nelement (b|x) - O (#PCDATA)\n");
    EXPECT_EQ(GroupMatchesNothing(Id("1")), std::string(inner) == "x*");
    EXPECT_EQ(GroupMatchesNothing(Id("2000")), std::string(inner) == "x*");
  }
}

// Without the memory for its table the engine fails, so that the
// conversion ends rather than walk on a guess.
TEST_F(GroupsThatMatchNothing, ARefusedTableFailsTheEngine) {
  Open("element t - - ((x*|y*), b)\nelement (b|x|y) - O (#PCDATA)\n");
  platform::FailAllocations(1, 100);
  GroupMatchesNothing(Id("1"));
  platform::FailAllocations(0);
  EXPECT_TRUE(E().EngineFailed);
}

}  // namespace
}  // namespace sg2prs

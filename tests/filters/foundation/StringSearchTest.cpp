// Find, SpanLength, MatchLength and StripPrefix through a fake matcher and
// metric that count their calls.

#include <gtest/gtest.h>

#include "OwnedString.h"
#include "StringTestSupport.h"

namespace vx {
namespace {

using test::Content;
using test::Native;

// These count the fakes' calls. SetUp resets them before each test, so a test can check how often
// Find and SpanLength call back.
int matchCalls = 0;
int atomCalls = 0;

// Accepts a leading run of 'x', at most two units at a time.
std::uint16_t MatchXs(const Matcher*, const char16_t* text, std::uint16_t length) {
  ++matchCalls;
  std::uint16_t n = 0;
  while (n < length && n < 2 && text[n] == u'x') ++n;
  return n;
}

// Claims far more than the text holds.
std::uint16_t OverReport(const Matcher*, const char16_t*, std::uint16_t) {
  ++matchCalls;
  return 1000;
}

// Makes every unit one atom, so Find tries each position in turn.
std::uint16_t OneUnit(const Metric*, const char16_t*, std::uint16_t length) {
  ++atomCalls;
  return length != 0 ? 1 : 0;
}

// Returns an atom longer than any text here, so a single step leaves the text.
std::uint16_t HugeAtom(const Metric*, const char16_t*, std::uint16_t) { return 5000; }

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override { matchCalls = atomCalls = 0; }
  // The second field is the shortest match Find accepts: xs takes a single 'x', pairOfXs needs
  // two, and anything accepts an empty match at once.
  const Matcher xs{MatchXs, 1};
  const Matcher pairOfXs{MatchXs, 2};
  const Matcher anything{MatchXs, 0};
  const Matcher liar{OverReport, 1};
  const Metric units{OneUnit};
  const Metric huge{HugeAtom};
};

TEST_F(SearchTest, FindStepsByAtoms) {
  struct Case {
    const char* what;
    std::u16string text;
    const Matcher* matcher;
    const Metric* metric;
    std::uint16_t expected;
  } cases[] = {
      {"first match", u"abxc", &xs, &units, 2},
      {"minimum length two", u"axbxxc", &pairOfXs, &units, 3},
      {"no match", u"abc", &xs, &units, 3},
      {"no metric tries position 0 only", u"abx", &xs, nullptr, 3},
      {"no metric, match at 0", u"xab", &xs, nullptr, 0},
      {"minimum 0 matches at once", u"abc", &anything, &units, 0},
      {"an atom past the end ends the search", u"abx", &xs, &huge, 3},
      {"a matcher claiming more still matches", u"ab", &liar, &units, 0},
  };
  // For "axbxxc" with pairOfXs, position 1 gives one 'x', which is below the minimum of two. Find
  // steps on to position 3, where "xx" qualifies. When nothing qualifies, Find returns the text's
  // length.
  for (const Case& c : cases) {
    EXPECT_EQ(Native(c.text).Find(c.matcher, c.metric), c.expected) << c.what;
  }
}

TEST_F(SearchTest, FindCallsNothingOnEmptyText) {
  // On empty text the result 0 is also the length, and no callback runs.
  EXPECT_EQ(OwnedString().Find(&xs, &units), 0u);
  EXPECT_EQ(matchCalls, 0);
  EXPECT_EQ(atomCalls, 0);
}

TEST_F(SearchTest, FindWithMinimumZeroCallsTheMatcherOnce) {
  // A minimum of 0 is met before any step, so the metric is never asked.
  EXPECT_EQ(Native(u"abc").Find(&anything, &units), 0u);
  EXPECT_EQ(matchCalls, 1);
  EXPECT_EQ(atomCalls, 0);
}

TEST_F(SearchTest, SpanLengthAddsUpMatches) {
  EXPECT_EQ(Native(u"xxxxxab").SpanLength(&xs), 5u);
  EXPECT_EQ(matchCalls, 4);  // 2 + 2 + 1, then a call that accepts nothing
  matchCalls = 0;
  EXPECT_EQ(OwnedString().SpanLength(&xs), 0u);
  EXPECT_EQ(matchCalls, 0);
  // Without a matcher the span is 0.
  EXPECT_EQ(Native(u"abc").SpanLength(nullptr), 0u);
  EXPECT_EQ(Native(u"abc").SpanLength(&liar), 3u);  // clamped to the text
}

TEST_F(SearchTest, MatchAtomAndStripAreClampedToTheText) {
  OwnedString s = Native(u"abc");
  // MatchLength clamps the liar's 1000 down to the 3 units present.
  EXPECT_EQ(s.MatchLength(&liar), 3u);
  EXPECT_EQ(s.MatchLength(nullptr), 0u);
  EXPECT_EQ(s.AtomLength(&huge), 3u);
  // With no metric, the whole text counts as a single atom.
  EXPECT_EQ(s.AtomLength(nullptr), 3u);
  OwnedString prefixed = Native(u"xxyz");
  prefixed.StripPrefix(&xs);
  EXPECT_EQ(Content(prefixed), u"yz");
  // A prefix claimed to be longer than the text strips everything and leaves the terminator at
  // index 0.
  s.StripPrefix(&liar);
  EXPECT_EQ(s.Length(), 0u);
  EXPECT_EQ(s.Data()[0], 0);
}

}  // namespace
}  // namespace vx

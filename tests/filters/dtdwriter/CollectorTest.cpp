// Comment collectors and white-space normalization.

#include <string>
#include <vector>

#include "CommentCollector.h"
#include "DeclarationBuilders.h"
#include "WriterFixture.h"

namespace vx::dtd::test {
namespace {

// One step on a collector: B begin, E end, M mark (a comment opens), F flush
// (it closes), A append the text, T set the title to the text.
struct Step {
  // One of B, E, M, F, A or T; any other letter fails the row.
  char operation;
  // Left empty for the steps that take no text.
  std::u16string text = {};
};

struct CollectorRow {
  const char* what;
  std::vector<Step> steps;
  std::u16string title;
  std::vector<std::u16string> lines;
};

void Apply(CommentCollector& collector, const Step& step) {
  const OwnedString text = Text(step.text);
  switch (step.operation) {
    case 'B': return collector.Begin();
    case 'E': return collector.End();
    case 'M': return collector.Mark();
    case 'F': return collector.Flush();
    case 'A': return collector.Append(text);
    case 'T': return collector.SetTitle(text);
  }
  ADD_FAILURE() << "no step " << step.operation;
}

TEST_F(WriterTest, CollectorsCutCommentsIntoLines) {
  // Each carriage return ends a line, and lines are trimmed: "\r x\r" gives "", "x" and "". The
  // title is the first one set, normalized, or else the first non-empty line.
  const CollectorRow rows[] = {
      {"one comment", {{'B'}, {'M'}, {'A', u" hello "}, {'F'}}, u"hello", {u"hello"}},
      {"two carriage returns make three lines", {{'B'}, {'M'}, {'A', u"a\r\rb"}, {'F'}}, u"a", {u"a", u"", u"b"}},
      {"a final carriage return leaves an empty last line",
       {{'B'}, {'M'}, {'A', u"\r x\r"}, {'F'}},
       u"x",
       {u"", u"x", u""}},
      {"pieces of one comment join", {{'B'}, {'M'}, {'A', u"a "}, {'A', u" b"}, {'F'}}, u"a b", {u"a b"}},
      {"the first title wins, normalized",
       {{'B'}, {'T', u"  First\t title "}, {'T', u"second"}, {'M'}, {'A', u"x"}, {'F'}},
       u"First title",
       {u"x"}},
      {"text between comments is dropped",
       {{'B'}, {'M'}, {'A', u"kept"}, {'F'}, {'A', u"lost"}, {'M'}, {'A', u"too"}, {'F'}},
       u"kept",
       {u"kept", u"too"}},
      {"a mark flushes an open comment",
       {{'B'}, {'M'}, {'A', u"one"}, {'M'}, {'A', u"two"}, {'F'}},
       u"one",
       {u"one", u"two"}},
      {"begin again drops what was there, pending text included",
       {{'B'}, {'T', u"old"}, {'M'}, {'A', u"old"}, {'B'}, {'M'}, {'A', u"new"}, {'F'}},
       u"new",
       {u"new"}},
      {"an idle collector takes nothing", {{'M'}, {'A', u"x"}, {'T', u"t"}}, u"", {}},
      {"end drops everything", {{'B'}, {'T', u"t"}, {'M'}, {'A', u"x"}, {'E'}}, u"", {}},
      {"no comments, no title", {{'B'}}, u"", {}},
  };
  for (const CollectorRow& row : rows) {
    SCOPED_TRACE(row.what);
    // A new collector for each row, so no row sees another row's text.
    CommentCollector collector(*services);
    for (const Step& step : row.steps) Apply(collector, step);
    EXPECT_EQ(Content(collector.Title()), row.title);
    std::vector<std::u16string> lines;
    for (const auto& line : collector.Lines()) lines.push_back(Content(*line));
    EXPECT_EQ(lines, row.lines);
    StringList copy;
    // CopyLines must give the same texts as Lines.
    ASSERT_TRUE(collector.CopyLines(copy));
    ASSERT_EQ(copy.size(), lines.size());
    for (std::size_t i = 0; i < copy.size(); ++i) EXPECT_EQ(Content(*copy[i]), lines[i]);
  }
}

// With kMaxContentUnits − 1 units held, "bc" would go one past the cap and is dropped whole. "d"
// then brings the text to exactly the cap.
TEST_F(WriterTest, TextPastTheCapIsDroppedPieceByPiece) {
  CommentCollector collector(*services);
  collector.Begin();
  collector.Mark();
  collector.Append(Text(std::u16string(kMaxContentUnits - 1, u'a')));
  collector.Append(Text(u"bc"));  // would pass the cap
  collector.Append(Text(u"d"));   // fits exactly
  collector.Flush();
  ASSERT_EQ(collector.Lines().size(), 1u);
  const std::u16string line = Content(*collector.Lines().front());
  EXPECT_EQ(line.size(), kMaxContentUnits);
  EXPECT_EQ(line.back(), u'd');
}

// The three flags act on their own. CR and LF count as white space, and collapsing turns each run
// of it into one space.
TEST_F(WriterTest, WhiteSpaceIsNormalizedByTheFlags) {
  struct Row {
    std::u16string text;
    bool trimLeading, trimTrailing, collapse;
    std::u16string result;
  };
  const Row rows[] = {
      {u" \tx  y ", true, true, true, u"x y"},
      {u" \tx  y ", true, false, false, u"x  y "},
      {u" \tx  y ", false, true, false, u" \tx  y"},
      {u" \tx  y ", false, false, true, u" x y "},
      {u" \r\n ", true, true, true, u""},
      {u"", true, true, true, u""},
      {u"a\r\nb", true, true, true, u"a b"},
  };
  for (const Row& row : rows) {
    OwnedString text = Text(row.text);
    services->NormalizeWhiteSpace(text, row.trimLeading, row.trimTrailing, row.collapse);
    EXPECT_EQ(Content(text), row.result) << std::string(row.text.begin(), row.text.end());
  }
}

}  // namespace
}  // namespace vx::dtd::test

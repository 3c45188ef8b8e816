// The CALS model driven through the table engine's match, state machine,
// grid, row records and writers: the table markup it writes for tables of
// every shape, the tables it refuses, and its memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cals_corpus.h"
#include "cals_document.h"
#include "cals_harness.h"
#include "converter/tables/table_models.h"
#include "platform/heap.h"
#include "platform/test_hooks.h"
#include "tests/converter/tables/model_table_checks.h"
#include "tests/converter/tables/table_markup.h"
#include "tests/support/test_seed.h"

namespace cals_test {
namespace {

using sg2prs::testing_tables::Markup;
using sg2prs::testing_tables::MarkupTable;
using sg2prs::testing_tables::ReadMarkup;
using sg2prs::testing_tables::RowPatterns;

// Each call gets a fresh harness and heap, and checks that the model freed every block it took
// during the conversion.
RunResult Convert(std::string_view markup) {
  CalsHarness harness;
  RunResult result = harness.Run(EventsFromMarkup(markup));
  EXPECT_EQ(harness.LiveModelBlocks(), 0u) << markup;
  return result;
}

// The one table of the output, read back; fails the test on bad markup.
MarkupTable OnlyTable(std::string_view markup) {
  // Returns an empty MarkupTable when the output holds no table, so that a failed expectation does
  // not lead to indexing an empty list.
  const RunResult result = Convert(markup);
  const Markup read = ReadMarkup(result.output);
  EXPECT_EQ(read.error, "") << markup;
  EXPECT_EQ(result.abandoned, 0) << markup;
  EXPECT_EQ(read.tables.size(), 1u) << markup;
  return read.tables.empty() ? MarkupTable{} : read.tables[0];
}

// A 2 x 2 table with the pieces a case changes.
std::string TwoByTwo(const std::string& table, const std::string& tgroup = "cols=2", const std::string& colspecs = "",
                     const std::string& firstRow = "") {
  // The closing tag is cut from the opening tag. For "<table frame=all>", find_first_of(" >") is
  // 6, and substr(1, 5) gives "table". With an empty table argument, the tgroup stands alone.
  // firstRow goes inside the first row's start tag, so with no attributes "<row >" parses as a
  // bare row.
  return table + "<tgroup " + tgroup + ">" + colspecs + "<tbody><row " + firstRow +
         "><entry>a</entry><entry>b</entry></row><row><entry>c</entry><entry>d</entry></row></tbody></tgroup>" +
         (table.empty() ? "" : "</" + table.substr(1, table.find_first_of(" >") - 1) + ">");
}

// This is the markup the writer emits around each row and cell, and the expected bytes below are
// built from it.
const std::string kRow = "\r\n\r\n@Z_TBL_ROW_BEG =";
const std::string kRowEnd = "\r\n\r\n@Z_TBL_ROW_END =";
std::string Cell(const std::string& text) {
  return "\r\n\r\n@Z_TBL_CELL_BEG =\r\n\r\n@Table Text = " + text + "\r\n\r\n@Z_TBL_CELL_END =";
}

TEST(CalsGolden, TwoByTwoTableExactBytes) {
  const RunResult result = Convert(
      "<table frame=\"all\"><title>T</title><tgroup cols=\"2\"><tbody><row><entry>a</entry><entry>b</entry></row>"
      "<row><entry>c</entry><entry>d</entry></row></tbody></tgroup></table>");
  EXPECT_EQ(result.status, 0u);
  // The two columns share 6.5 inches, 3.25 each, and frame=all gives BOX(Double). The title's text
  // is absent because it comes before the tgroup, outside any table pass.
  const std::string expected =
      "\r\n\r\n@Z_TBL_BEG = VERSION(7), COLUMNS(2), DIMENSION(IN), COLWIDTHS(3.25,3.25), HGUTTER(.03), "
      "VGUTTER(.05), BOX(Double), HGRID(Single), VGRID(Single)" +
      kRow + Cell("a") + Cell("b") + kRowEnd + kRow + Cell("c") + Cell("d") + kRowEnd + "\r\n\r\n@Z_TBL_END =";
  EXPECT_EQ(result.output, expected);
}

struct HeadCase {
  std::string markup;
  std::string head;  // after VGUTTER(.05)
};

TEST(CalsHead, FramesSeparatorsRulingsWidthsAndHeaders) {
  const std::string grids = ", HGRID(Single), VGRID(Single)";
  const std::string boxed = ", BOX(Double)" + grids;
  const std::vector<HeadCase> cases = {
      // Frames: all, sides and topbot box the table; an unknown word counts as all.
      {TwoByTwo("<table frame=all>"), boxed},
      {TwoByTwo("<table frame=topbot>"), boxed},
      {TwoByTwo("<table frame=sides>"), boxed},
      {TwoByTwo("<table frame=wavy>"), boxed},
      {TwoByTwo("<table frame=none>"), grids},
      {TwoByTwo("<table frame=top>"), grids},
      {TwoByTwo("<table frame=bottom>"), grids},
      {TwoByTwo("<table>"), grids},
      {TwoByTwo("<informaltable frame=ALL>"), boxed},
      // Separators of the table, then of the tgroup.
      {TwoByTwo("<table frame=all colsep=0>"), ", BOX(Double), HGRID(Single)"},
      {TwoByTwo("<table frame=all rowsep=0>"), ", BOX(Double), VGRID(Single)"},
      {TwoByTwo("<table frame=all colsep=0>", "cols=2 colsep=1"), boxed},
      // Rulings that differ from the grid.
      {TwoByTwo("<table frame=all>", "cols=2", "<colspec colname=c1 colsep=0>"),
       boxed + ", L0(R0C1..R1C1), L0(R1C1..R2C1)"},
      {TwoByTwo("<table frame=all>", "cols=2", "", "rowsep=0"), boxed + ", L0(R1C0..R1C1), L0(R1C1..R1C2)"},
  };
  for (const HeadCase& c : cases) EXPECT_EQ(OnlyTable(c.markup).headTail, c.head) << c.markup;
}

TEST(CalsHead, FrameCarriesToTheNextTgroups) {
  // One harness reads all four tables, so the frame lasts from table to table within a conversion.
  // Each frame word replaces the last one, so none clears the box and sides sets it again.
  const RunResult result = Convert(TwoByTwo("<table frame=all>") + TwoByTwo("<informaltable frame=none>") +
                                   TwoByTwo("<table frame=sides>") + TwoByTwo(""));
  const Markup read = ReadMarkup(result.output);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.tables.size(), 4u);
  EXPECT_EQ(read.tables[0].box, "Double");
  EXPECT_EQ(read.tables[1].box, "");
  EXPECT_EQ(read.tables[2].box, "Double");
  EXPECT_EQ(read.tables[3].box, "Double");  // a bare tgroup keeps the last frame
}

struct WidthCase {
  std::string colspecs;
  std::string widths;
};

TEST(CalsHead, ColumnWidths) {
  // The widths share 6.5 inches. The shares 1*, 2* and a colspec without colwidth come out 1:2:1:
  // 6.5 / 4 = 1.625, written 1.63, and 3.25. For "2*+72pt" against 1*, column 1 gets its fixed
  // inch plus two thirds of the 5.5 inches left, 1 + 3.67 = 4.67, and column 2 gets 1.83. With
  // 72pt and 144pt, fixed widths that fill less than the page stay as given: 1 and 2.
  const std::vector<WidthCase> cases = {
      {"<colspec colwidth=1*><colspec colwidth=2*><colspec>", "1.63,3.25,1.63"},
      {"<colspec colwidth=\"2*+72pt\"><colspec colwidth=1*>", "4.67,1.83"},
      {"<colspec colwidth=\" 2* + 72pt \"><colspec colwidth=1*>", "4.67,1.83"},
      {"<colspec colwidth=72pt><colspec>", "1,5.50"},
      {"<colspec colwidth=3pc><colspec>", "0.50,6"},
      {"<colspec colwidth=1.5in><colspec colwidth=1*>", "3.25,3.25"},
      {"<colspec colwidth=1.5*><colspec colwidth=1*>", "3.25,3.25"},
      {"<colspec colwidth=0*><colspec colwidth=3*>", "1.63,4.88"},
      {"<colspec colwidth=600pt><colspec>", "8.33,0.30"},
      {"<colspec colwidth=5000pt><colspec>", "54.61,0.30"},
      {"<colspec colwidth=72pt><colspec colwidth=144pt>", "1,2"},
      {"<colspec colnum=2 colwidth=1*>", "3.25,3.25"},
  };
  for (const WidthCase& c : cases) {
    // Only the case with three colspecs needs three columns, and its expected widths pick it out.
    const int columns = c.widths == "1.63,3.25,1.63" ? 3 : 2;
    const std::string markup = "<tgroup cols=" + std::to_string(columns) + ">" + c.colspecs +
                               "<tbody><row><entry>x</entry></row></tbody></tgroup>";
    const MarkupTable table = OnlyTable(markup);
    std::string widths;
    for (const std::string& w : table.widths) widths += (widths.empty() ? "" : ",") + w;
    EXPECT_EQ(widths, c.widths) << c.colspecs;
  }
}

TEST(CalsHead, HeadingRowsAreTheRowsBeforeTbody) {
  const std::string body = "<tbody><row><entry>b</entry><entry>b2</entry></row></tbody>";
  const std::string head2 = "<thead><row><entry>h1</entry></row><row><entry>h2</entry></row></thead>";
  const std::string foot = "<tfoot><row><entry>f</entry></row></tfoot>";
  // A tfoot before tbody counts as heading rows along with the thead, so two thead rows plus one
  // tfoot row make 3.
  EXPECT_EQ(OnlyTable("<tgroup cols=2>" + head2 + foot + body + "</tgroup>").headers, 3);
  // A tfoot after tbody adds no heading rows, and its row is written last.
  const MarkupTable after = OnlyTable("<tgroup cols=2>" + head2 + body + foot + "</tgroup>");
  EXPECT_EQ(after.headers, 2);
  EXPECT_EQ(RowPatterns(after), (std::vector<std::string>{"h1 _", "h2 _", "b b2", "f _"}));
  // A table without heading rows writes no HEADERS setting in its head.
  EXPECT_EQ(OnlyTable("<tgroup cols=2>" + body + "</tgroup>").headTail.find("HEADERS"), std::string::npos);

  // Colspecs of a thead count their own columns: no phantom row.
  const MarkupTable specified = OnlyTable(
      "<tgroup cols=2><colspec colname=c1><colspec colname=c2><thead><colspec colname=c1><colspec colname=c2>"
      "<row><entry>h</entry><entry>i</entry></row></thead>" +
      body + "</tgroup>");
  EXPECT_EQ(specified.headers, 1);
  EXPECT_EQ(RowPatterns(specified), (std::vector<std::string>{"h i", "b b2"}));
}

struct GridCase {
  std::string rows;  // the tbody's rows of a 3-column tgroup with colspecs c1 to c3
  std::vector<std::string> patterns;
};

TEST(CalsGrid, EntriesSpansAndGaps) {
  // H marks a cell covered by a span from its left, V a cell covered from above, and _ a cell that
  // no entry fills. The cases show that names match after case folding (C1), that a fourth entry
  // in three columns wraps into a new row, that an unknown spanname places the entry in the next
  // free column, that a colname left of the current column starts a new row, and that a negative
  // morerows spans nothing.
  const std::vector<GridCase> cases = {
      {"<row><entry namest=c1 nameend=c2>a</entry><entry>b</entry></row>", {"a H b"}},
      {"<row><entry spanname=s12>a</entry><entry>b</entry></row>", {"a H b"}},
      {"<row><entry namest=C1 nameend=c2>a</entry><entry>b</entry></row>", {"a H b"}},
      {"<row><entry morerows=1>a</entry><entry>b</entry><entry>c</entry></row>"
       "<row><entry>d</entry><entry>e</entry></row>",
       {"a b c", "V d e"}},
      {"<row><entry>a</entry><entry namest=c2 nameend=c3 morerows=1>b</entry></row>"
       "<row><entry>c</entry></row>",
       {"a b H", "c V V"}},
      {"<row><entry>a</entry><entry namest=c3>b</entry></row>", {"a _ b"}},
      {"<row><entry colname=c2>a</entry><entry>b</entry></row>", {"_ a b"}},
      {"<row><entry>a</entry></row>", {"a _ _"}},
      {"<row><entry>a</entry><entry>b</entry><entry>c</entry><entry>d</entry></row>", {"a b c", "d _ _"}},
      {"<row><entry spanname=nosuch>a</entry></row>", {"a _ _"}},
      {"<row><entry colname=c3>a</entry><entry colname=c1>b</entry></row>", {"_ _ a", "b _ _"}},
      {"<row><entry morerows=-3>a</entry></row><row><entry>b</entry></row>", {"a _ _", "b _ _"}},
  };
  for (const GridCase& c : cases) {
    // Every case uses the same tgroup: colspecs c1 to c3 and spanspec s12 over c1 and c2.
    const std::string markup =
        "<tgroup cols=3><colspec colname=c1><colspec colname=c2><colspec colname=c3>"
        "<spanspec spanname=s12 namest=c1 nameend=c2><tbody>" +
        c.rows + "</tbody></tgroup>";
    EXPECT_EQ(RowPatterns(OnlyTable(markup)), c.patterns) << c.rows;
  }
}

TEST(CalsGrid, ThreeEntriesInATwoColumnRow) {
  // This is the two-column form of the wrap: the third entry opens a row of its own.
  EXPECT_EQ(RowPatterns(OnlyTable("<tgroup cols=2><tbody><row><entry>a</entry><entry>b</entry><entry>c</entry></row>"
                                  "</tbody></tgroup>")),
            (std::vector<std::string>{"a b", "c _"}));
}

TEST(CalsGrid, HeadColspecsComeFirstInsideThead) {
  // The thead's c1 names column 2; the tgroup's c1 column 1.
  const MarkupTable table = OnlyTable(
      "<tgroup cols=2><colspec colname=c1><colspec colname=c2><thead><colspec colnum=2 colname=c1>"
      "<row><entry colname=c1>h</entry></row></thead>"
      "<tbody><row><entry colname=c1>b</entry></row></tbody></tgroup>");
  EXPECT_EQ(RowPatterns(table), (std::vector<std::string>{"_ h", "b _"}));
}

TEST(CalsGrid, MorerowsPastTheLastRowCoversTheRemainingRows) {
  // The right column's rule ends at the table's last row line.
  const MarkupTable table = OnlyTable(
      "<table frame=all><tgroup cols=2><tbody><row><entry colsep=0>a</entry><entry morerows=9>b</entry></row>"
      "<row><entry>c</entry></row></tbody></tgroup></table>");
  EXPECT_EQ(RowPatterns(table), (std::vector<std::string>{"a b", "c V"}));
  EXPECT_EQ(table.overrides, (std::vector<std::string>{"L0(R0C1..R2C1)"}));
}

TEST(CalsGrid, SixtyFourColumns) {
  std::string row;
  for (int c = 0; c < 64; ++c) row += "<entry>e" + std::to_string(c) + "</entry>";
  // A single row of 64 entries must come out as 64 columns with every cell in that one row.
  const MarkupTable table = OnlyTable("<tgroup cols=64><tbody><row>" + row + "</row></tbody></tgroup>");
  EXPECT_EQ(table.columns, 64);
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0].size(), 64u);
}

// Tables the model refuses: each is abandoned, frees what it made, and the
// next table is a table again.
TEST(CalsRefusals, MalformedTablesAreLeftToTheRules) {
  const std::string good = TwoByTwo("");
  // Each refused table runs in one harness followed by a good 2x2 table. The refused table must be
  // abandoned once with status 41 and free its blocks, and the 2x2 after it must still be read as
  // the only table of the output.
  for (const RefusedTable& refused : RefusedCalsTables()) {
    const std::string& bad = refused.markup;
    CalsHarness harness;
    const RunResult result = harness.Run(EventsFromMarkup(bad + good));
    EXPECT_EQ(result.abandoned, 1) << bad;
    EXPECT_EQ(result.status, 41u) << bad;
    EXPECT_EQ(harness.LiveModelBlocks(), 0u) << bad;
    const Markup read = ReadMarkup(result.output);
    EXPECT_EQ(read.error, "") << bad;
    ASSERT_EQ(read.tables.size(), 1u) << bad;
    EXPECT_EQ(RowPatterns(read.tables[0]), (std::vector<std::string>{"a b", "c d"})) << bad;
  }
}

TEST(CalsRefusals, TbodyWithoutTgroupIsNoTable) {
  // Without a tgroup there is no table event, so the table element alone opens nothing: nothing is
  // written and nothing is abandoned.
  const RunResult result = Convert("<table frame=all><tbody><row><entry>a</entry></row></tbody></table>");
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.abandoned, 0);
}

TEST(CalsProperty, RandomTablesMatchTheGridCalculator) {
  // The seed is printed with each failure so the case can be rerun. The loop stops at the first
  // failure so that 500 cases do not repeat it.
  const testing_support::TestSeed seed(0);
  std::mt19937 random(seed);
  for (int i = 0; i < 500; ++i) {
    const CalsTgroup tgroup = RandomCalsTgroup(random);
    const ExpectedTable expected = CalculateCalsGrid(tgroup);
    CalsHarness harness;
    // Each case gets a fresh harness, and its events come from the same tgroup that the calculator
    // read.
    const RunResult result = harness.Run(TgroupEvents(tgroup, "table", {{"frame", "all"}}));
    const Markup read = ReadMarkup(result.output);
    ASSERT_EQ(read.error, "") << "seed " << seed << " case " << i;
    ASSERT_EQ(read.tables.size(), 1u) << "seed " << seed << " case " << i;
    const MarkupTable& table = read.tables[0];
    EXPECT_EQ(table.columns, expected.columns) << "seed " << seed << " case " << i;
    EXPECT_EQ(table.headers, expected.headers) << "seed " << seed << " case " << i;
    EXPECT_EQ(RowPatterns(table), expected.rows) << "seed " << seed << " case " << i;
    EXPECT_EQ(harness.LiveModelBlocks(), 0u);
    if (::testing::Test::HasFailure()) break;
  }
}

// A tgroup with something of every kind: named colspecs, spanspecs, a thead
// with colspecs of its own, a tfoot, spans and morerows.
const char kRichTable[] =
    "<table frame=all><tgroup cols=3 colsep=1><colspec colname=c1 colwidth=1*><colspec colname=c2 colwidth=72pt>"
    "<colspec colname=c3><spanspec spanname=s23 namest=c2 nameend=c3 colsep=0>"
    "<thead><colspec colname=h1><row><entry namest=h1 nameend=c2>h</entry><entry>i</entry></row></thead>"
    "<tfoot><row rowsep=0><entry spanname=s23>f</entry></row></tfoot>"
    "<tbody><row><entry morerows=1>a</entry><entry colname=c3>b</entry></row>"
    "<row><entry>c</entry></row></tbody></tgroup></table>";

TEST(CalsMemory, EveryFailedAllocationLeavesATableOrContent) {
  int failures = 0;
  // Makes allocation n fail, for n = 1, 2 and so on, until a run makes fewer than n allocation
  // attempts.
  for (std::uint64_t n = 1;; ++n) {
    CalsHarness harness;
    platform::FailAllocations(n);
    const RunResult result = harness.Run(EventsFromMarkup(kRichTable));
    // reached is true when the run attempted at least n allocations, which means the armed failure
    // actually happened.
    const bool reached = platform::AttemptsSinceArmed() >= n;
    // Failures are disarmed before the output is read back and checked.
    platform::FailAllocations(0);
    const Markup read = ReadMarkup(result.output);
    EXPECT_EQ(read.error, "") << "allocation " << n;
    EXPECT_EQ(harness.LiveModelBlocks(), 0u) << "allocation " << n;
    // The table is written whole, or refused and left to the rules.
    EXPECT_EQ(read.tables.size() + result.abandoned, 1u) << "allocation " << n;
    // The first n that the run never reaches ends the loop. The abandon check below applies only
    // to runs that hit a failure.
    if (!reached) break;
    ++failures;
    EXPECT_EQ(result.abandoned, 1) << "allocation " << n;
  }
  // The rich table must reach more than five allocations, so that the loop above covered several
  // failure points.
  EXPECT_GT(failures, 5);
}

TEST(CalsMemory, TableEndHookTwiceFreesNothingTwice) {
  CalsHarness harness;
  const Events events = EventsFromMarkup(kRichTable);
  // The input ends inside the thead: the table is abandoned with its lists.
  const RunResult result = harness.Run(Events(events.begin(), events.begin() + 14));
  EXPECT_EQ(result.abandoned, 1);
  // Run already called the end hook when it abandoned the table, so these two extra calls must
  // find nothing left to free.
  sg2prs::CalsTableModel.TableEndHook();
  sg2prs::CalsTableModel.TableEndHook();
  EXPECT_EQ(harness.LiveModelBlocks(), 0u);
}

// Each conversion starts afresh: nothing of the frame or of a table read
// when an earlier conversion ended carries over.
TEST(CalsOneProcess, EveryFixtureGivesTheSameBytesAloneAsAfterAnother) {
  // The last fixture ends inside a thead, so Convert abandons it when the input runs out.
  const std::vector<std::string> fixtures = {
      TwoByTwo("<table frame=all>"),
      TwoByTwo("<table frame=sides colsep=0>"),
      TwoByTwo(""),
      kRichTable,
      // The input ends inside a table.
      "<table frame=topbot rowsep=0><tgroup cols=2><thead><row><entry>a</entry>",
  };
  std::vector<std::string> alone;
  // alone holds each fixture's bytes from a conversion with no other before it.
  for (const std::string& fixture : fixtures) alone.push_back(Convert(fixture).output);
  for (const std::string& before : fixtures)
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
      // Convert builds a new harness every time, so anything carried over from before can only
      // come from state outside the harness.
      Convert(before);
      EXPECT_EQ(Convert(fixtures[i]).output, alone[i]) << before << " then " << fixtures[i];
    }
}

TEST(CalsTables, SortedAsTheEngineWalksThem) {
  sg2prs::testing_tables::ExpectModelTablesSorted(sg2prs::CalsTableModel);
}

}  // namespace
}  // namespace cals_test

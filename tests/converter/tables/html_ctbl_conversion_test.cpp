// Whole conversions of HTML and ctbl tables through SGMLToPressling: the
// DTDs are hand descriptions of HTML 4.01 loose's table part and of ctbl,
// the mapping writes "@P = " for p only, so a cell's text goes out as it
// stands. HTML fixtures that use only HTML 4.01's own declarations are also
// checked against the loose DTD with onsgmls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/system_info.h"
#include "platform/test_hooks.h"
#include "tests/converter/tables/model_dtds.h"
#include "tests/converter/tables/pass_harness.h"
#include "tests/converter/tables/table_conversion.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs {
namespace {

using testing_tables::kCtblDtd;
using testing_tables::Visible;

// HTML 4.01 Transitional doctype and a title. The title's text "t" is what leads HtmlGolden's
// expected output.
const std::string kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<title>t</title>";

// HTML 4.01 loose's table part and what a minimal document needs. With
// `dummyBorder`, a bare "border" token is the dummy attribute's (frame has
// no such token then).
std::string HtmlLgc(bool dummyBorder = false) {
  // The table part is written in the description form the converter reads: element lines with
  // content models and omissions, then attlist lines. td and th get the same three attributes in
  // the loop below.
  std::string text =
      "models html\n"
      "doctype html\n"
      "element html O O (head, body)\n"
      "element head O O (title)\n"
      "element title - - (#PCDATA)\n"
      "element body O O (p|table)*\n"
      "element table - - (caption?, (col*|colgroup*), thead?, tfoot?, tbody+)\n"
      "element caption - - (#PCDATA)\n"
      "element col - O EMPTY\n"
      "element colgroup - O (col)*\n"
      "element thead - O (tr)+\n"
      "element tfoot - O (tr)+\n"
      "element tbody O O (tr)+\n"
      "element tr - O (th|td)+\n"
      "element (th|td) - O (#PCDATA|p|table)*\n"
      "element p - O (#PCDATA)\n"
      "attlist table width CDATA #IMPLIED\n"
      "attlist table border CDATA #IMPLIED\n"
      "attlist table rules (none|groups|rows|cols|all) #IMPLIED\n";
  // In SGML, a bare attribute value is assigned to the attribute whose token list holds it. Moving
  // "border" from frame to dummy decides whether `<table border>` sets frame, which is not read,
  // or dummy, which gives single rules.
  text += dummyBorder ? "attlist table frame (void|above|below|hsides|lhs|rhs|vsides|box) #IMPLIED\n"
                        "attlist table dummy (border) #IMPLIED\n"
                      : "attlist table frame (void|above|below|hsides|lhs|rhs|vsides|box|border) #IMPLIED\n";
  for (const char* cell : {"td", "th"}) {
    text += std::string("attlist ") + cell + " colspan NUMBER 1\n";
    text += std::string("attlist ") + cell + " rowspan NUMBER 1\n";
    text += std::string("attlist ") + cell + " width CDATA #IMPLIED\n";
  }
  return text;
}

using PieceList = std::vector<std::string>;
// One-piece lists for the row and table markers. They are joined to cell pieces with + to build an
// expected output.
const PieceList kRowBegin = {"@Z_TBL_ROW_BEG ="}, kRowEnd = {"@Z_TBL_ROW_END ="}, kTableEnd = {"@Z_TBL_END ="};

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  // Counts matches that do not overlap, because each search resumes after the previous match:
  // Count("aaaa", "aa") is 2.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// The head line of the first table, from "@Z_TBL_BEG" to its line end.
std::string HeadLine(const std::string& output) {
  const std::size_t begin = output.find("@Z_TBL_BEG");
  if (begin == std::string::npos) return "(no table)";
  // Without a following "\r\n", find gives npos and substr runs to the end of the output.
  return output.substr(begin, output.find("\r\n", begin) - begin);
}

class TableConversion : public ::testing::Test {
 protected:
  // HtmlHeadLine cases change the screen's pixels per inch. Resetting it to 96 keeps later tests
  // on the default.
  void TearDown() override { platform::SetScreenPixelsPerInch(96); }

  struct Result {
    int Status;
    std::string Output;
  };

  // Every conversion also leaves no scratch file behind.
  Result Convert(const std::string& lgc, const std::string& document) {
    // Returns only status and bytes; the scratch-file check is made as a side effect of every
    // conversion.
    const testing_tables::TableConversion run = testing_tables::ConvertTables(document, lgc);
    EXPECT_EQ(run.TemporaryFilesLeft, 0);
    return {run.Status, run.Bytes};
  }
};

// HTML: the golden table, by hand: a table of 3900 units, 1300 for 100
// pixels, the rest (2600) for the other column.
const std::string kHtmlGolden = "<table border=1 width=\"50%\"><tr><td width=100>a<td>b<tr><td colspan=2>c</table>";

TEST_F(TableConversion, HtmlGolden) {
  const Result result = Convert(HtmlLgc(), kDoctype + kHtmlGolden);
  ASSERT_EQ(result.Status, 0);
  const std::string expected =
      "t" + Pieces(PieceList{"@Z_TBL_BEG = VERSION(7), COLUMNS(2), DIMENSION(IN), COLWIDTHS(1.08,2.17), "
                             "HGUTTER(.03), VGUTTER(.05), BOX(Single), HGRID(Single), VGRID(Single)"} +
                   kRowBegin + CellPieces("a") + CellPieces("b") + kRowEnd + kRowBegin + CellPieces("c") +
                   HJoinedPieces(1) + kRowEnd + kTableEnd);
  EXPECT_EQ(result.Output, expected) << Visible(result.Output);
}

struct HeadCase {
  const char* Name;
  bool DummyBorder;
  int PixelsPerInch;
  const char* Table;  // the document's table
  const char* Head;   // its head line from COLWIDTHS on
};

class HtmlHeadLine : public TableConversion, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(HtmlHeadLine, Is) {
  // Set before converting, since pixel widths are read during the conversion.
  platform::SetScreenPixelsPerInch(GetParam().PixelsPerInch);
  const Result result = Convert(HtmlLgc(GetParam().DummyBorder), kDoctype + GetParam().Table);
  ASSERT_EQ(result.Status, 0);
  const std::string head = HeadLine(result.Output);
  const std::size_t widths = head.find("COLWIDTHS(");
  // When the head has no COLWIDTHS (or no table at all), the whole head line is compared instead,
  // so the failure shows what came out.
  EXPECT_EQ(widths == std::string::npos ? head : head.substr(widths + 10), GetParam().Head) << Visible(result.Output);
}

constexpr const char* kGutters = "HGUTTER(.03), VGUTTER(.05)";

// kSingles is the head's end for border values that give single rules; kPlain is the end for
// tables with no rules. Both start at the 6.50 of one full-width column.
const std::string kSingles = std::string("6.50), ") + kGutters + ", BOX(Single), HGRID(Single), VGRID(Single)";
const std::string kPlain = std::string("6.50), ") + kGutters;

// border=0 and none give no rules; 1, yes and border give Single; 4 gives a Double box and 8 a
// Thick one. The 100-pixel cell is 1.08 at 96 and 0.83 at 120. Zero pixels per inch gives the same
// result as 96. A 50% cell in a 3.25 table gives 1.625, written 1.63.
const HeadCase kHeadCases[] = {
    HeadCase{"Border0", false, 96, "<table border=0><tr><td>a</table>", kPlain.c_str()},
    HeadCase{"Border1", false, 96, "<table border=1><tr><td>a</table>", kSingles.c_str()},
    HeadCase{"Border4", false, 96, "<table border=4><tr><td>a</table>",
             "6.50), HGUTTER(.03), VGUTTER(.05), BOX(Double), HGRID(Single), VGRID(Single)"},
    HeadCase{"Border8", false, 96, "<table border=8><tr><td>a</table>",
             "6.50), HGUTTER(.03), VGUTTER(.05), BOX(Thick), HGRID(Single), VGRID(Single)"},
    HeadCase{"BorderYes", false, 96, "<table border=yes><tr><td>a</table>", kSingles.c_str()},
    HeadCase{"BorderBorder", false, 96, "<table border=border><tr><td>a</table>", kSingles.c_str()},
    HeadCase{"BorderNone", false, 96, "<table border=none><tr><td>a</table>", kPlain.c_str()},
    HeadCase{"DummyBorder", true, 96, "<table dummy=border><tr><td>a</table>", kSingles.c_str()},
    HeadCase{"BareBorderIsFrame", false, 96, "<table border><tr><td>a</table>", kPlain.c_str()},
    HeadCase{"BareBorderIsDummy", true, 96, "<table border><tr><td>a</table>", kSingles.c_str()},
    HeadCase{"FrameAndRulesAreNotRead", false, 96, "<table frame=box rules=all><tr><td>a</table>", kPlain.c_str()},
    HeadCase{"TableHalfWidth", false, 96, "<table width=\"50%\"><tr><td>a</table>",
             "3.25), HGUTTER(.03), VGUTTER(.05)"},
    HeadCase{"Pixels96", false, 96, "<table><tr><td width=100>a<td>b</table>",
             "1.08,5.42), HGUTTER(.03), VGUTTER(.05)"},
    HeadCase{"Pixels120", false, 120, "<table><tr><td width=100>a<td>b</table>",
             "0.83,5.67), HGUTTER(.03), VGUTTER(.05)"},
    HeadCase{"PixelsPerInch0", false, 0, "<table><tr><td width=100>a<td>b</table>",
             "1.08,5.42), HGUTTER(.03), VGUTTER(.05)"},
    HeadCase{"CellHalfOfHalfTable", false, 96, "<table width=\"50%\"><tr><td width=\"50%\">a</table>",
             "1.63), HGUTTER(.03), VGUTTER(.05)"}};

INSTANTIATE_TEST_SUITE_P(Cases, HtmlHeadLine, ::testing::ValuesIn(kHeadCases),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(TableConversion, HtmlRowsOfDifferentLengths) {
  const Result result = Convert(HtmlLgc(), kDoctype + "<table><tr><td>a<tr><td>b<td>c<td>d<tr><td>e<td>f</table>");
  ASSERT_EQ(result.Status, 0);
  // The column count comes from the longest row. Nine cell starts for three rows means the
  // one-cell and two-cell rows are padded to three.
  EXPECT_NE(HeadLine(result.Output).find("COLUMNS(3)"), std::string::npos);
  EXPECT_EQ(Count(result.Output, "@Z_TBL_ROW_BEG ="), 3u);
  EXPECT_EQ(Count(result.Output, "@Z_TBL_ROW_END ="), 3u);
  EXPECT_EQ(Count(result.Output, "@Z_TBL_CELL_BEG ="), 9u);
  for (const char* text : {"a", "b", "c", "d", "e", "f"})
    EXPECT_EQ(Count(result.Output, std::string("@Table Text = ") + text), 1u) << text;
}

TEST_F(TableConversion, HtmlSpansEndWithinTheLimit) {
  // Row 1's colspan cell meets the column row 0 still holds; a row span
  // reaches past the last row.
  const Result result =
      Convert(HtmlLgc(), kDoctype + "<table><tr><td>a<td rowspan=2>b<td rowspan=9>c<tr><td colspan=2>d</table>");
  ASSERT_EQ(result.Status, 0);
  EXPECT_EQ(Count(result.Output, "@Z_TBL_BEG"), 1u);
  EXPECT_EQ(Count(result.Output, "@Z_TBL_END ="), 1u);
  // The row span past the last row and the colspan meeting a held column still leave one table
  // with row markers in pairs and each text once.
  EXPECT_EQ(Count(result.Output, "@Z_TBL_ROW_BEG ="), Count(result.Output, "@Z_TBL_ROW_END ="));
  for (const char* text : {"a", "b", "c", "d"})
    EXPECT_EQ(Count(result.Output, std::string("@Table Text = ") + text), 1u) << text;
}

TEST_F(TableConversion, HtmlNestedTableIsCellContent) {
  const Result result =
      Convert(HtmlLgc(), kDoctype + "<table><tr><td>a<table border=1><tr><td>b</table>c<td>d</table>");
  ASSERT_EQ(result.Status, 0);
  EXPECT_EQ(Count(result.Output, "@Z_TBL_BEG"), 1u);
  EXPECT_NE(HeadLine(result.Output).find("COLUMNS(2)"), std::string::npos);
  // The inner table is written as content, not as a table: its text b runs into the outer cell's
  // text, giving "abc".
  EXPECT_NE(result.Output.find("@Table Text = abc"), std::string::npos) << Visible(result.Output);
}

TEST_F(TableConversion, HtmlParagraphEndsBeforeTheTable) {
  const Result result = Convert(HtmlLgc(), kDoctype + "<p>x<table><tr><td>a</table>");
  ASSERT_EQ(result.Status, 0);
  const std::size_t paragraph = result.Output.find("@P = x");
  ASSERT_NE(paragraph, std::string::npos) << Visible(result.Output);
  // The paragraph is closed and written before the table's head.
  EXPECT_GT(result.Output.find("@Z_TBL_BEG"), paragraph);
  EXPECT_EQ(Count(result.Output, "@Table Text = a"), 1u);
}

TEST_F(TableConversion, HtmlCellRightAfterTheTableStart) {
  // tbody and tr are implied (onsgmls would want the tr start tag).
  const Result result = Convert(HtmlLgc(), kDoctype + "<table><td>a</table>");
  ASSERT_EQ(result.Status, 0);
  EXPECT_EQ(Count(result.Output, "@Z_TBL_BEG"), 1u);
  EXPECT_EQ(Count(result.Output, "@Table Text = a"), 1u);
}

std::string Cells(int count, const char* prefix) {
  std::string cells;
  for (int i = 0; i < count; ++i) cells += std::string("<td>") + prefix + std::to_string(i) + " ";
  return cells;
}

TEST_F(TableConversion, HtmlColumnLimit) {
  const Result fits = Convert(HtmlLgc(), kDoctype + "<table><tr>" + Cells(64, "c") + "</table>");
  ASSERT_EQ(fits.Status, 0);
  // 64 columns is still a table.
  EXPECT_NE(HeadLine(fits.Output).find("COLUMNS(64)"), std::string::npos);

  const Result over = Convert(HtmlLgc(), kDoctype + "<table><tr>" + Cells(65, "c") + "</table>");
  ASSERT_EQ(over.Status, 0);
  // At 65 columns nothing of the table is written as a table, yet every cell text appears once as
  // content. The trailing space makes "c1 " distinct from "c10 ".
  EXPECT_EQ(Count(over.Output, "@Z_TBL"), 0u) << Visible(over.Output);
  for (int i = 0; i < 65; ++i) EXPECT_EQ(Count(over.Output, "c" + std::to_string(i) + " "), 1u) << i;
}

TEST_F(TableConversion, HtmlAbandonedTablesLeaveTheNextOneATable) {
  // An empty table, a table with only a caption, and one of 65 columns are each abandoned. The
  // next table must still be written as a table.
  for (const std::string& first : {std::string("<table></table>"), std::string("<table><caption>cap</caption></table>"),
                                   "<table><tr>" + Cells(65, "x") + "</table>"}) {
    SCOPED_TRACE(first);
    const Result result = Convert(HtmlLgc(), kDoctype + first + "<table><tr><td>good</table>");
    ASSERT_EQ(result.Status, 0);
    EXPECT_EQ(Count(result.Output, "@Z_TBL_BEG"), 1u) << Visible(result.Output);
    EXPECT_EQ(Count(result.Output, "@Table Text = good"), 1u);
    if (first.find("cap") != std::string::npos) {
      // The abandoned caption's text comes out once, as content.
      EXPECT_EQ(Count(result.Output, "cap"), 1u);
    }
  }
}

TEST_F(TableConversion, HtmlInputEndingInsideANestedTable) {
  const Result result = Convert(HtmlLgc(), kDoctype + "<table><tr><td>a1<table><tr><td>b2");
  ASSERT_EQ(result.Status, 0);
  // The input ends inside both tables, so neither is written as a table, but both texts are kept
  // once.
  EXPECT_EQ(Count(result.Output, "@Z_TBL"), 0u) << Visible(result.Output);
  EXPECT_EQ(Count(result.Output, "a1"), 1u);
  EXPECT_EQ(Count(result.Output, "b2"), 1u);
}

// ctbl: the golden table, and the five-column case.
TEST_F(TableConversion, CtblGolden) {
  const Result result =
      Convert(kCtblDtd,
              "<doc><ctbl numcols=4><cthd></cthd><ctby><ctr><ctsb1>S</ctsb1><cte cb=3>x</cte></ctr></ctby>"
              "</ctbl></doc>");
  ASSERT_EQ(result.Status, 0);
  const std::string expected =
      Pieces(PieceList{"@Z_TBL_BEG = VERSION(7), COLUMNS(4), DIMENSION(IN), COLWIDTHS(1.63,1.63,1.63,1.63), "
                       "HGUTTER(.03), VGUTTER(.05)"} +
             kRowBegin + CellPieces("S") + HJoinedPieces(1) + CellPieces("x") + CellPieces("") + kRowEnd + kTableEnd);
  EXPECT_EQ(result.Output, expected) << Visible(result.Output);
}

TEST_F(TableConversion, CtblSubheadingAndCellsAfterIt) {
  const Result result = Convert(
      kCtblDtd, "<doc><ctbl numcols=5><cthd></cthd><ctby><ctr><ctsb1>S</ctsb1><cte>a<cte>b</ctr></ctby></ctbl></doc>");
  ASSERT_EQ(result.Status, 0);
  const std::string expected =
      Pieces(PieceList{"@Z_TBL_BEG = VERSION(7), COLUMNS(5), DIMENSION(IN), COLWIDTHS(1.30,1.30,1.30,1.30,1.30), "
                       "HGUTTER(.03), VGUTTER(.05)"} +
             kRowBegin + CellPieces("S") + HJoinedPieces(2) + CellPieces("a") + CellPieces("b") + kRowEnd + kTableEnd);
  EXPECT_EQ(result.Output, expected) << Visible(result.Output);
}

TEST_F(TableConversion, CtblRowsWithoutRowElementAreBalanced) {
  const Result result = Convert(
      kCtblDtd, "<doc><ctbl numcols=2><cthd></cthd><ctby><ctr><cte>a<cte>b<cte>c<cte rb=4>d</ctr></ctby></ctbl></doc>");
  ASSERT_EQ(result.Status, 0);
  // Two columns, four cte elements and rb=4 on d: four row pairs and eight cell starts, with row
  // begins and ends in equal numbers.
  EXPECT_EQ(Count(result.Output, "@Z_TBL_ROW_BEG ="), 4u) << Visible(result.Output);
  EXPECT_EQ(Count(result.Output, "@Z_TBL_ROW_END ="), 4u);
  EXPECT_EQ(Count(result.Output, "@Z_TBL_CELL_BEG ="), 8u);
}

// The table before leaves the flags of its last row behind: the next
// table's first row still ends where its cell past the last column begins
// a row.
TEST_F(TableConversion, CtblRowsWithoutRowElementAfterAnotherTable) {
  const std::string table = "<ctbl numcols=1><cthd></cthd><ctby><ctr><cte>a<cte>b</ctby></ctbl>";
  const Result result = Convert(kCtblDtd, "<doc>" + table + table + "</doc>");
  ASSERT_EQ(result.Status, 0);
  const PieceList written =
      PieceList{
          "@Z_TBL_BEG = VERSION(7), COLUMNS(1), DIMENSION(IN), COLWIDTHS(6.50), "
          "HGUTTER(.03), VGUTTER(.05)"} +
      kRowBegin + CellPieces("a") + kRowEnd + kRowBegin + CellPieces("b") + kRowEnd + kTableEnd;
  // Both tables must come out identical, each with two rows of one cell. The rows left over from
  // the first table change nothing in the second.
  EXPECT_EQ(result.Output, Pieces(written + written)) << Visible(result.Output);
}

TEST_F(TableConversion, CtblRefusalsConvertAsContent) {
  // Each cell is one the first table refuses. The whole first table then converts as content (a1
  // and b2 once each), while the following one-column table is still the only table written.
  for (const std::string cell : {"<cte cb=0>", "<cte cb=200>", "<cte cb=5>", "<cte cb=3 ce=2>", "<cte rb=999>"}) {
    SCOPED_TRACE(cell);
    const Result result =
        Convert(kCtblDtd, "<doc><ctbl numcols=4><cthd></cthd><ctby><ctr><cte>a1</cte>" + cell +
                              "b2</ctr></ctby></ctbl>"
                              "<ctbl numcols=1><cthd></cthd><ctby><ctr><cte>good</ctr></ctby></ctbl></doc>");
    ASSERT_EQ(result.Status, 0);
    EXPECT_EQ(Count(result.Output, "@Z_TBL_BEG"), 1u) << Visible(result.Output);
    EXPECT_EQ(Count(result.Output, "@Table Text = good"), 1u);
    EXPECT_EQ(Count(result.Output, "a1"), 1u);
    EXPECT_EQ(Count(result.Output, "b2"), 1u);
  }
}

// Every allocation refused in turn: no crash, nothing left alive, and a
// finished conversion holds each table whole or as content.
class TableAllocations : public TableConversion {
 protected:
  // An unarmed run first counts how many allocations the conversion makes. Then each of them is
  // failed in turn, and live heaps and blocks must match the counts taken just before each run.
  void Sweep(const std::string& lgc, const std::string& document, const std::vector<std::string>& texts) {
    platform::FailAllocations(0);
    ASSERT_EQ(Convert(lgc, document).Status, 0);
    const std::uint64_t attempts = platform::AttemptsSinceArmed();
    for (std::uint64_t nth = 1; nth <= attempts; ++nth) {
      SCOPED_TRACE(nth);
      const platform::HeapStats heaps = platform::GetHeapStats();
      platform::FailAllocations(nth);
      const Result result = Convert(lgc, document);
      platform::FailAllocations(0);
      EXPECT_EQ(platform::GetHeapStats().LiveHeaps, heaps.LiveHeaps);
      EXPECT_EQ(platform::GetHeapStats().LiveBlocks, heaps.LiveBlocks);
      // A failed conversion is allowed; only finished ones are checked for whole tables and for
      // each text exactly once.
      if (result.Status != 0) continue;
      EXPECT_EQ(Count(result.Output, "@Z_TBL_BEG"), Count(result.Output, "@Z_TBL_END ="));
      for (const std::string& text : texts) EXPECT_EQ(Count(result.Output, text), 1u) << text;
    }
  }
};

TEST_F(TableAllocations, Html) {
  Sweep(HtmlLgc(), kDoctype + "<table border=1><tr><td>a1<td rowspan=2>b2<tr><td>c3</table><p>d4",
        {"a1", "b2", "c3", "d4"});
}

TEST_F(TableAllocations, Ctbl) {
  Sweep(kCtblDtd,
        "<doc><ctbl numcols=3 cs=\"A s\" rs=\"1 d\"><cthd></cthd><ctby><ctr><ctsb1>a1</ctsb1><cte>b2"
        "<ctr><cte cb=2>c3</ctr></ctby></ctbl><p>d4</doc>",
        {"a1", "b2", "c3", "d4"});
}

// The HTML fixtures above that use only HTML 4.01's own declarations are
// HTML 4.01: onsgmls accepts each under the loose DTD.
TEST(HtmlFixtures, AreHtml401) {
  // Skipped, not failed, where onsgmls is not on the path.
  if (testing_support::RunCommand("command -v onsgmls").Exit != 0) GTEST_SKIP() << "onsgmls (opensp) is missing";
  std::vector<std::string> tables = {kHtmlGolden,
                                     "<table><tr><td>a<tr><td>b<td>c<td>d<tr><td>e<td>f</table>",
                                     "<table><tr><td>a<td rowspan=2>b<td rowspan=9>c<tr><td colspan=2>d</table>",
                                     "<table><tr><td>a<table border=1><tr><td>b</table>c<td>d</table>",
                                     "<p>x<table><tr><td>a</table>",
                                     "<table><tr>" + Cells(65, "c") + "</table>",
                                     "<table><tr><td>good</table>"};
  // DummyBorder cases use an attribute HTML 4.01 does not declare, so only the other head cases
  // are added.
  for (const HeadCase& head : kHeadCases)
    if (!head.DummyBorder) tables.push_back(head.Table);
  testing_support::ScratchDirectory dir;
  for (const std::string& table : tables) {
    const std::string file = dir.Write("f.html", kDoctype + table + "");
    // Every fixture is written to the same f.html in turn. With -s, onsgmls prints only errors,
    // and exit 0 is expected for each.
    const auto result = testing_support::RunCommand("onsgmls -s " + testing_support::Quoted(file));
    EXPECT_EQ(result.Exit, 0) << table << "\n" << result.Printed;
  }
}

}  // namespace
}  // namespace sg2prs

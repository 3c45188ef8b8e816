// The HTML model: what its handlers put in the row records, the widths and
// the rulings they measure, what they refuse, and the markup of the writing
// pass.
#include <string>

#include "converter/tables/table_models.h"
#include "platform/heap.h"
#include "platform/system_info.h"
#include "platform/test_hooks.h"
#include "tests/converter/tables/model_table_checks.h"
#include "tests/converter/tables/pass_harness.h"
#include "tests/converter/tables/table_conversion.h"

namespace sg2prs {
namespace {

constexpr std::uint8_t kEnd = kRowEnd;

// Each test starts with the HTML model installed; Run feeds markup to it, and State and Records
// expose what the handlers stored. Later calls of Run in one test continue the same open table.
class HtmlMeasure : public PassHarness {
 protected:
  void SetUp() override {
    PassHarness::SetUp();
    Install(HtmlTableModel);
  }
  void TearDown() override {
    // Width tests change the screen's pixels per inch; putting 96 back keeps later tests measuring
    // 100 pixels as 1300 units.
    platform::SetScreenPixelsPerInch(96);
    PassHarness::TearDown();
  }
  // One Describe string per row record, in record order, so a whole table compares as a single
  // vector.
  std::vector<std::string> RecordTexts() const {
    std::vector<std::string> texts;
    for (const RowRecord& row : Records()) texts.push_back(Describe(row.Cells));
    return texts;
  }
};

using Texts = std::vector<std::string>;
using testing_tables::Visible;

// The model's element tables must be in the order its lookups rely on.
TEST(HtmlModelTables, AreWhatTheLookupsExpect) { testing_tables::ExpectModelTablesSorted(HtmlTableModel); }

// The table spans 50%, 3900 units, and row 1's single cell spans both columns.
TEST_F(HtmlMeasure, GoldenTableRecordsWidthsAndRulings) {
  ASSERT_EQ(Run("<table border=1 width=\"50%\"><tr><td width=100></td><td></td></tr>"
                "<tr><td colspan=2></td></tr></table>"),
            kOk);
  EXPECT_EQ(State().Columns, 2);
  EXPECT_EQ(State().LastRow, 1);
  EXPECT_EQ(State().Widths[0], 1300);  // 100 pixels of 13 units at 96 per inch
  EXPECT_EQ(State().Widths[1], 0);     // shared out when the head is written
  EXPECT_EQ(State().BoxRuling, kRuleSingle);
  EXPECT_EQ(State().GridRulings, 9);
  EXPECT_EQ(State().Defaults, nullptr);
  // In each record the last entry carries 2 in its last field; row 1 holds the two-column cell and
  // then an entry with no rulings.
  EXPECT_EQ(RecordTexts(), (Texts{"{1,1,9,9,0}{1,1,9,9,2}", "{2,1,9,9,0}{1,1,0,0,2}"}));
}

struct BorderCase {
  const char* Attributes;
  std::uint8_t Box;
  std::uint8_t Grid;
};

class HtmlBorder : public HtmlMeasure, public ::testing::WithParamInterface<BorderCase> {};

// The table holds one empty cell, so only the table's attributes decide the box and grid rulings.
TEST_P(HtmlBorder, GivesBoxAndGrid) {
  ASSERT_EQ(Run(std::string("<table ") + GetParam().Attributes + "><tr><td></td></tr></table>"), kOk);
  EXPECT_EQ(State().BoxRuling, GetParam().Box);
  EXPECT_EQ(State().GridRulings, GetParam().Grid);
}

// By these cases, border 1 and 2 give single (1), 4 and 7 double (2) and 8 thick (5). Any other
// value, including an empty one, gives single unless it is none, FALSE or 0, and the dummy
// attribute follows the same words. Every box here comes with a grid of 9, and frame, rules or
// width alone give neither.
INSTANTIATE_TEST_SUITE_P(Values, HtmlBorder,
                         ::testing::Values(BorderCase{"border=0", 0, 0}, BorderCase{"border=1", 1, 9},
                                           BorderCase{"border=2", 1, 9}, BorderCase{"border=4", 2, 9},
                                           BorderCase{"border=7", 2, 9}, BorderCase{"border=8", 5, 9},
                                           BorderCase{"border=yes", 1, 9}, BorderCase{"border=border", 1, 9},
                                           BorderCase{"border=none", 0, 0}, BorderCase{"border=FALSE", 0, 0},
                                           BorderCase{"border=\"\"", 1, 9}, BorderCase{"dummy=border", 1, 9},
                                           BorderCase{"dummy=none", 0, 0}, BorderCase{"dummy=5", 1, 9},
                                           BorderCase{"frame=box rules=all", 0, 0}, BorderCase{"width=10", 0, 0}));

struct WidthCase {
  int PixelsPerInch;
  const char* Table;  // the table's attributes
  const char* Cell;   // the cell's width
  std::uint16_t Width;
};

class HtmlWidth : public HtmlMeasure, public ::testing::WithParamInterface<WidthCase> {};

// Only the first cell is measured; its width is read against the table's width at the given pixels
// per inch.
TEST_P(HtmlWidth, OfTheFirstColumn) {
  platform::SetScreenPixelsPerInch(GetParam().PixelsPerInch);
  ASSERT_EQ(
      Run(std::string("<table ") + GetParam().Table + "><tr><td width=\"" + GetParam().Cell + "\"></td></tr></table>"),
      kOk);
  EXPECT_EQ(State().Widths[0], GetParam().Width);
}

// 100 pixels take 13 units each at 96 per inch and 10 at 120, and 0 and -3 are measured as at 96.
// Percentages are of the table, 7800 units when it has no width, so 50% is 3900 and 50% of a 50%
// table is 1950. Huge values stop at 32767 through percentages and 65535 as pixels; empty,
// negative, bare-percent and non-numeric widths, or an empty table width under a percentage cell,
// give 0.
INSTANTIATE_TEST_SUITE_P(Values, HtmlWidth,
                         ::testing::Values(WidthCase{96, "", "100", 1300}, WidthCase{120, "", "100", 1000},
                                           WidthCase{0, "", "100", 1300}, WidthCase{-3, "", "100", 1300},
                                           WidthCase{96, "width=50%", "50%", 1950}, WidthCase{96, "", "50%", 3900},
                                           WidthCase{96, "width=100", "100%", 1300},  // a table of 100 pixels
                                           WidthCase{96, "width=99999999999%", "50%", 32767},
                                           WidthCase{96, "width=\"\"", "50%", 0},
                                           WidthCase{96, "", "99999999999", 65535}, WidthCase{96, "", "abc", 0},
                                           WidthCase{96, "", "", 0}, WidthCase{96, "", "-5", 0},
                                           WidthCase{96, "", "%", 0}, WidthCase{96, "", "-5%", 0}));

TEST_F(HtmlMeasure, ColumnsAreTheLongestRow) {
  ASSERT_EQ(Run("<table><tr><td></td></tr><tr><td></td><td></td><td></td></tr><tr><td></td><td></td></tr>"
                "</table>"),
            kOk);
  // Columns come from the longest row, yet each record keeps only the cells its own row had.
  EXPECT_EQ(State().Columns, 3);
  EXPECT_EQ(RecordTexts(), (Texts{"{1,1,0,0,2}", "{1,1,0,0,0}{1,1,0,0,0}{1,1,0,0,2}", "{1,1,0,0,0}{1,1,0,0,2}"}));
}

TEST_F(HtmlMeasure, RowSpanThenColumnSpanOverTheHeldColumn) {
  // Row 1's colspan cell cannot cover column 1, which row 0 still holds: a
  // filler takes column 0 and the cell moves past the held column.
  ASSERT_EQ(Run("<table><tr><td></td><td rowspan=2></td></tr><tr><td colspan=2></td></tr>"
                "<tr><td></td></tr></table>"),
            kOk);
  // Column 0 is the filler, column 1 is held by row 0's rowspan and the colspan cell takes columns
  // 2 and 3, which makes 4 columns.
  EXPECT_EQ(State().Columns, 4);
  const auto records = Records();
  ASSERT_EQ(records.size(), 3u);
  // The filler is the model's all-zero default cell (a row count of 0
  // counts as 1).
  EXPECT_EQ(Describe(records[1].Cells), "{1,0,0,0,1}{129,1,0,0,0}{2,1,0,0,0}{1,1,0,0,2}");
  // The cell of row 2 in column 0 is the document's, whatever the grid kept
  // of the filler above it.
  EXPECT_EQ(Describe(records[2].Cells[0]), "{1,1,0,0,2}");
}

TEST_F(HtmlMeasure, RowSpanPastTheLastRowAndRowSpanWords) {
  ASSERT_EQ(Run("<table><tr><td rowspan=5></td><td rowspan=0></td><td rowspan=999></td><td rowspan=x></td></tr>"
                "</table>"),
            kOk);
  // rowspan=0 and a non-number count as 1 and 999 is stored as 255, while 5 is kept although the
  // table ends at row 0.
  EXPECT_EQ(RecordTexts(), (Texts{"{1,5,0,0,0}{1,1,0,0,0}{1,255,0,0,0}{1,1,0,0,2}"}));
  EXPECT_EQ(State().LastRow, 0);
}

TEST_F(HtmlMeasure, NestedTableIsCellContent) {
  ASSERT_EQ(Run("<table><tr><td><table border=8><tr><td></td><td></td></tr></table></td></tr></table>"), kOk);
  // The inner table's two cells and its border=8 reach none of the outer table's columns or
  // rulings, and the nesting count is back to 0 after it.
  EXPECT_EQ(State().Columns, 1);
  EXPECT_EQ(State().BoxRuling, 0);
  EXPECT_EQ(State().HtmlNesting, 0);
  EXPECT_EQ(RecordTexts(), (Texts{"{1,1,0,0,2}"}));
}

// 64 is the most columns a table accepts; the next test has the 65th cell refused.
TEST_F(HtmlMeasure, SixtyFourColumnsAndNoMore) {
  std::string row;
  for (int i = 0; i < 64; ++i) row += "<td></td>";
  ASSERT_EQ(Run("<table><tr>" + row + "</tr></table>"), kOk);
  EXPECT_EQ(State().Columns, 64);
}

TEST_F(HtmlMeasure, SixtyFifthCellIsRefusedBeforeItsWidthIsStored) {
  std::string row;
  for (int i = 0; i < 64; ++i) row += "<td></td>";
  ASSERT_EQ(Run("<table><tr>" + row), kOk);
  // Run continues the open table; the nesting count and the column count must both be unchanged
  // after the refused cell.
  const std::uint8_t nesting = State().HtmlNesting;
  EXPECT_EQ(Run("<td width=5000>"), kTableEventRefused);
  EXPECT_EQ(State().HtmlNesting, nesting);
  EXPECT_EQ(State().Columns, 64);
}

TEST_F(HtmlMeasure, ColumnSpans) {
  EXPECT_EQ(Run("<table><tr><td colspan=64></td></tr></table>"), kOk);
  EXPECT_EQ(State().Columns, 64);
  // A refusal leaves that table abandoned, so each case installs the model again.
  Install(HtmlTableModel);
  EXPECT_EQ(Run("<table><tr><td colspan=65>"), kTableEventRefused);
  Install(HtmlTableModel);
  // 300 less 256 is 44, a span that would fit if the count were cut to a byte; the whole 300 must
  // be refused.
  EXPECT_EQ(Run("<table><tr><td colspan=300>"), kTableEventRefused);  // not 44
  Install(HtmlTableModel);
  // One column plus 63 fills all 64, so the third cell would be column 65.
  EXPECT_EQ(Run("<table><tr><td></td><td colspan=63></td><td>"), kTableEventRefused);
}

TEST_F(HtmlMeasure, StateMachineRefusals) {
  // A table without any row is refused, while a row with no cells still makes a table of one
  // column.
  EXPECT_EQ(Run("<table></table>"), kTableEventRefused);
  Install(HtmlTableModel);
  EXPECT_EQ(Run("<table><td>"), kTableEventRefused);  // no row element seen
  Install(HtmlTableModel);
  EXPECT_EQ(Run("<table><tr></tr></table>"), kOk);  // a row needs no cell
  EXPECT_EQ(State().Columns, 1);
}

TEST_F(HtmlMeasure, MissingBlockRefusesTheRestOfTheTable) {
  // With allocations failing, the table's block is not made: the table start reports kOutOfMemory,
  // and the row after it is refused without leaving a block behind.
  platform::FailAllocations(1);
  EXPECT_EQ(Run("<table>"), kOutOfMemory);
  platform::FailAllocations(0);
  EXPECT_EQ(Run("<tr>"), kTableEventRefused);
  EXPECT_EQ(State().Defaults, nullptr);
}

TEST_F(HtmlMeasure, AbandonmentHookReleasesTheBlock) {
  ASSERT_EQ(Run("<table><tr><td>"), kOk);
  EXPECT_NE(State().Defaults, nullptr);
  // The hook releases the block of a table left open; the second call below must find nothing to
  // free.
  HtmlTableModel.TableEndHook();
  EXPECT_EQ(State().Defaults, nullptr);
  HtmlTableModel.TableEndHook();  // a second release frees nothing twice
  // The pass is set back here so no table is left being read when the test ends.
  TableReading.Pass = kNoTablePass;
}

using Pieces_ = std::vector<std::string>;

// The head of a table of `columns` and what follows COLWIDTHS.
std::string Head(const std::string& columns, const std::string& rest) {
  // Every head here is the same up to the column widths, which each test gives.
  return "@Z_TBL_BEG = VERSION(7), COLUMNS(" + columns + "), DIMENSION(IN), COLWIDTHS(" + rest;
}

TEST_F(HtmlMeasure, GoldenTableMarkup) {
  std::string output;
  ASSERT_EQ(Convert("<table border=1 width=\"50%\"><tr><td width=100>a</td><td>b</td></tr>"
                    "<tr><td colspan=2>c</td></tr></table>",
                    output),
            kOk);
  // Head widths print in inches: the first column's 1300 units show as 1.08, and the table's 3900
  // less 1300 leaves 2600 for the second, shown as 2.17. Row 1's colspan cell is followed by one
  // joined piece for the column it covers.
  const std::string expected =
      Pieces(Pieces_{Head("2", "1.08,2.17), HGUTTER(.03), VGUTTER(.05), BOX(Single), HGRID(Single), VGRID(Single)"),
                     "@Z_TBL_ROW_BEG ="} +
             CellPieces("a") + CellPieces("b") + Pieces_{"@Z_TBL_ROW_END =", "@Z_TBL_ROW_BEG ="} + CellPieces("c") +
             HJoinedPieces(1) + Pieces_{"@Z_TBL_ROW_END =", "@Z_TBL_END ="});
  EXPECT_EQ(output, expected) << Visible(output);
  // After the writing pass no table is being read and no nesting is left open.
  EXPECT_EQ(TableReading.Pass, kNoTablePass);
  EXPECT_EQ(State().HtmlNesting, 0);
}

struct HeadCase {
  int PixelsPerInch;
  const char* Table;
  const char* Cell;
  const char* Head;  // from the widths on
};

class HtmlHead : public HtmlMeasure, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(HtmlHead, Line) {
  platform::SetScreenPixelsPerInch(GetParam().PixelsPerInch);
  std::string output;
  ASSERT_EQ(Convert(std::string("<table ") + GetParam().Table + "><tr><td " + GetParam().Cell + ">x</td></tr></table>",
                    output),
            kOk);
  // The head follows the first four characters of the output and runs to the next line break.
  const std::size_t end = output.find("\r\n", 4);
  EXPECT_EQ(output.substr(4, end - 4), Head("1", GetParam().Head));
}

// At 120 per inch, 100 pixels are 1000 units, printed 0.83. border=4 gives a double box and
// border=8 a thick one, each with single grids, while border=0 and border=none print no rulings at
// all.
INSTANTIATE_TEST_SUITE_P(
    Values, HtmlHead,
    ::testing::Values(
        HeadCase{96, "border=0", "", "6.50), HGUTTER(.03), VGUTTER(.05)"},
        HeadCase{96, "border=4", "", "6.50), HGUTTER(.03), VGUTTER(.05), BOX(Double), HGRID(Single), VGRID(Single)"},
        HeadCase{96, "border=8", "", "6.50), HGUTTER(.03), VGUTTER(.05), BOX(Thick), HGRID(Single), VGRID(Single)"},
        HeadCase{96, "border=none", "", "6.50), HGUTTER(.03), VGUTTER(.05)"},
        HeadCase{96, "width=50%", "", "3.25), HGUTTER(.03), VGUTTER(.05)"},
        HeadCase{96, "", "width=100", "1.08), HGUTTER(.03), VGUTTER(.05)"},
        HeadCase{120, "", "width=100", "0.83), HGUTTER(.03), VGUTTER(.05)"},
        HeadCase{0, "", "width=100", "1.08), HGUTTER(.03), VGUTTER(.05)"}));

TEST_F(HtmlMeasure, ShortRowsAreCompletedWithEmptyCells) {
  std::string output;
  ASSERT_EQ(Convert("<table><tr><td>a</td></tr><tr><td>b</td><td>c</td><td>d</td></tr><tr><td>e</td><td>f</td></tr>"
                    "</table>",
                    output),
            kOk);
  const Pieces_ rowEnd = {"@Z_TBL_ROW_END ="}, rowBegin = {"@Z_TBL_ROW_BEG ="};
  // Three columns share the default 7800 units as 2600 each, printed 2.17, and rows 0 and 2 are
  // padded at their ends with empty cells.
  const std::string expected =
      Pieces(Pieces_{Head("3", "2.17,2.17,2.17), HGUTTER(.03), VGUTTER(.05)")} + rowBegin + CellPieces("a") +
             CellPieces("") + CellPieces("") + rowEnd + rowBegin + CellPieces("b") + CellPieces("c") + CellPieces("d") +
             rowEnd + rowBegin + CellPieces("e") + CellPieces("f") + CellPieces("") + rowEnd + Pieces_{"@Z_TBL_END ="});
  EXPECT_EQ(output, expected) << Visible(output);
}

TEST_F(HtmlMeasure, RowSpanGivesJoinedCellsBelow) {
  std::string output;
  ASSERT_EQ(Convert("<table><tr><td rowspan=3>a</td><td>b</td></tr><tr><td>c</td></tr></table>", output), kOk);
  // The rowspan of 3 runs past the table's two rows; row 1 gets a vertically joined piece in
  // column 0 before c, and each of the two columns is 3.25.
  const std::string expected =
      Pieces(Pieces_{Head("2", "3.25,3.25), HGUTTER(.03), VGUTTER(.05)"), "@Z_TBL_ROW_BEG ="} + CellPieces("a") +
             CellPieces("b") + Pieces_{"@Z_TBL_ROW_END =", "@Z_TBL_ROW_BEG ="} + VJoinedPieces() + CellPieces("c") +
             Pieces_{"@Z_TBL_ROW_END =", "@Z_TBL_END ="});
  EXPECT_EQ(output, expected) << Visible(output);
}

TEST_F(HtmlMeasure, NestedTableTextStaysInItsCell) {
  std::string output;
  ASSERT_EQ(Convert("<table><tr><td>a<table border=1><tr><td>b</td></tr></table>c</td></tr></table>", output), kOk);
  // The inner table writes no markup of its own; its text joins a and c in the one outer cell.
  const std::string expected = Pieces(Pieces_{Head("1", "6.50), HGUTTER(.03), VGUTTER(.05)"), "@Z_TBL_ROW_BEG ="} +
                                      CellPieces("abc") + Pieces_{"@Z_TBL_ROW_END =", "@Z_TBL_END ="});
  EXPECT_EQ(output, expected) << Visible(output);
  EXPECT_EQ(State().HtmlNesting, 0);
}

TEST_F(HtmlMeasure, SixtyFourCellsMakeATable) {
  std::string row;
  for (int i = 0; i < 64; ++i) row += "<td>" + std::to_string(i) + "</td>";
  std::string output;
  ASSERT_EQ(Convert("<table><tr>" + row + "</tr></table>", output), kOk);
  EXPECT_NE(output.find("COLUMNS(64)"), std::string::npos);
  // The last cell's text, 63, must reach the output of a 64-column table.
  EXPECT_NE(output.find("@Table Text = 63"), std::string::npos);
}

}  // namespace
}  // namespace sg2prs

// The ctbl model: rulings from cs and rs, cells placed by cb, ce, rb and re,
// spanning subheadings, every bound it refuses, and the markup of the
// writing pass.
#include "converter/tables/ctbl_table_model.h"

#include <string>

#include "converter/tables/table_models.h"
#include "platform/heap.h"
#include "platform/test_hooks.h"
#include "tests/converter/tables/model_table_checks.h"
#include "tests/converter/tables/pass_harness.h"
#include "tests/converter/tables/table_conversion.h"

namespace sg2prs {
namespace {

// The same measuring fixture on PassHarness, which also offers Convert, so the writing pass can be
// checked against whole markup.
class CtblMeasure : public PassHarness {
 protected:
  void SetUp() override {
    PassHarness::SetUp();
    // Installed after the base SetUp, so each test sees the ctbl model and nothing left over from
    // a previous test.
    Install(CtblTableModel);
  }
  // Each record as its flags byte and cells: "3:{1,1,0,0,0}...".
  std::vector<std::string> RecordTexts() const {
    std::vector<std::string> texts;
    // Flags in decimal, a colon, then one brace group per cell from Describe.
    for (const RowRecord& row : Records()) texts.push_back(std::to_string(row.Flags) + ":" + Describe(row.Cells));
    return texts;
  }
};

using Texts = std::vector<std::string>;
using testing_tables::Visible;

// The model's lookup tables must be in the order ExpectModelTablesSorted checks, or the lookups
// over them would miss entries.
TEST(CtblModelTables, AreWhatTheLookupsExpect) { testing_tables::ExpectModelTablesSorted(CtblTableModel); }

// Only the last field differs; kFill marks a column that no cte was placed in.
const std::string kCell = "{1,1,0,0,0}";
const std::string kFill = "{1,1,0,0,1}";
// Concatenates count copies; zero or a negative count gives an empty string.
std::string Cells(const std::string& cell, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += cell;
  return text;
}

TEST_F(CtblMeasure, SubheadingWidensToTheNextPlacedCell) {
  // In four columns, cb=3 widens the ctsb1 over columns 1 and 2, the cell lands at 3, and column 4
  // is filled.
  ASSERT_EQ(Run("<ctbl numcols=4><cthd></cthd><ctby><ctr><ctsb1></ctsb1><cte cb=3></cte></ctr></ctby></ctbl>"), kOk);
  EXPECT_EQ(State().HeaderRows, 0);
  EXPECT_EQ(State().BoxRuling, 0);
  EXPECT_EQ(State().GridRulings, 0);
  EXPECT_EQ(State().LastRow, 0);
  EXPECT_EQ(RecordTexts(), (Texts{"3:{2,1,0,0,0}{1,1,0,0,0}" + kCell + kFill}));
}

TEST_F(CtblMeasure, SubheadingFillsTheRowAndTheCellsAfterItMoveRight) {
  // Without a cb, the ctsb2 spans columns 1 to 3 (3, 2, 1), and the two cte move right into
  // columns 4 and 5.
  ASSERT_EQ(Run("<ctbl numcols=5><cthd></cthd><ctby><ctr><ctsb2></ctsb2><cte></cte><cte></cte></ctr></ctby>"
                "</ctbl>"),
            kOk);
  EXPECT_EQ(RecordTexts(), (Texts{"3:{3,1,0,0,0}{2,1,0,0,0}{1,1,0,0,0}" + kCell + kCell}));
}

TEST_F(CtblMeasure, MovedCellsTakeTheRulesOfTheirNewColumns) {
  // Column line 3 is double: after the move it is the right edge of the
  // first moved cell, and the subheading's right edge is column line 2's.
  ASSERT_EQ(Run("<ctbl numcols=4 cs=\"2 s 3 d\"><cthd></cthd><ctby><ctr><ctsb1></ctsb1><cte></cte><cte></cte>"
                "</ctr></ctby></ctbl>"),
            kOk);
  // Right-edge rules are shifted three bits into the fourth field.
  const std::uint8_t single = kRuleSingle << 3, dbl = kRuleDouble << 3;
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(
      Describe(records[0].Cells),
      Describe(std::vector<TableCell>{{2, 1, 0, single, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, dbl, 0}, {1, 1, 0, 0, 0}}));
}

TEST_F(CtblMeasure, PendingSubheadingEndsWithItsRow) {
  // The row overflows into a row without row element; the cb cell there
  // must not widen the subheading of the row above.
  ASSERT_EQ(Run("<ctbl numcols=2><cthd></cthd><ctby><ctr><ctsb1></ctsb1><cte></cte><cte cb=2></cte></ctr></ctby>"
                "</ctbl>"),
            kOk);
  EXPECT_EQ(RecordTexts(), (Texts{"1:" + kCell + kCell, "2:" + kFill + kCell}));
}

TEST_F(CtblMeasure, HeadingRowsAreCounted) {
  ASSERT_EQ(Run("<ctbl numcols=1><cthd><cthr><cth></cth></cthr><cthr><ctsh></ctsh></cthr></cthd>"
                "<ctby><ctr><cte></cte></ctr></ctby></ctbl>"),
            kOk);
  // Each cthr counts as a heading row, ctsh included.
  EXPECT_EQ(State().HeaderRows, 2);
  EXPECT_EQ(State().LastRow, 2);
}

// An attribute text, with the box and grid values it must produce.
struct RulingCase {
  const char* Attributes;
  std::uint8_t Box;
  std::uint8_t Grid;
};

class CtblRulings : public CtblMeasure, public ::testing::WithParamInterface<RulingCase> {};

TEST_P(CtblRulings, GiveBoxAndGrid) {
  // Two columns and one body row, so only cs and rs decide the result.
  ASSERT_EQ(Run(std::string("<ctbl numcols=2 ") + GetParam().Attributes +
                "><cthd></cthd><ctby><ctr><cte></cte></ctr></ctby></ctbl>"),
            kOk);
  EXPECT_EQ(State().BoxRuling, GetParam().Box);
  EXPECT_EQ(State().GridRulings, GetParam().Grid);
}

// The row grid is in the low three bits and the column grid three bits up: rs "A da" gives 1 and
// cs "a dot" gives 1 << 3, so the first case's 9 holds both.
INSTANTIATE_TEST_SUITE_P(
    Values, CtblRulings,
    ::testing::Values(RulingCase{"cs=\"A s 0 b F b\" rs=\"A s 0 b F b\"", kRuleThick, 9},
                      RulingCase{"cs=\"0 s F s\"", kRuleSingle, 0},
                      RulingCase{"cs=\"0 d F d\" rs=\"0 s F s\"", kRuleSingle, 0},  // single wins over double
                      RulingCase{"rs=\"0 t F d\"", kRuleDouble, 0},
                      RulingCase{"cs=\"a dot\"", kRuleSingle, 1 << 3},  // A reaches the edges too
                      RulingCase{"rs=\"A da\"", 0, 1},                  // an empty list has no top
                      RulingCase{"rs=\"3 b A da\"", kRuleSingle, 1},    // else top and bottom from A
                      RulingCase{"cs=\"0 b\"", 0, 0},                   // one side alone draws no box
                      RulingCase{"cs=\"0 zz F s\"", 0, 0},              // an unknown style is none
                      RulingCase{"cs=\"0 s F\"", 0, 0},                 // a position without a style
                      RulingCase{"cs=\"999 s -1 s x s 2 s\" rs=\"x s\"", kRuleSingle, 0},  // x is line 0
                      RulingCase{"cs=\"\" rs=\"   \"", 0, 0}));

TEST_F(CtblMeasure, RowRulingGoesToTheRowAboveTheLine) {
  ASSERT_EQ(Run("<ctbl numcols=2 rs=\"1 d\"><cthd></cthd><ctby><ctr><cte></cte><cte></cte></ctr>"
                "<ctr><cte></cte><cte></cte></ctr></ctby></ctbl>"),
            kOk);
  EXPECT_EQ(State().BoxRuling, 0);
  EXPECT_EQ(RecordTexts(), (Texts{"3:{1,1,0,2,0}{1,1,0,2,0}", "3:" + kCell + kCell}));
}

TEST_F(CtblMeasure, LaterRulingOfALineWins) {
  ASSERT_EQ(Run("<ctbl numcols=1 rs=\"1 d 1 b\"><cthd></cthd><ctby><ctr><cte></cte></ctr></ctby></ctbl>"), kOk);
  EXPECT_EQ(RecordTexts(), (Texts{"3:{1,1,0,5,0}"}));
}

TEST_F(CtblMeasure, TopRulingOnlyInTheFirstRow) {
  ASSERT_EQ(Run("<ctbl numcols=1 rs=\"0 s\"><cthd></cthd><ctby><ctr><cte></cte></ctr><ctr><cte></cte></ctr>"
                "</ctby></ctbl>"),
            kOk);
  EXPECT_EQ(RecordTexts(), (Texts{"3:{1,1,1,0,0}", "3:" + kCell}));
}

TEST_F(CtblMeasure, RowWithoutRowElementGetsItsBottomRule) {
  ASSERT_EQ(Run("<ctbl numcols=1 rs=\"2 t\"><cthd></cthd><ctby><ctr><cte></cte><cte></cte></ctr></ctby>"
                "</ctbl>"),
            kOk);
  EXPECT_EQ(RecordTexts(), (Texts{"1:" + kCell, "2:{1,1,0,2,0}"}));
}

TEST_F(CtblMeasure, RowRulingTableHoldsItsLimit) {
  std::string rs;
  for (int i = 0; i < 700; ++i) rs += std::to_string(700 - i) + " s ";
  ASSERT_EQ(Run("<ctbl numcols=1 rs=\"" + rs + "\"><cthd></cthd><ctby><ctr><cte></cte></ctr></ctby></ctbl>"), kOk);
  // Lines 700 down to 19 were kept: line 1 is not among them.
  EXPECT_EQ(RecordTexts(), (Texts{"3:" + kCell}));
  // After the table ends there is no row ruling table left to insert into.
  Install(CtblTableModel);
  CtblTableModel.TableEndHook();
  EXPECT_EQ(InsertRowRuling(1), nullptr);  // no table, no entry
}

TEST_F(CtblMeasure, CellBeforeTheCurrentColumnStartsANewRow) {
  // The cb=2 after column 3 closes the row with a fill at column 4, and starts a new record where
  // columns 1, 3 and 4 are fills.
  ASSERT_EQ(Run("<ctbl numcols=4><cthd></cthd><ctby><ctr><cte></cte><cte></cte><cte></cte><cte cb=2></cte></ctr>"
                "</ctby></ctbl>"),
            kOk);
  EXPECT_EQ(RecordTexts(), (Texts{"1:" + Cells(kCell, 3) + kFill, "2:" + kFill + kCell + kFill + kFill}));
}

TEST_F(CtblMeasure, FirstRowNumberFillsRowsBeforeIt) {
  // rb=3 with cb=2 leaves rows 1 and 2 as all fills and the cell in row 3, column 2; the flags
  // read 1, 0, 2.
  ASSERT_EQ(Run("<ctbl numcols=2><cthd></cthd><ctby><ctr><cte rb=3 cb=2></cte></ctr></ctby></ctbl>"), kOk);
  EXPECT_EQ(RecordTexts(), (Texts{"1:" + kFill + kFill, "0:" + kFill + kFill, "2:" + kFill + kCell}));
}

TEST_F(CtblMeasure, CellSpanningColumnsAndRows) {
  // cs "3 d" is the right edge of the spanning cell, and rs "2 b" is the bottom of both rows'
  // span.
  ASSERT_EQ(Run("<ctbl numcols=3 cs=\"3 d\" rs=\"2 b\"><cthd></cthd><ctby><ctr><cte cb=2 ce=3 rb=1 re=2></cte></ctr>"
                "<ctr><cte></cte></ctr></ctby></ctbl>"),
            kOk);
  const std::uint8_t rightDouble = kRuleDouble << 3;
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  // The spanning cell's right edge is column line 3's, its bottom row line 2's.
  EXPECT_EQ(
      Describe(records[0].Cells),
      Describe(std::vector<TableCell>{{1, 1, 0, 0, 1}, {2, 2, 0, std::uint8_t(rightDouble | 5), 0}, {1, 2, 0, 0, 0}}));
  EXPECT_EQ(Describe(records[1].Cells),
            Describe(std::vector<TableCell>{{1, 1, 0, 5, 0}, {0x82, 1, 0, 0, 0}, {0x81, 1, 0, 0, 0}}));
}

// Name labels each instantiated test through the lambda below.
struct RefusalCase {
  const char* Name;
  const char* Tags;
};

class CtblRefusal : public CtblMeasure, public ::testing::WithParamInterface<RefusalCase> {};

// Each markup ends at the refused tag, so Run reports that tag's result.
TEST_P(CtblRefusal, AbandonsTheTable) { EXPECT_EQ(Run(GetParam().Tags), kTableEventRefused); }

// The same bounds as the measuring tests: numcols outside what the cases show as accepted; cb, ce,
// rb or re out of range or out of order; a backward cb under a subheading; no rows; a body before
// the heading.
INSTANTIATE_TEST_SUITE_P(
    Bounds, CtblRefusal,
    ::testing::Values(RefusalCase{"NoNumcols", "<ctbl>"}, RefusalCase{"Numcols0", "<ctbl numcols=0>"},
                      RefusalCase{"Numcols65", "<ctbl numcols=65>"}, RefusalCase{"Numcols300", "<ctbl numcols=300>"},
                      RefusalCase{"NumcolsNegative", "<ctbl numcols=-4>"},
                      RefusalCase{"Cb0", "<ctbl numcols=4><cthd></cthd><ctby><ctr><cte cb=0>"},
                      RefusalCase{"Cb200", "<ctbl numcols=4><cthd></cthd><ctby><ctr><cte cb=200>"},
                      RefusalCase{"CbPastColumns", "<ctbl numcols=4><cthd></cthd><ctby><ctr><cte cb=5>"},
                      RefusalCase{"CePastColumns", "<ctbl numcols=4><cthd></cthd><ctby><ctr><cte cb=2 ce=5>"},
                      RefusalCase{"CeBeforeCb", "<ctbl numcols=4><cthd></cthd><ctby><ctr><cte cb=3 ce=2>"},
                      RefusalCase{"RbBehind",
                                  "<ctbl numcols=1><cthd></cthd><ctby><ctr><cte></cte></ctr><ctr><cte rb=1>"},
                      RefusalCase{"Rb256", "<ctbl numcols=1><cthd></cthd><ctby><ctr><cte rb=256>"},
                      RefusalCase{"ReBeforeRb", "<ctbl numcols=1><cthd></cthd><ctby><ctr><cte rb=2 re=1>"},
                      RefusalCase{"SubheadBackwards",
                                  "<ctbl numcols=4><cthd></cthd><ctby><ctr><ctsb1></ctsb1><cte></cte><cte></cte>"
                                  "<cte cb=2>"},
                      RefusalCase{"NoRows", "<ctbl numcols=1><cthd></cthd><ctby></ctby>"},
                      RefusalCase{"BodyFirst", "<ctbl numcols=1><ctby>"}),
    [](const auto& test) { return std::string(test.param.Name); });

// Columns is forced to the earlier table's 3 before a ctbl without numcols, which must still be
// refused.
TEST_F(CtblMeasure, NumcolsOfAnEarlierTableIsNotInherited) {
  ASSERT_EQ(Run("<ctbl numcols=3><cthd></cthd><ctby><ctr><cte></cte></ctr></ctby></ctbl>"), kOk);
  CtblTableModel.TableEndHook();
  Install(CtblTableModel);
  State().Columns = 3;
  EXPECT_EQ(Run("<ctbl>"), kTableEventRefused);
}

TEST_F(CtblMeasure, RowNumbersUpTo255) {
  // rb=255 is the highest row number accepted, and re=9999 is not refused; the table then has 255
  // records.
  ASSERT_EQ(Run("<ctbl numcols=1><cthd></cthd><ctby><ctr><cte rb=255 re=9999></cte></ctr></ctby></ctbl>"), kOk);
  const auto records = Records();
  ASSERT_EQ(records.size(), 255u);
  EXPECT_EQ(Describe(records.back().Cells), "{1,255,0,0,0}");
}

TEST_F(CtblMeasure, EachAllocationFailureGivesTwoThenRefusal) {
  // Either of the first two allocations failing makes the start tag report kOutOfMemory, and the
  // abandoned table refuses the next tag.
  for (std::uint64_t nth = 1; nth <= 2; ++nth) {
    Install(CtblTableModel);
    platform::FailAllocations(nth);
    EXPECT_EQ(Run("<ctbl numcols=2>"), kOutOfMemory) << nth;
    platform::FailAllocations(0);
    EXPECT_EQ(Run("<cthd>"), kTableEventRefused) << nth;
    CtblTableModel.TableEndHook();
  }
  // Sets the pass on TableReading directly, so the fixture ends with no table pass.
  TableReading.Pass = kNoTablePass;
}

TEST_F(CtblMeasure, OperationsWithoutATableDoNothing) {
  // No table pass is set before each call, so every call below runs with no table.
  TableReading.Pass = kNoTablePass;
  CtblTableModel.TableEndHook();
  EXPECT_EQ(InsertRowRuling(3), nullptr);
  ClearRowRulings();
  EXPECT_EQ(FinishSubhead(2), kOk);
  CtblTableModel.RowWrittenHook();
  CtblTableModel.RowReadHook();
}

using Pieces_ = std::vector<std::string>;

// The fixed pieces that open and close a row and end the table; Pieces lays each one out as the
// output expects.
const Pieces_ kRowBegin = {"@Z_TBL_ROW_BEG ="}, kRowEnd = {"@Z_TBL_ROW_END ="}, kTableEnd = {"@Z_TBL_END ="};

// The head line up to its column widths: version 7, the column count and inches; rest completes
// the widths, the gutters and anything after them.
std::string Head(const std::string& columns, const std::string& rest) {
  return "@Z_TBL_BEG = VERSION(7), COLUMNS(" + columns + "), DIMENSION(IN), COLWIDTHS(" + rest;
}

// What follows the head of one body row under an empty heading.
std::string OneRowTable(int columns, const std::string& attributes, const std::string& row) {
  return "<ctbl numcols=" + std::to_string(columns) + " " + attributes + "><cthd></cthd><ctby><ctr>" + row +
         "</ctr></ctby></ctbl>";
}

// Four equal columns of 6.50 / 4 = 1.625, written 1.63. S is joined over one more column, x is at
// column 3 and column 4 is an empty cell.
TEST_F(CtblMeasure, GoldenTableMarkup) {
  std::string output;
  ASSERT_EQ(Convert(OneRowTable(4, "", "<ctsb1>S</ctsb1><cte cb=3>x</cte>"), output), kOk);
  const std::string expected =
      Pieces(Pieces_{Head("4", "1.63,1.63,1.63,1.63), HGUTTER(.03), VGUTTER(.05)")} + kRowBegin + CellPieces("S") +
             HJoinedPieces(1) + CellPieces("x") + CellPieces("") + kRowEnd + kTableEnd);
  EXPECT_EQ(output, expected) << Visible(output);
  // A converted table leaves no table pass behind.
  EXPECT_EQ(TableReading.Pass, kNoTablePass);
}

// 6.50 / 5 = 1.30 per column. The ctsb1 is joined over two more columns, so S covers 1 to 3 and a
// and b sit in 4 and 5.
TEST_F(CtblMeasure, SubheadingOverThreeOfFiveColumnsMarkup) {
  std::string output;
  ASSERT_EQ(Convert(OneRowTable(5, "", "<ctsb1>S</ctsb1><cte>a</cte><cte>b</cte>"), output), kOk);
  const std::string expected =
      Pieces(Pieces_{Head("5", "1.30,1.30,1.30,1.30,1.30), HGUTTER(.03), VGUTTER(.05)")} + kRowBegin + CellPieces("S") +
             HJoinedPieces(2) + CellPieces("a") + CellPieces("b") + kRowEnd + kTableEnd);
  EXPECT_EQ(output, expected) << Visible(output);
}

struct HeadCase {
  const char* Attributes;
  const char* Rows;
  const char* Rest;  // after the gutters
};

class CtblHead : public CtblMeasure, public ::testing::WithParamInterface<HeadCase> {};

// Checks only the head line of a two-column table, whose widths are 6.50 / 2 = 3.25.
TEST_P(CtblHead, Line) {
  std::string output;
  ASSERT_EQ(Convert(std::string("<ctbl numcols=2 ") + GetParam().Attributes + "><cthd></cthd><ctby>" + GetParam().Rows +
                        "</ctby></ctbl>",
                    output),
            kOk);
  // The head is read from offset 4 up to the first CRLF after it.
  const std::size_t end = output.find("\r\n", 4);
  EXPECT_EQ(output.substr(4, end - 4), Head("2", "3.25,3.25), HGUTTER(.03), VGUTTER(.05)") + GetParam().Rest);
}

const char* const kOneRow = "<ctr><cte>a</cte><cte>b</cte></ctr>";
const char* const kTwoRows = "<ctr><cte>a</cte><cte>b</cte></ctr><ctr><cte>c</cte><cte>d</cte></ctr>";

INSTANTIATE_TEST_SUITE_P(
    Values, CtblHead,
    ::testing::Values(HeadCase{"cs=\"A s 0 b F b\" rs=\"A s 0 b F b\"", kOneRow,
                               ", BOX(Thick), HGRID(Single), VGRID(Single)"},
                      HeadCase{"cs=\"0 s F s\"", kOneRow, ", BOX(Single)"},
                      HeadCase{"rs=\"1 d\"", kTwoRows, ", L2(R1C0..R1C1), L2(R1C1..R1C2)"},
                      HeadCase{"rs=\"1 d 1 s\"", kTwoRows, ", L1(R1C0..R1C1), L1(R1C1..R1C2)"},
                      HeadCase{"cs=\"1 t\"", kTwoRows, ", L2(R0C1..R1C1), L2(R1C1..R2C1)"},
                      HeadCase{"cs=\"A s\" rs=\"A s 1 n\"", kTwoRows,
                               ", BOX(Single), HGRID(Single), VGRID(Single), L0(R1C0..R1C1), L0(R1C1..R1C2)"}));

TEST_F(CtblMeasure, SevenHundredRowRulingsMarkup) {
  std::string rs;
  // The same line and style 700 times over.
  for (int i = 0; i < 700; ++i) rs += "1 d ";
  std::string output;
  ASSERT_EQ(Convert("<ctbl numcols=2 rs=\"" + rs + "\"><cthd></cthd><ctby>" + kTwoRows + "</ctby></ctbl>", output),
            kOk);
  EXPECT_NE(output.find(", L2(R1C0..R1C1), L2(R1C1..R1C2)\r\n"), std::string::npos) << Visible(output);
}

// Fills come out as empty cells: one after c, then one before d and two after it in the second
// row.
TEST_F(CtblMeasure, CellBeforeTheCurrentColumnMarkup) {
  std::string output;
  ASSERT_EQ(Convert(OneRowTable(4, "", "<cte>a</cte><cte>b</cte><cte>c</cte><cte cb=2>d</cte>"), output), kOk);
  const std::string expected =
      Pieces(Pieces_{Head("4", "1.63,1.63,1.63,1.63), HGUTTER(.03), VGUTTER(.05)")} + kRowBegin + CellPieces("a") +
             CellPieces("b") + CellPieces("c") + CellPieces("") + kRowEnd + kRowBegin + CellPieces("") +
             CellPieces("d") + CellPieces("") + CellPieces("") + kRowEnd + kTableEnd);
  EXPECT_EQ(output, expected) << Visible(output);
}

// rb=3 in one column gives two empty rows before the row with x.
TEST_F(CtblMeasure, FirstRowNumberMarkup) {
  std::string output;
  ASSERT_EQ(Convert(OneRowTable(1, "", "<cte rb=3>x</cte>"), output), kOk);
  const std::string expected =
      Pieces(Pieces_{Head("1", "6.50), HGUTTER(.03), VGUTTER(.05)")} + kRowBegin + CellPieces("") + kRowEnd +
             kRowBegin + CellPieces("") + kRowEnd + kRowBegin + CellPieces("x") + kRowEnd + kTableEnd);
  EXPECT_EQ(output, expected) << Visible(output);
}

// With one column, the second cte starts a new row instead of being refused.
TEST_F(CtblMeasure, CellPastTheLastColumnMarkup) {
  std::string output;
  ASSERT_EQ(Convert(OneRowTable(1, "", "<cte>a</cte><cte>b</cte>"), output), kOk);
  const std::string expected = Pieces(Pieces_{Head("1", "6.50), HGUTTER(.03), VGUTTER(.05)")} + kRowBegin +
                                      CellPieces("a") + kRowEnd + kRowBegin + CellPieces("b") + kRowEnd + kTableEnd);
  EXPECT_EQ(output, expected) << Visible(output);
}

// One cthr adds HEADERS(1) to the head, and its row is written before the body row.
TEST_F(CtblMeasure, HeadingRowsMarkup) {
  std::string output;
  ASSERT_EQ(Convert("<ctbl numcols=1><cthd><cthr><cth>h</cth></cthr></cthd><ctby><ctr><cte>a</cte></ctr></ctby>"
                    "</ctbl>",
                    output),
            kOk);
  const std::string expected = Pieces(Pieces_{Head("1", "6.50), HGUTTER(.03), VGUTTER(.05), HEADERS(1)")} + kRowBegin +
                                      CellPieces("h") + kRowEnd + kRowBegin + CellPieces("a") + kRowEnd + kTableEnd);
  EXPECT_EQ(output, expected) << Visible(output);
}

}  // namespace
}  // namespace sg2prs

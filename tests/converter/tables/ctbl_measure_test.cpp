// The ctbl model's measuring pass: rulings from cs and rs, cells placed by
// cb, ce, rb and re, spanning subheadings, and every bound it refuses.
#include <string>

#include "converter/tables/ctbl_table_model.h"
#include "converter/tables/table_models.h"
#include "platform/heap.h"
#include "tests/converter/tables/measure_harness.h"

namespace sg2prs {
namespace {

// Every test starts on a fresh MeasureHarness with CtblTableModel installed; tests that run a
// second table call Install again themselves.
class CtblMeasure : public MeasureHarness {
 protected:
  void SetUp() override {
    MeasureHarness::SetUp();
    Install(CtblTableModel);
  }
  // Each record as its flags byte and cells: "3:{1,1,0,0,0}...".
  std::vector<std::string> RecordTexts() const {
    std::vector<std::string> texts;
    // Each record prints as its flags in decimal, a colon, then Describe's braces, one per cell.
    for (const RowRecord& row : Records()) texts.push_back(std::to_string(row.Flags) + ":" + Describe(row.Cells));
    return texts;
  }
};

using Texts = std::vector<std::string>;

// kCell and kFill differ only in the last field; in the expectations below, kFill stands in each
// column where no cte was placed, as in column 4 of the first test.
const std::string kCell = "{1,1,0,0,0}";
const std::string kFill = "{1,1,0,0,1}";
// Cells(kCell, 3) gives three copies; a count of zero or less gives an empty string.
std::string Cells(const std::string& cell, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += cell;
  return text;
}

// Four columns: the ctsb1 starts at column 1, and the cte with cb=3 widens it over columns 1 and
// 2, giving {2,...}{1,...}, then the cell at column 3 and kFill at column 4. An empty cthd and no
// cs or rs leave all four state values at 0.
TEST_F(CtblMeasure, SubheadingWidensToTheNextPlacedCell) {
  ASSERT_EQ(Run("<ctbl numcols=4><cthd></cthd><ctby><ctr><ctsb1></ctsb1><cte cb=3></cte></ctr></ctby></ctbl>"),
            kOk);
  EXPECT_EQ(State().HeaderRows, 0);
  EXPECT_EQ(State().BoxRuling, 0);
  EXPECT_EQ(State().GridRulings, 0);
  EXPECT_EQ(State().LastRow, 0);
  EXPECT_EQ(RecordTexts(), (Texts{"3:{2,1,0,0,0}{1,1,0,0,0}" + kCell + kFill}));
}

// Five columns, a ctsb2 and two cte without cb: the subheading takes columns 1 to 3, counting down
// 3, 2, 1, and the two cells end up in columns 4 and 5.
TEST_F(CtblMeasure, SubheadingFillsTheRowAndTheCellsAfterItMoveRight) {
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
  // The right-edge rule sits three bits up in the fourth field.
  const std::uint8_t single = kRuleSingle << 3, dbl = kRuleDouble << 3;
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Describe(records[0].Cells),
            Describe(std::vector<TableCell>{{2, 1, 0, single, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, dbl, 0}, {1, 1, 0, 0, 0}}));
}

TEST_F(CtblMeasure, PendingSubheadingEndsWithItsRow) {
  // The row overflows into a row without row element; the cb cell there
  // must not widen the subheading of the row above.
  ASSERT_EQ(Run("<ctbl numcols=2><cthd></cthd><ctby><ctr><ctsb1></ctsb1><cte></cte><cte cb=2></cte></ctr></ctby>"
                "</ctbl>"),
            kOk);
  // Two columns: the ctsb1 and the first cte fill the row as plain cells. The cb=2 cell therefore
  // goes to a new record (flags 1, then 2) with kFill in column 1, instead of widening the
  // subheading.
  EXPECT_EQ(RecordTexts(), (Texts{"1:" + kCell + kCell, "2:" + kFill + kCell}));
}

TEST_F(CtblMeasure, HeadingRowsAreCounted) {
  ASSERT_EQ(Run("<ctbl numcols=1><cthd><cthr><cth></cth></cthr><cthr><ctsh></ctsh></cthr></cthd>"
                "<ctby><ctr><cte></cte></ctr></ctby></ctbl>"),
            kOk);
  // Two cthr rows give HeaderRows 2 and LastRow 2; in the first test, with an empty cthd, LastRow
  // stayed at 0.
  EXPECT_EQ(State().HeaderRows, 2);
  EXPECT_EQ(State().LastRow, 2);
}

// One cs/rs attribute text, with the BoxRuling and GridRulings it must give on a two-column,
// one-row table.
struct RulingCase {
  const char* Attributes;
  std::uint8_t Box;
  std::uint8_t Grid;
};

class CtblRulings : public CtblMeasure, public ::testing::WithParamInterface<RulingCase> {};

TEST_P(CtblRulings, GiveBoxAndGrid) {
  ASSERT_EQ(Run(std::string("<ctbl numcols=2 ") + GetParam().Attributes +
                "><cthd></cthd><ctby><ctr><cte></cte></ctr></ctby></ctbl>"),
            kOk);
  EXPECT_EQ(State().BoxRuling, GetParam().Box);
  EXPECT_EQ(State().GridRulings, GetParam().Grid);
}

// The row grid sits in the low three bits of GridRulings and the column grid three bits up, as the
// rs "A da" case (1) and the cs "a dot" case (1 << 3) show; the first case's 9 is both. Lowercase
// "a" is read like "A".
INSTANTIATE_TEST_SUITE_P(
    Values, CtblRulings,
    ::testing::Values(RulingCase{"cs=\"A s 0 b F b\" rs=\"A s 0 b F b\"", kRuleThick, 9},
                      RulingCase{"cs=\"0 s F s\"", kRuleSingle, 0},
                      RulingCase{"cs=\"0 d F d\" rs=\"0 s F s\"", kRuleSingle, 0},  // single wins over double
                      RulingCase{"rs=\"0 t F d\"", kRuleDouble, 0},
                      RulingCase{"cs=\"a dot\"", kRuleSingle, 1 << 3},  // A reaches the edges too
                      RulingCase{"rs=\"A da\"", 0, 1},                // an empty list has no top
                      RulingCase{"rs=\"3 b A da\"", kRuleSingle, 1},  // else top and bottom from A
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
  // With the table ended, InsertRowRuling has no table to insert into.
  Install(CtblTableModel);
  CtblTableModel.TableEndHook();
  EXPECT_EQ(InsertRowRuling(1), nullptr);  // no table, no entry
}

// Three cells fill columns 1 to 3. The cb=2 lies before the current column, so column 4 is filled
// and a second record holds kFill, the cell at column 2, and two kFill.
TEST_F(CtblMeasure, CellBeforeTheCurrentColumnStartsANewRow) {
  ASSERT_EQ(Run("<ctbl numcols=4><cthd></cthd><ctby><ctr><cte></cte><cte></cte><cte></cte><cte cb=2></cte></ctr>"
                "</ctby></ctbl>"),
            kOk);
  EXPECT_EQ(RecordTexts(), (Texts{"1:" + Cells(kCell, 3) + kFill, "2:" + kFill + kCell + kFill + kFill}));
}

// rb=3 puts the only cell in row 3: rows 1 and 2 become all-kFill records (flags 1 and 0), and row
// 3 (flags 2) holds kFill, then the cell at cb=2.
TEST_F(CtblMeasure, FirstRowNumberFillsRowsBeforeIt) {
  ASSERT_EQ(Run("<ctbl numcols=2><cthd></cthd><ctby><ctr><cte rb=3 cb=2></cte></ctr></ctby></ctbl>"), kOk);
  EXPECT_EQ(RecordTexts(), (Texts{"1:" + kFill + kFill, "0:" + kFill + kFill, "2:" + kFill + kCell}));
}

// Three columns: one cell over columns 2 and 3 and rows 1 and 2, then a second ctr with one cte.
TEST_F(CtblMeasure, CellSpanningColumnsAndRows) {
  ASSERT_EQ(Run("<ctbl numcols=3 cs=\"3 d\" rs=\"2 b\"><cthd></cthd><ctby><ctr><cte cb=2 ce=3 rb=1 re=2></cte></ctr>"
                "<ctr><cte></cte></ctr></ctby></ctbl>"),
            kOk);
  const std::uint8_t rightDouble = kRuleDouble << 3;
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  // The spanning cell's right edge is column line 3's, its bottom row line 2's.
  EXPECT_EQ(Describe(records[0].Cells),
            Describe(std::vector<TableCell>{{1, 1, 0, 0, 1}, {2, 2, 0, std::uint8_t(rightDouble | 5), 0}, {1, 2, 0, 0, 0}}));
  EXPECT_EQ(Describe(records[1].Cells),
            Describe(std::vector<TableCell>{{1, 1, 0, 5, 0}, {0x82, 1, 0, 0, 0}, {0x81, 1, 0, 0, 0}}));
}

// Name becomes the test's suffix through the lambda at the end of the instantiation.
struct RefusalCase {
  const char* Name;
  const char* Tags;
};

class CtblRefusal : public CtblMeasure, public ::testing::WithParamInterface<RefusalCase> {};

// Each Tags text stops right after the tag that must be refused, so what Run returns is that tag's
// result.
TEST_P(CtblRefusal, AbandonsTheTable) { EXPECT_EQ(Run(GetParam().Tags), kTableEventRefused); }

// Refused: numcols missing, 0, 65, 300 or negative; cb of 0, 200 or past numcols; ce past numcols
// or before cb; rb behind the current row, or 256; re before rb; a cb going back inside a pending
// subheading; a ctby with no rows; a ctby before any cthd.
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
                      RefusalCase{"RbBehind", "<ctbl numcols=1><cthd></cthd><ctby><ctr><cte></cte></ctr><ctr><cte rb=1>"},
                      RefusalCase{"Rb256", "<ctbl numcols=1><cthd></cthd><ctby><ctr><cte rb=256>"},
                      RefusalCase{"ReBeforeRb", "<ctbl numcols=1><cthd></cthd><ctby><ctr><cte rb=2 re=1>"},
                      RefusalCase{"SubheadBackwards",
                                  "<ctbl numcols=4><cthd></cthd><ctby><ctr><ctsb1></ctsb1><cte></cte><cte></cte>"
                                  "<cte cb=2>"},
                      RefusalCase{"NoRows", "<ctbl numcols=1><cthd></cthd><ctby></ctby>"},
                      RefusalCase{"BodyFirst", "<ctbl numcols=1><ctby>"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CtblMeasure, NumcolsOfAnEarlierTableIsNotInherited) {
  ASSERT_EQ(Run("<ctbl numcols=3><cthd></cthd><ctby><ctr><cte></cte></ctr></ctby></ctbl>"), kOk);
  CtblTableModel.TableEndHook();
  Install(CtblTableModel);
  // Columns is set by hand to the earlier table's count, and a ctbl without numcols is still
  // refused, so the start tag does not fall back on a stale value.
  State().Columns = 3;
  EXPECT_EQ(Run("<ctbl>"), kTableEventRefused);
}

TEST_F(CtblMeasure, RowNumbersUpTo255) {
  // rb=255 is accepted, where Rb256 is refused, and it gives 255 records; re=9999 is not refused.
  ASSERT_EQ(Run("<ctbl numcols=1><cthd></cthd><ctby><ctr><cte rb=255 re=9999></cte></ctr></ctby></ctbl>"), kOk);
  const auto records = Records();
  ASSERT_EQ(records.size(), 255u);
  EXPECT_EQ(Describe(records.back().Cells), "{1,255,0,0,0}");
}

TEST_F(CtblMeasure, EachAllocationFailureGivesTwoThenRefusal) {
  // Failing either the first or the second allocation makes the start tag return kOutOfMemory; the
  // table is then abandoned, so the cthd that follows is refused until TableEndHook ends it.
  for (std::uint64_t nth = 1; nth <= 2; ++nth) {
    Install(CtblTableModel);
    platform::FailAllocations(nth);
    EXPECT_EQ(Run("<ctbl numcols=2>"), kOutOfMemory) << nth;
    platform::FailAllocations(0);
    EXPECT_EQ(Run("<cthd>"), kTableEventRefused) << nth;
    CtblTableModel.TableEndHook();
  }
  // Leaves no table pass open once the loop is done.
  State().Pass = kNoTablePass;
}

TEST_F(CtblMeasure, OperationsWithoutATableDoNothing) {
  // With no table pass, each hook and helper is called directly: InsertRowRuling gives nullptr,
  // FinishSubhead gives kOk, and the rest must just return.
  State().Pass = kNoTablePass;
  CtblTableModel.TableEndHook();
  EXPECT_EQ(InsertRowRuling(3), nullptr);
  ClearRowRulings();
  EXPECT_EQ(FinishSubhead(2), kOk);
  CtblTableModel.RowWrittenHook();
  CtblTableModel.RowReadHook();
}

}  // namespace
}  // namespace sg2prs

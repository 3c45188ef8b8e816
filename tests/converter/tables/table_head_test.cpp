// The table head from hand-made row records, and the rows and cells of the
// writing pass.
#include <gtest/gtest.h>

#include <string>

#include "converter/io/script_output.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_writer.h"
#include "tests/converter/tables/tables_fixture.h"

namespace sg2prs::testing_tables {
namespace {

// Builds row records by hand in the scratch file, so the head and row writers run without the
// measuring pass.
class TableHeadTest : public TablesTest {
 protected:
  // A table of `columns` columns of 7800 / columns whose records are `rows`
  // (flags 3 each).
  void Records(std::uint8_t columns, std::initializer_list<std::vector<TableCell>> rows) {
    StartTable(columns);
    // 7800 is split evenly. One column comes out as 6.50 in COLWIDTHS, two columns of 3900 as
    // 3.25, and three of 2600 as 2.17.
    for (std::uint8_t c = 0; c < columns; ++c) Tables->Widths[c] = static_cast<std::uint16_t>(7800 / columns);
    // StartTable's own bytes are dropped so the file holds only these records.
    scratch_.Bytes.clear();
    for (const auto& row : rows) {
      // Each record is a row-flag byte with start and end seen, then five bytes per cell: span,
      // rows left, rulings before and after, cell flags.
      scratch_.Bytes.push_back(kRowStartSeen | kRowEndSeen);
      for (const TableCell& cell : row)
        scratch_.Bytes.insert(scratch_.Bytes.end(),
                              {cell.Span, cell.RowsLeft, cell.Before, cell.After, cell.CellFlags});
    }
    // LastRow is the index of the last record.
    Tables->LastRow = static_cast<std::int32_t>(rows.size()) - 1;
  }
  std::string Head() {
    EXPECT_EQ(WriteTableBegin(), kOk);
    return Output();
  }
};

// In Output() each piece follows "||".
constexpr const char* kLine = "||@Z_TBL_BEG = VERSION(7), COLUMNS(";

// The grid byte's low three bits give HGRID and the next three give VGRID: 0x01 gives only
// HGRID(Single), 0x08 only VGRID(Single), 0x12 both Double, 0x2D both Thick. HEADERS comes first
// whenever HeaderRows is nonzero, even -1. Each cell's rulings equal the grid, so no override is
// written.
TEST_F(TableHeadTest, BoxGridAndHeaders) {
  const struct {
    std::uint8_t Box, Grid;
    std::int32_t Headers;
    const char* Tail;
  } cases[] = {
      {0, 0, 0, ""},
      {1, 0, 0, ", BOX(Single)"},
      {2, 0x12, 2, ", HEADERS(2), BOX(Double), HGRID(Double), VGRID(Double)"},
      {5, 0x2D, 0, ", BOX(Thick), HGRID(Thick), VGRID(Thick)"},
      {3, 0x01, -1, ", HEADERS(-1), BOX(Single), HGRID(Single)"},
      {0, 0x08, 0, ", VGRID(Single)"},
  };
  for (const auto& c : cases) {
    Records(1, {{{1, 1, c.Grid, c.Grid, 0}}});
    Tables->BoxRuling = c.Box;
    Tables->GridRulings = c.Grid;
    Tables->HeaderRows = c.Headers;
    // Output accumulates across the cases, so only the bytes this head adds are compared.
    const std::string before = Output();
    EXPECT_EQ(Head().substr(before.size()),
              std::string(kLine) + "1), DIMENSION(IN), COLWIDTHS(6.50), HGUTTER(.03), VGUTTER(.05)" + c.Tail)
        << int(c.Box);
    // Writing the head resets both counts of row starts and row ends sent to -1.
    EXPECT_EQ(Tables->RowStartsSent, -1);
    EXPECT_EQ(Tables->RowEndsSent, -1);
  }
}

// The edge between the rows has single under row 0 and double above row 1. The double wins and
// differs from the single grid, giving L2 along row 1's top from column 0 to 1.
TEST_F(TableHeadTest, TheStrongerRulingOfNeighboursOverridesTheGrid) {
  // Single above, double below, in a table of single rules.
  Records(1, {{{1, 1, 0, kRuleSingle, 0}}, {{1, 1, kRuleDouble, 0, 0}}});
  Tables->GridRulings = 9;
  EXPECT_EQ(Head(), std::string(kLine) +
                        "1), DIMENSION(IN), COLWIDTHS(6.50), HGUTTER(.03), VGUTTER(.05), HGRID(Single), "
                        "VGRID(Single), L2(R1C0..R1C1)");
}

// With no ruling on any cell under a single grid, each inner edge becomes an L0 override; the
// table's outer edges give none.
TEST_F(TableHeadTest, EdgesWithoutRulesUnderSingleRulesGiveL0) {
  Records(2, {{{1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}}, {{1, 1, 0, 0, 0}, {1, 2, 0, 0, 0}}});
  Tables->GridRulings = 9;
  EXPECT_EQ(Head(), std::string(kLine) +
                        "2), DIMENSION(IN), COLWIDTHS(3.25,3.25), HGUTTER(.03), VGUTTER(.05), HGRID(Single), "
                        "VGRID(Single), L0(R0C1..R1C1), L0(R1C0..R1C1), L0(R1C1..R1C2), L0(R1C1..R2C1)")
      << "the row span ends at the table's bottom";
}

// Edges that match the grid or lie on the outside give no override, and neither do the edges
// inside the joined cell and under the span.
TEST_F(TableHeadTest, OuterEdgesJoinedCellsAndSpansGiveNoOverride) {
  // Thick outer edges everywhere; inner edges single like the grid. The
  // second row's first column is joined, the span covers two columns.
  const std::uint8_t thickTopLeft = kRuleThick | kRuleThick << 3;
  Records(3, {{{1, 2, thickTopLeft, 9, 0}, {2, 1, kRuleThick | 8, kRuleSingle | kRuleThick << 3, 0}, {1, 1, 0, 0, 0}},
              {{0x81, 1, 0, 0, 0}, {1, 1, 9, 9, 0}, {1, 1, 9, kRuleThick | kRuleThick << 3, 0}}});
  Tables->GridRulings = 9;
  EXPECT_EQ(Head(), std::string(kLine) +
                        "3), DIMENSION(IN), COLWIDTHS(2.17,2.17,2.17), HGUTTER(.03), VGUTTER(.05), "
                        "HGRID(Single), VGRID(Single)");
}

// The edge under row 0 needs row 1's record, and that read fails. So no override is written, yet
// the head still is.
TEST_F(TableHeadTest, AnUnreadableRecordEndsTheOverridesOnly) {
  Records(1, {{{1, 1, 0, kRuleThick, 0}}, {{1, 1, 0, 0, 0}}});
  Tables->GridRulings = 9;
  scratch_.FailRead = 2;  // the second record (one read each)
  EXPECT_EQ(Head(), std::string(kLine) +
                        "1), DIMENSION(IN), COLWIDTHS(6.50), HGUTTER(.03), VGUTTER(.05), HGRID(Single), "
                        "VGRID(Single)");
  EXPECT_EQ(Tables->Failure, kScratchFileFailed) << "kept, though the head does not report it";
}

// Adds writing of cell text on top of the hand-made records.
class TableRowsTest : public TableHeadTest {
 protected:
  void Text(const char* text) { ASSERT_EQ(PutOutputString(text), kOk); }
};

TEST_F(TableRowsTest, JoinedAndFillerCellsAroundRealOnes) {
  // Row 0: x spanning two columns and two rows. Row 1: joined under it,
  // begun by its row element but not ended by it. Row 2, begun by the
  // engine: a filler, then y.
  Records(2, {{{2, 2, 0, 0, 0}, {1, 2, 0, 0, 0}},
              {{0x82, 1, 0, 0, 0}, {0x81, 1, 0, 0, 0}},
              {{1, 1, 0, 0, kFiller}, {1, 1, 0, 0, 0}}});
  // Row 0 takes bytes 0 to 10 (a flag byte and two cells of five), so byte 11 is row 1's flag, set
  // to start seen only. Byte 22 is row 2's flag, cleared as for a row the engine began.
  scratch_.Bytes[11] = kRowStartSeen;
  scratch_.Bytes[22] = 0;
  Tables->GridRulings = 0;
  ASSERT_EQ(WriteTableBegin(), kOk);
  ASSERT_EQ(RewindTableScratchFile(), kOk);
  const std::string head = Output();
  // The test counts the row element's start itself before each WriteNextRow.
  ++Tables->RowStartsSent;
  ASSERT_EQ(WriteNextRow(), kOk);  // the row element's start
  ASSERT_EQ(BeginCell(), kOk);
  Text("x");
  ASSERT_EQ(EndCell(), kOk);
  ASSERT_EQ(WriteRowEnd(), kOk);
  ++Tables->RowStartsSent;
  // Row 1 is all joined and goes out as two VJOINED cells. Row 2's filler goes out empty, which
  // leaves Column at y.
  ASSERT_EQ(WriteNextRow(), kOk);  // on to y: the engine ends row 1, begins row 2
  EXPECT_EQ(Tables->Row, 2);
  EXPECT_EQ(Tables->Column, 1);
  EXPECT_EQ(Tables->RowStartsSent, 2) << "the filler's row start counts as given";
  ASSERT_EQ(BeginCell(), kOk);
  Text("y");
  ASSERT_EQ(EndCell(), kOk);  // and the engine ends row 2
  ASSERT_EQ(WriteRowCells(), kOk);
  EXPECT_EQ(BeginCell(), kTableEventRefused) << "no cell is left";
  EXPECT_EQ(EndCell(), kOk);
  ASSERT_EQ(WriteTableEnd(), kOk);
  EXPECT_EQ(Tables->Scratch, nullptr);
  // HJOINED text has no blank after '=', while VJOINED and filler cells keep one, matching Table()
  // in the expected markup.
  EXPECT_EQ(Output().substr(head.size()),
            "||@Z_TBL_ROW_BEG =||@Z_TBL_CELL_BEG =||@Table Text = x||@Z_TBL_CELL_END ="
            "||@Z_TBL_CELL_BEG = HJOINED||@Table Text =||@Z_TBL_CELL_END =||@Z_TBL_ROW_END ="
            "||@Z_TBL_ROW_BEG =||@Z_TBL_CELL_BEG = VJOINED||@Table Text = ||@Z_TBL_CELL_END ="
            "||@Z_TBL_CELL_BEG = VJOINED||@Table Text = ||@Z_TBL_CELL_END ="
            "||@Z_TBL_ROW_END =||@Z_TBL_ROW_BEG =||@Z_TBL_CELL_BEG =||@Table Text = ||@Z_TBL_CELL_END ="
            "||@Z_TBL_CELL_BEG =||@Table Text = y||@Z_TBL_CELL_END =||@Z_TBL_ROW_END =||@Z_TBL_END =");
}

// 255 engine-begun rows of 64 fillers each go out from a single WriteNextRow, 255 * 64 = 16320
// cells, leaving Row at 255.
TEST_F(TableRowsTest, ManyFillerRowsGoOutInOneLoop) {
  StartTable(64);
  scratch_.Bytes.clear();
  for (int row = 0; row < 255; ++row) {
    scratch_.Bytes.push_back(0);
    for (int c = 0; c < 64; ++c) scratch_.Bytes.insert(scratch_.Bytes.end(), {1, 1, 0, 0, kFiller});
  }
  Tables->LastRow = 254;
  Tables->RowStartsSent = Tables->RowEndsSent = -1;
  ASSERT_EQ(RewindTableScratchFile(), kOk);
  ASSERT_EQ(WriteNextRow(), kOk);
  EXPECT_EQ(Tables->Row, 255);
  const std::string out = Output();
  std::size_t begins = 0, ends = 0, cells = 0;
  for (std::size_t at = 0; (at = out.find("@Z_TBL_ROW_BEG", at)) != std::string::npos; ++at) ++begins;
  for (std::size_t at = 0; (at = out.find("@Z_TBL_ROW_END", at)) != std::string::npos; ++at) ++ends;
  for (std::size_t at = 0; (at = out.find("@Z_TBL_CELL_END", at)) != std::string::npos; ++at) ++cells;
  EXPECT_EQ(begins, 255u);
  EXPECT_EQ(ends, 255u);
  EXPECT_EQ(cells, 255u * 64u);
}

// FailRead = 1 makes the first row read fail; the error is returned and also stored in Failure.
TEST_F(TableRowsTest, AShortReadOfARowIsKept) {
  Records(1, {{{1, 1, 0, 0, 0}}});
  ASSERT_EQ(RewindTableScratchFile(), kOk);
  scratch_.FailRead = 1;
  EXPECT_EQ(WriteNextRow(), kScratchFileFailed);
  EXPECT_EQ(Tables->Failure, kScratchFileFailed);
}

}  // namespace
}  // namespace sg2prs::testing_tables

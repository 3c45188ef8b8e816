// The grid of the measuring pass and the row records, byte by byte through
// the scratch file in memory.
#include "converter/tables/table_grid.h"

#include <gtest/gtest.h>

#include "converter/tables/row_records.h"
#include "tests/converter/tables/tables_fixture.h"

namespace sg2prs::testing_tables {
namespace {

using Record = std::vector<std::uint8_t>;

// Drives the measuring pass against the fixture's in-memory scratch file, so each test can compare
// the exact row records it leaves with those built by Bytes.
class TableGridTest : public TablesTest {
 protected:
  // Everything written since the file was made.
  Record Written() const { return scratch_.Bytes; }
  // Concatenates records in order, the way successive finished rows append them to the scratch
  // file.
  static Record Join(std::initializer_list<Record> records) {
    Record all;
    for (const Record& r : records) all.insert(all.end(), r.begin(), r.end());
    return all;
  }
  // Switches to the HTML-style records, where Columns grows with the cells from StartTable(0) and
  // a row's last entry carries kRowEnd.
  void UseHtmlRecords() { Tables->Model = &TestHtmlRecordsModel; }
  // Places a cell with no rulings and no flags; a failed ASSERT_EQ returns only from this helper,
  // so the test goes on.
  void HtmlCell(std::uint8_t span = 1, std::uint8_t rows = 1) { ASSERT_EQ(PlaceTableCell({span, rows, 0, 0, 0}), kOk); }
  // Ends the current row and begins the next one, like a row end followed by a row start.
  void HtmlRow() {
    ASSERT_EQ(FinishTableRow(), kOk);
    BeginRow();
  }
};

// Span 1, one row, rulings 9 before and after. kFill is the same entry flagged kFiller, which the
// pass writes for a column that no cell took.
constexpr TableCell kDefault = {1, 1, 9, 9, 0};
constexpr TableCell kFill = {1, 1, 9, 9, kFiller};

// A three-row cell at column 0 leaves joined entries in the rows below. Each has the Joined bit
// 0x80 over span 1, with the rows left counting down 2 then 1, and the fourth row finds the column
// free. Column 1 gets no cell after row 0, so it is written as kFill each time; joined entries
// carry no rulings.
TEST_F(TableGridTest, ARowSpanJoinsTheRowsBelowThenFrees) {
  StartTable(2, 9, 9);
  BeginRow();
  ASSERT_EQ(PlaceTableCell({1, 3, 9, 9, 0}), kOk);
  ASSERT_EQ(PlaceTableCell(kDefault), kOk);
  ASSERT_EQ(FinishTableRow(), kOk);
  for (int row = 1; row <= 3; ++row) {
    BeginRow();
    // Column 0 is held in rows 1 and 2, so those rows start at column 1; row 3 starts at 0.
    EXPECT_EQ(Tables->Column, row < 3 ? 1 : 0) << row;
    ASSERT_EQ(FinishTableRow(), kOk);
  }
  EXPECT_EQ(Written(), Join({Bytes({{1, 3, 9, 9, 0}, kDefault}, 1), Bytes({{0x81, 2, 0, 0, 0}, kFill}, 1),
                             Bytes({{0x81, 1, 0, 0, 0}, kFill}, 1), Bytes({kFill, kFill}, 1)}));
  EXPECT_EQ(Tables->Row, 3);
}

TEST_F(TableGridTest, AColumnSpanWritesCountingDownEntries) {
  StartTable(4, 9, 9);
  BeginRow();
  ASSERT_EQ(PlaceDefaultCells(1), kOk);
  ASSERT_EQ(PlaceTableCell({3, 2, 9, 9, 0}), kOk);
  EXPECT_EQ(Tables->Column, 4);
  EXPECT_EQ(Tables->LastCell, 4);
  Tables->RowFlags |= kRowEndSeen;
  ASSERT_EQ(FinishTableRow(), kOk);
  // A span of 3 placed at column 1 writes entries with spans 3, 2 and 1, each with 2 rows left.
  // The flag argument is 3 rather than 1 because kRowEndSeen was set before the finish.
  EXPECT_EQ(Written(), Bytes({kFill, {3, 2, 9, 9, 0}, {2, 2, 0, 0, 0}, {1, 2, 0, 0, 0}}, 3));
  // The next row starts joined under the span.
  EXPECT_EQ(Tables->Column, 0);
  // In the next row column 1 holds the Joined bit over span 3 (0x83), so only column 0 is free and
  // Column returns to it.
  EXPECT_EQ(Tables->Grid[1].Span, 0x83);
  EXPECT_EQ(Tables->Grid[0].Span, 1);
}

// With one column, a three-row cell fills its row at once, so any further cell has to begin a new
// row.
TEST_F(TableGridTest, AContinuationOfJoinedCellsIsDroppedAnEmptyRowKept) {
  StartTable(1);
  BeginRow();
  ASSERT_EQ(PlaceTableCell({1, 3, 0, 0, 0}), kOk);
  // A cell after the full row: rows begun by the engine, all joined, vanish.
  ASSERT_EQ(AdvanceToColumn(0), kOk);
  EXPECT_EQ(Tables->Row, 1);
  EXPECT_EQ(Tables->Column, 0);
  ASSERT_EQ(PlaceTableCell({1, 2, 0, 0, 0}), kOk);
  ASSERT_EQ(FinishTableRow(), kOk);
  // The second cell's record has flag byte 0 because no row element began its row.
  EXPECT_EQ(Written(), Join({Bytes({{1, 3, 0, 0, 0}}, 1), Bytes({{1, 2, 0, 0, 0}}, 0)}));
  // A row element with nothing of its own keeps its record.
  BeginRow();
  ASSERT_EQ(FinishTableRow(), kOk);
  EXPECT_EQ(Tables->Row, 2);
  const Record all = Written();
  // Three records of one flag byte and one five-byte cell make 2 * 6 + 6 = 18 bytes. The last
  // record is the row under the two-row cell: joined, with one row left.
  ASSERT_EQ(all.size(), 2 * 6u + 6u);
  EXPECT_EQ(Record(all.end() - 6, all.end()), Bytes({{0x81, 1, 0, 0, 0}}, 1));
}

// Each kOneColumnStep fills one column, and a full row is written only on the step after it fills.
// So three steps after one cell give two fillers and then the record.
TEST_F(TableGridTest, AdvanceToColumn) {
  StartTable(3, 9, 9);
  BeginRow();
  ASSERT_EQ(PlaceTableCell(kDefault), kOk);
  ASSERT_EQ(AdvanceToColumn(kOneColumnStep), kOk);  // not full: one filler
  EXPECT_EQ(Tables->Column, 2);
  EXPECT_TRUE(Written().empty());
  ASSERT_EQ(AdvanceToColumn(kOneColumnStep), kOk);
  ASSERT_EQ(AdvanceToColumn(kOneColumnStep), kOk);  // full: the row is written
  EXPECT_EQ(Written(), Bytes({kDefault, kFill, kFill}, 1));
  EXPECT_EQ(Tables->Row, 1);
  EXPECT_EQ(Tables->RowFlags, 0);
  EXPECT_EQ(Tables->Column, 0);

  // A target behind Column: the rest of this row, then the next row up to it.
  ASSERT_EQ(PlaceTableCell(kDefault), kOk);
  ASSERT_EQ(PlaceTableCell(kDefault), kOk);
  // Target 1 lies behind Column 2. Column 2 gets a filler, row 1 is written, then column 0 of row
  // 2 is filled. That gives two records of 1 + 3 * 5 = 16 bytes.
  ASSERT_EQ(AdvanceToColumn(1), kOk);
  EXPECT_EQ(Tables->Row, 2);
  EXPECT_EQ(Tables->Column, 1);
  EXPECT_EQ(Tables->Grid[0].CellFlags, kFiller);
  EXPECT_EQ(Written().size(), 2 * 16u);
  EXPECT_EQ(AdvanceToColumn(4), kTableEventRefused) << "beyond the columns";
}

// Span 0 is taken as 1. A span of 65, a span past the last column, and the Joined bit are each
// refused, and Column does not move.
TEST_F(TableGridTest, SpansOutsideTheTableAreRefused) {
  StartTable(64);
  BeginRow();
  ASSERT_EQ(PlaceTableCell({0, 0, 0, 0, 0}), kOk);  // span 0 counts as 1
  EXPECT_EQ(Tables->Column, 1);
  EXPECT_EQ(Tables->Grid[0].Span, 1);
  EXPECT_EQ(PlaceTableCell({65, 1, 0, 0, 0}), kTableEventRefused);
  EXPECT_EQ(PlaceTableCell({0x82, 1, 0, 0, 0}), kTableEventRefused) << "the Joined bit is no span";
  EXPECT_EQ(Tables->Column, 1);
  ASSERT_EQ(PlaceDefaultCells(62), kOk);
  // After 1 + 62 cells Column is 63, so a span of 2 would end past column 64.
  EXPECT_EQ(PlaceTableCell({2, 1, 0, 0, 0}), kTableEventRefused);
  ASSERT_EQ(PlaceTableCell({1, 1, 0, 0, 0}), kOk);
  EXPECT_EQ(PlaceTableCell({1, 1, 0, 0, 0}), kTableEventRefused) << "a 65th column";
  EXPECT_EQ(PlaceDefaultCells(1), kTableEventRefused);

  // Lowering Columns by hand shows the limit is the table's own column count as well: span 2 from
  // column 1 would need a third column of 2.
  Tables->Columns = 2;  // past the table's own columns
  Tables->Column = 1;
  EXPECT_EQ(PlaceTableCell({2, 1, 0, 0, 0}), kTableEventRefused);
}

// Under the HTML records each cell widens the table by one column up to 64; the 65th is refused.
TEST_F(TableGridTest, HtmlRecordsGrowToSixtyFourColumnsOnly) {
  UseHtmlRecords();
  StartTable(0);
  BeginRow();
  for (int c = 0; c < 64; ++c) HtmlCell();
  EXPECT_EQ(Tables->Columns, 64);
  EXPECT_EQ(PlaceTableCell({1, 1, 0, 0, 0}), kTableEventRefused);
}

// FailCreate leaves Scratch null. FailWrite = 1 fails the first write, which FinishTableRow both
// returns and stores in Failure.
TEST_F(TableGridTest, RecordFailures) {
  scratch_.FailCreate = true;
  EXPECT_EQ(CreateTableScratchFile(), kTableEventRefused);
  EXPECT_EQ(Tables->Scratch, nullptr);
  scratch_.FailCreate = false;
  StartTable(1);
  scratch_.FailWrite = 1;
  BeginRow();
  ASSERT_EQ(PlaceTableCell(kDefault), kOk);
  EXPECT_EQ(FinishTableRow(), kScratchFileFailed);
  EXPECT_EQ(Tables->Failure, kScratchFileFailed);
  // Failure is cleared by hand before the reads, which then fail on their own grounds.
  Tables->Failure = kOk;
  ASSERT_EQ(RewindTableScratchFile(), kOk);
  EXPECT_EQ(ReadRowRecord(), kScratchFileFailed) << "nothing was written";
  CloseTableScratchFile();
  EXPECT_EQ(ReadRowRecord(), kScratchFileFailed) << "closed";
  EXPECT_EQ(RewindTableScratchFile(), kScratchFileFailed);
}

// Row 0 has a two-row cell at column 0 and a span of 2 at column 1. Row 1's single cell lands at
// column 1, past the joined column 0, and leaves column 2 a filler.
TEST_F(TableGridTest, RecordsReadBackWithFirstAndLastCells) {
  StartTable(3);
  BeginRow();
  ASSERT_EQ(PlaceTableCell({1, 2, 0, 0, 0}), kOk);
  ASSERT_EQ(PlaceTableCell({2, 1, 0, 0, 0}), kOk);
  ASSERT_EQ(FinishTableRow(), kOk);
  BeginRow();
  ASSERT_EQ(PlaceTableCell({1, 1, 0, 0, 0}), kOk);
  ASSERT_EQ(FinishTableRow(), kOk);
  ASSERT_EQ(RewindTableScratchFile(), kOk);
  ASSERT_EQ(ReadRowRecord(), kOk);
  EXPECT_EQ(Tables->RowFlags, kRowStartSeen);
  EXPECT_EQ(Tables->FirstCell, 0);
  EXPECT_EQ(Tables->LastCell, 2) << "a continuation entry is not joined";
  ASSERT_EQ(ReadRowRecord(), kOk);
  // FirstCell skips the joined column 0. LastCell still counts the filler written at column 2, and
  // reading leaves Column at 0.
  EXPECT_EQ(Tables->FirstCell, 1);
  EXPECT_EQ(Tables->LastCell, 2);
  EXPECT_EQ(Tables->Grid[0].Span, 0x81);
  EXPECT_EQ(Tables->Column, 0);
}

// HTML records stop at the entry flagged kRowEnd, so row 0 has one entry although row 1 grows the
// table to two columns.
TEST_F(TableGridTest, HtmlRecordsEndAtTheRowEndAndTheReaderFillsTheRest) {
  UseHtmlRecords();
  StartTable(0);
  // <tr><td>a</tr><tr><td>b<td rowspan=3>c</tr>
  BeginRow();
  HtmlCell();
  HtmlRow();
  HtmlCell();
  HtmlCell(1, 3);
  ASSERT_EQ(FinishTableRow(), kOk);
  EXPECT_EQ(Written(), Join({Bytes({{1, 1, 0, 0, kRowEnd}}), Bytes({{1, 1, 0, 0, 0}, {1, 3, 0, 0, kRowEnd}})}));
  // The grid still holds c for the rows below; the writing pass starts afresh.
  ASSERT_EQ(RewindTableScratchFile(), kOk);
  ASSERT_EQ(ReadRowRecord(), kOk);
  EXPECT_EQ(Tables->RowFlags, kRowStartSeen | kRowEndSeen);
  // The reader pads row 0 to the final two columns with a filler of span 1, not with the rowspan
  // c. LastCell stays 0 because the padded column is not counted.
  EXPECT_EQ(Tables->Grid[1].Span, 1);
  EXPECT_EQ(Tables->Grid[1].CellFlags, kFiller);
  EXPECT_EQ(Tables->LastCell, 0);
  ASSERT_EQ(ReadRowRecord(), kOk);
  EXPECT_EQ(Tables->LastCell, 1);
}

// Row 1's row end is moved onto the last joined entry under b, so its record covers columns 0 to
// 2. Row 2 then widens the table to four columns.
TEST_F(TableGridTest, HtmlRowEndMovesPastASpanAndTheJoinedCellsAfterIt) {
  UseHtmlRecords();
  StartTable(0);
  // <tr><td>a<td colspan=2 rowspan=2>b</tr><tr><td>c</tr><tr><td>d<td>e<td>f<td>g</tr>
  BeginRow();
  HtmlCell();
  HtmlCell(2, 2);
  HtmlRow();
  HtmlCell();
  HtmlRow();
  for (int i = 0; i < 4; ++i) HtmlCell();
  ASSERT_EQ(FinishTableRow(), kOk);
  EXPECT_EQ(Tables->Columns, 4);
  const Record row0 = Bytes({{1, 1, 0, 0, 0}, {2, 2, 0, 0, 0}, {1, 2, 0, 0, kRowEnd}});
  const Record row1 = Bytes({{1, 1, 0, 0, 0}, {0x82, 1, 0, 0, 0}, {0x81, 1, 0, 0, kRowEnd}});
  const Record row2 = Bytes({{1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, 0, kRowEnd}});
  EXPECT_EQ(Written(), Join({row0, row1, row2}));
  // Read with the final four columns: the short rows are filled.
  ASSERT_EQ(RewindTableScratchFile(), kOk);
  ASSERT_EQ(ReadRowRecord(), kOk);
  EXPECT_EQ(Tables->Grid[1].Span, 2);
  EXPECT_EQ(Tables->Grid[3].CellFlags, kFiller);
  ASSERT_EQ(ReadRowRecord(), kOk);
  EXPECT_EQ(Tables->Grid[1].Span, 0x82);
  EXPECT_EQ(Tables->Grid[3].CellFlags, kFiller);
  // On reading, both short rows are padded with a filler at column 3. In row 1 LastCell is 0
  // because columns 1 and 2 are joined.
  EXPECT_EQ(Tables->LastCell, 0);
  ASSERT_EQ(ReadRowRecord(), kOk);
  EXPECT_EQ(Tables->LastCell, 3);
}

// z is two columns wide and cannot start at column 0, where it would cover column 1 held by y. So
// column 0 gets a filler and z takes columns 2 and 3, its count-down entry carrying kRowEnd, and
// the table grows to four columns.
TEST_F(TableGridTest, HtmlSpanMovesPastAHeldColumn) {
  UseHtmlRecords();
  StartTable(0);
  // <tr><td>x<td rowspan=2>y</tr><tr><td colspan=2>z</tr>
  BeginRow();
  HtmlCell();
  HtmlCell(1, 2);
  HtmlRow();
  HtmlCell(2);
  ASSERT_EQ(FinishTableRow(), kOk);
  EXPECT_EQ(Tables->Columns, 4);
  const Record row1 = Bytes({{1, 1, 0, 0, kFiller}, {0x81, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {1, 1, 0, 0, kRowEnd}});
  const Record all = Written();
  ASSERT_GE(all.size(), 20u);
  // Row 1's four entries of five bytes are the last 20 bytes written.
  EXPECT_EQ(Record(all.end() - 20, all.end()), row1);
}

// A row with no cells still yields one column and one entry: a filler that also carries kRowEnd.
TEST_F(TableGridTest, HtmlRowWithoutCells) {
  UseHtmlRecords();
  StartTable(0);
  BeginRow();
  ASSERT_EQ(FinishTableRow(), kOk);
  EXPECT_EQ(Tables->Columns, 1);
  EXPECT_EQ(Written(), Bytes({{1, 1, 0, 0, kFiller | kRowEnd}}));
}

}  // namespace
}  // namespace sg2prs::testing_tables

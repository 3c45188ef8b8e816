#include "converter/tables/table_grid.h"

#include <algorithm>

#include "converter/tables/row_records.h"

namespace sg2prs {

namespace {

bool HtmlRules() { return Tables->Model && Tables->Model->HtmlRules; }

// The columns a cell at `column` covers inside the table.
std::uint8_t ClippedSpan(std::uint8_t column, const TableCell& cell, std::uint8_t columns) {
  return static_cast<std::uint8_t>(std::min<unsigned>(CellSpan(cell), columns > column ? columns - column : 1));
}

// The model's default cell of `column`, marked as a filler. Columns without
// a default (HTML, or past the model's array) get a plain one-column cell.
TableCell FillerCell(std::uint8_t column) {
  TableCell cell = {1, 1, 0, 0, 0};
  if (Tables->Defaults && column < Tables->Columns) cell = Tables->Defaults[column];
  cell.CellFlags |= kFiller;
  return cell;
}

Status StoreCell(const TableCell& cell, std::uint8_t span) {
  if (Tables->Column + span > kMaxTableColumns) return kTableEventRefused;
  const bool html = HtmlRules();
  if (!html && Tables->Column + span > Tables->Columns) return kTableEventRefused;
  TableCell& slot = Tables->Grid[Tables->Column];
  slot = cell;
  if ((slot.Span & kSpanMask) == 0) slot.Span = static_cast<std::uint8_t>(slot.Span | 1);
  Tables->LastPlaced = &slot;
  Tables->Column = static_cast<std::uint8_t>(Tables->Column + span);
  Tables->LastCell = Tables->Column;
  if (html && Tables->Column > Tables->Columns) Tables->Columns = Tables->Column;
  SkipJoinedCells();
  return kOk;
}

// HTML: a row whose element placed no cell. Every column that no cell from
// above holds gets a filler cell, and the row ends at its last column; a
// table that has no column yet gets one.
void FillRowWithoutCells() {
  if (Tables->Columns == 0) Tables->Columns = 1;
  const std::uint8_t columns = std::min(Tables->Columns, kMaxTableColumns);
  std::uint8_t last = 0;
  for (std::uint8_t c = 0; c < columns; c = static_cast<std::uint8_t>(c + ClippedSpan(c, Tables->Grid[c], columns))) {
    if (!IsJoined(Tables->Grid[c])) Tables->Grid[c] = {1, 1, 0, 0, kFiller};
    last = c;
  }
  Tables->Grid[last].CellFlags |= kRowEnd;
}

}  // namespace

void SkipJoinedCells() {
  const std::uint8_t columns = std::min(Tables->Columns, kMaxTableColumns);
  while (Tables->Column < columns && IsJoined(Tables->Grid[Tables->Column]))
    Tables->Column =
        static_cast<std::uint8_t>(Tables->Column + ClippedSpan(Tables->Column, Tables->Grid[Tables->Column], columns));
}

Status ResolveSpanCollisions(TableCell& cell) {
  // The cell needs `span` free columns from Column on. A column still held
  // by a cell of an earlier row pushes it past that cell; the gap gets
  // default cells. Every round moves Column right, so this ends.
  const std::uint8_t span = CellSpan(cell);
  for (;;) {
    if (Tables->Column + span > kMaxTableColumns) return kTableEventRefused;
    std::uint8_t held = Tables->Column;
    const std::uint8_t end = std::min<std::uint8_t>(static_cast<std::uint8_t>(Tables->Column + span), Tables->Columns);
    while (held < end && !IsJoined(Tables->Grid[held])) ++held;
    if (held == end) return kOk;
    while (Tables->Column < held)
      if (const Status status = StoreCell(FillerCell(Tables->Column), 1); status != kOk) return status;
    SkipJoinedCells();
  }
}

// A cell whose span reaches a column that a cell of a row above still
// holds ends just before that column: the cell from above keeps it, and no
// joined cell is ever hidden inside a span.
void ClipAtHeldColumn(TableCell& cell) {
  const std::uint8_t span = CellSpan(cell);
  for (std::uint8_t k = 1; k < span; ++k) {
    if (IsJoined(Tables->Grid[Tables->Column + k])) {
      cell.Span = static_cast<std::uint8_t>((cell.Span & kJoined) | k);
      return;
    }
  }
}

Status PlaceTableCell(const TableCell& given) {
  // Bit 7 of the span byte is Joined: a span above 64 cannot be stored.
  if (given.Span > kMaxTableColumns) return kTableEventRefused;
  TableCell cell = given;
  if (HtmlRules()) {
    if (CellSpan(cell) > 1)
      if (const Status status = ResolveSpanCollisions(cell); status != kOk) return status;
  } else {
    // A span past the last column refuses the table before any clipping.
    if (Tables->Column + CellSpan(cell) > std::min(Tables->Columns, kMaxTableColumns)) return kTableEventRefused;
    ClipAtHeldColumn(cell);
  }
  return StoreCell(cell, CellSpan(cell));
}

Status PlaceDefaultCells(std::uint8_t count) {
  Status status = kOk;
  for (std::uint8_t i = 0; i < count && status == kOk; ++i) status = PlaceTableCell(FillerCell(Tables->Column));
  return status;
}

Status AdvanceToColumn(std::uint8_t target) {
  const bool oneStep = target == kOneColumnStep;
  if (!oneStep && target > Tables->Columns) return kTableEventRefused;
  SkipJoinedCells();
  for (;;) {
    if (!oneStep && Tables->Column == target) return kOk;
    if (Tables->Column >= Tables->Columns) {
      if (const Status status = WriteRowRecord(); status != kOk) return status;
      ++Tables->Row;
      Tables->RowFlags = 0;
    } else if (const Status status = PlaceDefaultCells(1); status != kOk) {
      return status;
    }
    SkipJoinedCells();
    if (oneStep) return kOk;
  }
}

Status FinishTableRow() {
  if (Tables->Row < 0 || !Tables->RowOpen) return kOk;
  if (HtmlRules()) {
    if (Tables->LastPlaced)
      Tables->LastPlaced->CellFlags |= kRowEnd;
    else
      FillRowWithoutCells();
  } else if (const Status status = AdvanceToColumn(Tables->Columns); status != kOk) {
    return status;
  }
  const Status status = WriteRowRecord();
  Tables->RowOpen = 0;
  return status;
}

}  // namespace sg2prs

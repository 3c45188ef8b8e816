#include "converter/tables/row_records.h"

#include <algorithm>
#include <cstring>

#include "converter/tables/table_grid.h"
#include "converter/tables/table_state.h"
#include "platform/scratch_file.h"

namespace sg2prs {

namespace {

platform::ScratchFile RowFile("OST");

bool HtmlRules() { return Tables->Model && Tables->Model->HtmlRules; }

void RunHook(TableHook hook) {
  if (hook) hook();
}

// The first failure of the table's writers is kept for the engine.
Status Failed() {
  if (Tables->Failure == kOk) Tables->Failure = kScratchFileFailed;
  return kScratchFileFailed;
}

constexpr std::size_t kEntrySize = sizeof(TableCell);

void PutEntry(std::uint8_t* at, const TableCell& cell) {
  at[0] = cell.Span;
  at[1] = cell.RowsLeft;
  at[2] = cell.Before;
  at[3] = cell.After;
  at[4] = cell.CellFlags;
}

TableCell GetEntry(const std::uint8_t* at) { return {at[0], at[1], at[2], at[3], at[4]}; }

// The cell as the next row starts with it: one that covers further rows is
// joined there with a row less; any other is a plain one-column cell. The
// row's end mark stays with the row.
void AgeCell(TableCell& cell) {
  cell.CellFlags &= static_cast<std::uint8_t>(~kRowEnd);
  if (cell.RowsLeft <= 1) {
    cell.Span = 1;
  } else {
    --cell.RowsLeft;
    cell.Span |= kJoined;
  }
}

}  // namespace

platform::ScratchFile* TableScratchFile = &RowFile;

Status CreateTableScratchFile() {
  CloseTableScratchFile();
  if (!TableScratchFile->Create()) {
    TableScratchFile->Close();
    return kTableEventRefused;
  }
  Tables->Scratch = TableScratchFile;
  return kOk;
}

void CloseTableScratchFile() {
  if (!Tables || !Tables->Scratch) return;
  Tables->Scratch->Close();
  Tables->Scratch = nullptr;
}

Status RewindTableScratchFile() {
  std::memset(Tables->Grid, 0, sizeof Tables->Grid);
  if (!Tables->Scratch || !Tables->Scratch->Rewind()) return Failed();
  return kOk;
}

Status WriteRowRecord() {
  const bool html = HtmlRules();
  const std::uint8_t columns = std::min(Tables->Columns, kMaxTableColumns);
  std::uint8_t record[1 + kEntrySize * kMaxTableColumns];
  std::size_t size = 0;
  if (!html) record[size++] = Tables->RowFlags;
  bool allJoined = true;
  bool endPending = false;
  for (std::uint8_t c = 0; c < columns;) {
    TableCell& cell = Tables->Grid[c];
    const std::uint8_t span = static_cast<std::uint8_t>(std::min<unsigned>(CellSpan(cell), columns - c));
    const bool joined = IsJoined(cell);
    allJoined = allJoined && joined;
    TableCell entry = cell;
    if (joined) entry.Before = entry.After = 0;
    entry.CellFlags &= static_cast<std::uint8_t>(~kRowEnd);
    PutEntry(record + size, entry);
    size += kEntrySize;
    for (std::uint8_t k = 1; k < span; ++k) {
      const std::uint8_t count = static_cast<std::uint8_t>((cell.Span & kSpanMask) - k);
      PutEntry(record + size, {static_cast<std::uint8_t>(count | (cell.Span & kJoined)), cell.RowsLeft, 0, 0, 0});
      size += kEntrySize;
    }
    if (span > 1) cell.CellFlags &= static_cast<std::uint8_t>(~kFiller);
    const bool endsHere = html && (endPending || (cell.CellFlags & kRowEnd));
    AgeCell(cell);
    c = static_cast<std::uint8_t>(c + span);
    if (endsHere) {
      // The record ends with its one RowEnd mark: on this cell's last
      // column, unless joined cells follow, which the record takes too.
      endPending = c < columns && IsJoined(Tables->Grid[c]);
      if (!endPending) {
        record[size - kEntrySize + 4] |= kRowEnd;
        break;
      }
    }
  }
  if (allJoined && Tables->RowFlags == 0) {
    // A row that only continues cells from above, begun by the engine
    // itself: it holds nothing of its own.
    --Tables->Row;
  } else {
    if (!Tables->Scratch || !Tables->Scratch->WriteAll(record, size)) return Failed();
    RunHook(Tables->Model ? Tables->Model->RowWrittenHook : nullptr);
  }
  Tables->Column = 0;
  Tables->RowFlags = 0;
  if (Tables->LastPlaced) Tables->LastPlaced->CellFlags = 0;
  Tables->LastPlaced = nullptr;
  SkipJoinedCells();
  return kOk;
}

namespace {

// A cell read back: the row's first and last columns that are not joined.
void NoteReadCell(std::uint8_t column) {
  if (IsJoined(Tables->Grid[column])) return;
  Tables->LastCell = column;
  if (Tables->FirstCell == kNoCell) Tables->FirstCell = column;
}

// All models but HTML: the flags byte and an entry per column, in one read.
bool ReadFixedRecord(std::uint8_t columns) {
  std::uint8_t record[1 + kEntrySize * kMaxTableColumns];
  if (!Tables->Scratch->ReadExact(record, 1 + kEntrySize * columns)) return false;
  Tables->RowFlags = record[0];
  for (std::uint8_t c = 0; c < columns; ++c) {
    Tables->Grid[c] = GetEntry(record + 1 + kEntrySize * c);
    NoteReadCell(c);
  }
  return true;
}

// HTML: the entries up to the one marked RowEnd; the rest of the row comes
// from what the grid holds of the row above.
bool ReadHtmlRecord(std::uint8_t columns) {
  Tables->RowFlags = kRowStartSeen | kRowEndSeen;
  std::uint8_t entry[kEntrySize];
  for (std::uint8_t c = 0; c < columns;) {
    if (!Tables->Scratch->ReadExact(entry, kEntrySize)) return false;
    const TableCell cell = GetEntry(entry);
    Tables->Grid[c] = cell;
    NoteReadCell(c);
    const std::uint8_t span = static_cast<std::uint8_t>(std::min<unsigned>(CellSpan(cell), columns - c));
    bool rowEnd = (cell.CellFlags & kRowEnd) != 0;
    // The span's further columns: only their RowEnd mark counts.
    for (std::uint8_t k = 1; k < span; ++k) {
      if (!Tables->Scratch->ReadExact(entry, kEntrySize)) return false;
      rowEnd = rowEnd || (entry[4] & kRowEnd);
    }
    c = static_cast<std::uint8_t>(c + span);
    if (!rowEnd) continue;
    for (; c < columns; ++c) {
      TableCell& rest = Tables->Grid[c];
      if (rest.RowsLeft > 1)
        rest = {static_cast<std::uint8_t>(rest.Span | kJoined), static_cast<std::uint8_t>(rest.RowsLeft - 1), 0, 0, 0};
      else
        rest = {1, 1, 0, 0, kFiller};
    }
  }
  return true;
}

}  // namespace

Status ReadRowRecord() {
  if (!Tables->Scratch) return Failed();
  Tables->FirstCell = Tables->LastCell = kNoCell;
  const std::uint8_t columns = std::min(Tables->Columns, kMaxTableColumns);
  if (!(HtmlRules() ? ReadHtmlRecord(columns) : ReadFixedRecord(columns))) return Failed();
  RunHook(Tables->Model ? Tables->Model->RowReadHook : nullptr);
  Tables->Column = 0;
  return kOk;
}

}  // namespace sg2prs

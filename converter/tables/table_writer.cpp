#include "converter/tables/table_writer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "converter/io/script_output.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_state.h"

namespace sg2prs {

namespace {

// The first failure of the table's writers is kept for the engine.
Status Keep(Status status) {
  if (status != kOk && status != kTableEventRefused && Tables->Failure == kOk) Tables->Failure = status;
  return status;
}

Status Put(std::string_view text) { return Keep(PutOutputText(text)); }

// A piece of table markup: each starts on a line of its own after an empty one.
Status Piece(std::string_view text) {
  if (const Status status = Put("\r\n\r\n"); status != kOk) return status;
  return Put(text);
}

Status PutNumber(std::int64_t number) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(number));
  return Put(text);
}

std::uint8_t Columns() { return std::min(Tables->Columns, kMaxTableColumns); }

bool InTableRow() { return Tables->Row >= 0 && Tables->Row <= Tables->LastRow && Tables->Column < Columns(); }

std::uint8_t SpanAtColumn() {
  const std::uint8_t column = Tables->Column;
  return static_cast<std::uint8_t>(std::min<unsigned>(CellSpan(Tables->Grid[column]), Columns() - column));
}

// A real cell at the row's first real column begins a row that no row
// element began: its start counts as given.
void CountImpliedRowStart() {
  if (Tables->Column == Tables->FirstCell && Tables->Row > Tables->RowStartsSent && !(Tables->RowFlags & kRowStartSeen))
    Tables->RowStartsSent = Tables->Row;
}

// The end of the cell at Column and its further columns.
Status CloseCell() {
  TableReading.InCellText = false;
  if (const Status status = Piece("@Z_TBL_CELL_END ="); status != kOk) return status;
  const std::uint8_t span = SpanAtColumn();
  for (std::uint8_t k = 1; k < span; ++k) {
    if (const Status status = Piece("@Z_TBL_CELL_BEG = HJOINED"); status != kOk) return status;
    if (const Status status = Piece("@Table Text ="); status != kOk) return status;
    if (const Status status = Piece("@Z_TBL_CELL_END ="); status != kOk) return status;
  }
  Tables->Column = static_cast<std::uint8_t>(Tables->Column + span);
  return kOk;
}

// The row record after the current one: read and begun.
Status BeginNextRow() {
  ++Tables->Row;
  if (Tables->Row > Tables->LastRow) return kOk;
  if (const Status status = ReadRowRecord(); status != kOk) return status;
  return WriteRowBegin();
}

const char* RulingWord(std::uint8_t code) {
  switch (code) {
    case kRuleSingle: return "Single";
    case kRuleDouble: return "Double";
    default: return "Thick";
  }
}

const char* BoxWord(std::uint8_t code) {
  switch (code) {
    case kRuleDouble: return "Double";
    case kRuleThick: return "Thick";
    default: return "Single";
  }
}

Status WriteHeadLine() {
  if (const Status status = Piece("@Z_TBL_BEG = VERSION(7), COLUMNS("); status != kOk) return status;
  if (const Status status = PutNumber(Tables->Columns); status != kOk) return status;
  if (const Status status = Put("), DIMENSION(IN), COLWIDTHS("); status != kOk) return status;
  for (std::uint8_t c = 0; c < Columns(); ++c) {
    char width[8];
    FormatWidth(Tables->Widths[c], width);
    if (c > 0)
      if (const Status status = Put(","); status != kOk) return status;
    if (const Status status = Put(width); status != kOk) return status;
  }
  if (const Status status = Put("), HGUTTER(.03), VGUTTER(.05)"); status != kOk) return status;
  if (Tables->HeaderRows != 0) {
    if (const Status status = Put(", HEADERS("); status != kOk) return status;
    if (const Status status = PutNumber(Tables->HeaderRows); status != kOk) return status;
    if (const Status status = Put(")"); status != kOk) return status;
  }
  struct Rule {
    const char* Name;
    std::uint8_t Code;
    const char* (*Word)(std::uint8_t);
  };
  const Rule rules[] = {
      {", BOX(", Tables->BoxRuling, BoxWord},
      {", HGRID(", static_cast<std::uint8_t>(Tables->GridRulings & 7), RulingWord},
      {", VGRID(", static_cast<std::uint8_t>((Tables->GridRulings >> 3) & 7), RulingWord},
  };
  for (const Rule& rule : rules) {
    if (!rule.Code) continue;
    if (const Status status = Put(rule.Name); status != kOk) return status;
    if (const Status status = Put(rule.Word(rule.Code)); status != kOk) return status;
    if (const Status status = Put(")"); status != kOk) return status;
  }
  return kOk;
}

// The inner edges whose ruling differs from the grid's, from the records.
// The stronger code of two neighbouring cells wins. A record that cannot be
// read ends the walk: the head is written without the rest.
Status WriteRulingOverrides() {
  const std::uint8_t columns = Columns();
  const std::uint8_t horizontal = Tables->GridRulings & 7;
  const std::uint8_t vertical = (Tables->GridRulings >> 3) & 7;
  std::uint8_t seen[kMaxTableColumns] = {};  // the After byte each column shows
  for (std::int32_t row = 0; row <= Tables->LastRow; ++row) {
    Tables->Row = row;
    if (ReadRowRecord() != kOk) break;
    for (std::uint8_t c = 0; c < columns;) {
      const TableCell& cell = Tables->Grid[c];
      const std::uint8_t span = static_cast<std::uint8_t>(std::min<unsigned>(CellSpan(cell), columns - c));
      if (!IsJoined(cell)) {
        if (row > 0) {
          const std::uint8_t code = std::max<std::uint8_t>(seen[c] & 7, cell.Before & 7);
          if (code != horizontal)
            if (const Status status = WriteRulingOverride(code, row, c, row, static_cast<std::uint8_t>(c + span));
                status != kOk)
              return status;
        }
        if (c > 0) {
          const std::uint8_t code = std::max<std::uint8_t>((seen[c - 1] >> 3) & 7, (cell.Before >> 3) & 7);
          // A cell that claims rows past the table's end ends at its bottom.
          const std::int32_t rows =
              std::min<std::int32_t>(cell.RowsLeft ? cell.RowsLeft : 1, Tables->LastRow + 1 - row);
          if (code != vertical)
            if (const Status status = WriteRulingOverride(code, row, c, row + rows, c); status != kOk) return status;
        }
        std::fill(seen + c, seen + c + span, cell.After);
      }
      c = static_cast<std::uint8_t>(c + span);
    }
  }
  return kOk;
}

}  // namespace

void FormatWidth(std::uint16_t width, char (&text)[8]) {
  const std::uint32_t scaled = width * 30u;
  std::uint32_t inches = scaled / 36000;
  const std::uint32_t rest = scaled % 36000 * 100;
  std::uint32_t hundredths = rest / 36000 + (rest % 36000 >= 18000 ? 1 : 0);
  if (hundredths == 100) {
    ++inches;
    hundredths = 0;
  }
  if (hundredths)
    std::snprintf(text, sizeof text, "%u.%02u", inches, hundredths);
  else
    std::snprintf(text, sizeof text, "%u", inches);
}

Status WriteRulingOverride(std::uint8_t code, std::int32_t row1, std::uint8_t column1, std::int32_t row2,
                           std::uint8_t column2) {
  const char* level = code == kRuleSingle ? "L1" : code == kRuleDouble ? "L2" : code == kRuleThick ? "L3" : "L0";
  if (const Status status = Put(", "); status != kOk) return status;
  if (const Status status = Put(level); status != kOk) return status;
  const std::pair<const char*, std::int64_t> parts[] = {{"(R", row1}, {"C", column1}, {"..R", row2}, {"C", column2}};
  for (const auto& [text, number] : parts) {
    if (const Status status = Put(text); status != kOk) return status;
    if (const Status status = PutNumber(number); status != kOk) return status;
  }
  return Put(")");
}

Status WriteTableBegin() {
  if (const Status status = WriteHeadLine(); status != kOk) return status;
  const std::int32_t row = Tables->Row;
  if (Tables->LastRow >= 0 && RewindTableScratchFile() == kOk)
    if (const Status status = WriteRulingOverrides(); status != kOk) return status;
  Tables->Row = row;
  Tables->RowStartsSent = -1;
  Tables->RowEndsSent = -1;
  return kOk;
}

Status WriteNextRow() {
  if (const Status status = BeginNextRow(); status != kOk) return status;
  return WriteRowCells();
}

Status WriteRowCells() {
  for (;;) {
    if (Tables->Row < 0 || Tables->Row > Tables->LastRow) return kOk;
    if (Tables->Column >= Columns()) {
      // A row whose end no row element gives ends here, and the next row,
      // which no row element begins either, starts.
      if (Tables->RowFlags & kRowEndSeen) return kOk;
      if (Tables->RowEndsSent < Tables->Row)
        if (const Status status = WriteRowEnd(); status != kOk) return status;
      if (const Status status = BeginNextRow(); status != kOk) return status;
      continue;
    }
    const TableCell& cell = Tables->Grid[Tables->Column];
    if (IsJoined(cell)) {
      // Every column a cell from above covers is a cell of the row: a
      // spanning cell's further columns are VJOINED too.
      const std::uint8_t span = SpanAtColumn();
      for (std::uint8_t k = 0; k < span; ++k)
        if (const Status status = WriteCellBegin(); status != kOk) return status;
      Tables->Column = static_cast<std::uint8_t>(Tables->Column + span);
    } else if (cell.CellFlags & kFiller) {
      CountImpliedRowStart();
      if (const Status status = WriteCellBegin(); status != kOk) return status;
      if (const Status status = CloseCell(); status != kOk) return status;
    } else {
      return kOk;
    }
  }
}

Status WriteRowBegin() { return Piece("@Z_TBL_ROW_BEG ="); }

Status WriteRowEnd() {
  Tables->RowEndsSent = std::max(Tables->RowEndsSent, Tables->Row);
  return Piece("@Z_TBL_ROW_END =");
}

Status WriteTableEnd() {
  const Status status = Piece("@Z_TBL_END =");
  CloseTableScratchFile();
  return status;
}

Status WriteCellBegin() {
  const bool joined = IsJoined(Tables->Grid[Tables->Column]);
  if (const Status status = Piece(joined ? "@Z_TBL_CELL_BEG = VJOINED" : "@Z_TBL_CELL_BEG ="); status != kOk)
    return status;
  if (const Status status = Piece("@Table Text = "); status != kOk) return status;
  if (!joined) {
    TableReading.InCellText = true;
    return kOk;
  }
  return Piece("@Z_TBL_CELL_END =");
}

Status BeginCell() {
  if (!InTableRow()) return kTableEventRefused;
  CountImpliedRowStart();
  return WriteCellBegin();
}

Status EndCell() {
  // Only a begun cell ends: a cell whose start was refused has no markup.
  if (!InTableRow() || !TableReading.InCellText) return kOk;
  if (const Status status = CloseCell(); status != kOk) return status;
  return WriteRowCells();
}

}  // namespace sg2prs

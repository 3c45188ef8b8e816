// The ctbl table model: a heading (cthd, rows cthr, cells cth and ctsh) and
// a body (ctby, rows ctr, cells cte and ctsh, spanning subheadings ctsb1 to
// ctsb4). Rulings come from two lists of separators, cs for column lines and
// rs for row lines; cells may be placed by column and row numbers; the
// columns share the standard table width equally.
#include "converter/tables/ctbl_table_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "converter/session/conversion_heap.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_grid.h"
#include "converter/tables/table_models.h"
#include "converter/tables/table_services.h"
#include "converter/tables/table_state.h"
#include "converter/tables/table_writer.h"

namespace sg2prs {
namespace {

// Events: start, and start + 1 for the end.
enum CtblEvent : std::uint8_t {
  kCtblStart = 0,
  kCtbyStart = 2,
  kCteStart = 4,
  kCthStart = 6,
  kCthdStart = 8,
  kCthrStart = 10,
  kCtrStart = 12,
  kCtsbStart = 14,
  kCtshStart = 16,
};
enum CtblAttribute : std::uint8_t { kCb = 0, kCe = 1, kCs = 2, kNumcols = 3, kRb = 4, kRe = 5, kRs = 6 };

// The ruling of each style word, by its keyword value: b thick; bl and n
// none; d and t double; da, dot and s single.
constexpr std::uint8_t kStyleRuling[] = {kRuleThick,  kRuleNone, kRuleDouble, kRuleSingle,
                                         kRuleSingle, kRuleNone, kRuleSingle, kRuleDouble};

// A separator code that no list gave.
constexpr std::uint8_t kNotGiven = 7;
constexpr std::size_t kMaxRowRulings = 682;
// A cell's first row (rb) lies at most this far down: every row before it is
// filled and written first.
constexpr std::int32_t kMaxRowNumber = 255;
// Rows a cell covers: larger counts are cut to this.
constexpr std::uint8_t kMaxRowSpan = 255;

// The code fields of TableCell's Before (top, left) and After (bottom, right).
constexpr std::uint8_t kLineBits = 0x07;    // top or bottom
constexpr std::uint8_t kColumnBits = 0x38;  // left or right
constexpr int kColumnShift = 3;

struct RowRuling {
  std::uint16_t Line;  // 0 the top edge, k the line below row k (from 1)
  std::uint8_t Code;
};

}  // namespace

// The table's own figures, from its start in the measuring pass to its end
// in the writing pass (the table engine's ActiveCtblBlock).
struct CtblBlock {
  std::uint8_t SubheadPending;           // a spanning subheading waits for its span
  std::uint8_t SubheadColumn;            // where it stands
  TableCell* CellDefaults;               // one per column: the engine's Defaults
  RowRuling RowRulings[kMaxRowRulings];  // ascending by line, a later one first
  std::uint16_t RulingCount;
  std::uint8_t InnerRows;    // row lines without entry (rs A)
  std::uint8_t BottomFrame;  // rs F, kNotGiven
  // Column lines 0 (the left edge) to 64, all inner lines (cs A) and the
  // right edge (cs F); kNotGiven when not in the list.
  std::uint8_t ColumnLines[kMaxTableColumns + 1];
  std::uint8_t AllColumns;
  std::uint8_t RightFrame;
};

namespace {

// The block is made by the table start and forgotten when a scan begins,
// since a conversion that ended inside a table took its heap, and the
// block, with it.
void CtblScanStart() { TableEngine.ActiveCtblBlock = nullptr; }

bool IsStart() { return (Tables->Event & 1) == 0; }
bool IsReady() {
  return TableEngine.ActiveCtblBlock != nullptr && TableEngine.ActiveCtblBlock->CellDefaults != nullptr;
}

std::uint8_t GivenOr(std::uint8_t code, std::uint8_t fallback) { return code == kNotGiven ? fallback : code; }

// The code of row line `line` from the list, else the inner rows' code.
std::uint8_t RowLineCode(std::int64_t line) {
  const RowRuling* first = TableEngine.ActiveCtblBlock->RowRulings;
  const RowRuling* last = first + TableEngine.ActiveCtblBlock->RulingCount;
  const RowRuling* entry =
      std::lower_bound(first, last, line, [](const RowRuling& r, std::int64_t l) { return r.Line < l; });
  return entry != last && entry->Line == line ? entry->Code : TableEngine.ActiveCtblBlock->InnerRows;
}

// The table's top edge: an entry of line 0, else the inner rows' code when
// the list has any entry.
std::uint8_t TopFrameCode() {
  const CtblBlock& block = *TableEngine.ActiveCtblBlock;
  if (block.RulingCount == 0) return kRuleNone;
  return block.RowRulings[0].Line == 0 ? block.RowRulings[0].Code : block.InnerRows;
}

// Column line k: its own code, else that of all lines, else none.
std::uint8_t ColumnLineCode(std::uint8_t line) {
  return GivenOr(TableEngine.ActiveCtblBlock->ColumnLines[line],
                 GivenOr(TableEngine.ActiveCtblBlock->AllColumns, kRuleNone));
}

void SetRightCode(TableCell& cell, std::uint8_t code) {
  cell.After = static_cast<std::uint8_t>((cell.After & ~kColumnBits) | (code << kColumnShift));
}
void SetLeftCode(TableCell& cell, std::uint8_t code) {
  cell.Before = static_cast<std::uint8_t>((cell.Before & ~kColumnBits) | (code << kColumnShift));
}
std::uint8_t RightCode(const TableCell& cell) { return (cell.After & kColumnBits) >> kColumnShift; }
std::uint8_t LeftCode(const TableCell& cell) { return (cell.Before & kColumnBits) >> kColumnShift; }

void OrIntoBottoms(std::uint8_t code) {
  for (std::uint8_t c = 0; c < Tables->Columns; ++c) TableEngine.ActiveCtblBlock->CellDefaults[c].After |= code;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// One pair of a separator list: where, and which ruling.
void ApplySeparator(bool columns, const char* position, std::uint8_t code) {
  const char first = position[0];
  if (first == 'A' || first == 'a') {
    (columns ? TableEngine.ActiveCtblBlock->AllColumns : TableEngine.ActiveCtblBlock->InnerRows) = code;
    return;
  }
  if (first == 'F' || first == 'f') {
    (columns ? TableEngine.ActiveCtblBlock->RightFrame : TableEngine.ActiveCtblBlock->BottomFrame) = code;
    return;
  }
  const std::int32_t line = TableNumber(position);
  if (line < 0) return;
  if (columns) {
    if (line <= kMaxTableColumns) TableEngine.ActiveCtblBlock->ColumnLines[line] = code;
  } else if (line <= 0xFFFF) {
    if (std::uint8_t* slot = InsertRowRuling(static_cast<std::uint16_t>(line))) *slot = code;
  }
}

// A cs or rs value: pairs of a position and a style word, blank-separated.
// A position without a word gets no ruling.
void ReadSeparators(bool columns) {
  const char* p = Tables->AttributeValue;
  const char* const end = p + Tables->ValueLength;
  for (;;) {
    while (p < end && IsBlank(*p)) ++p;
    if (p == end) return;
    const char* position = p;
    while (p < end && !IsBlank(*p)) ++p;
    Tables->Cursor = p;
    std::uint8_t style = 0;
    const bool known = LookupTableKeyword(style) == kOk && style < std::size(kStyleRuling);
    p = std::min(Tables->Cursor, end);
    ApplySeparator(columns, position, known ? kStyleRuling[style] : kRuleNone);
  }
}

// The default cells, the box and the grid, from the separators.
void MakeDefaultCells() {
  TableState& t = *Tables;
  const CtblBlock& block = *TableEngine.ActiveCtblBlock;
  TableCell* cells = block.CellDefaults;
  const std::uint8_t last = t.Columns - 1;
  for (std::uint8_t c = 0; c < t.Columns; ++c) {
    cells[c] = TableCell{1, 1, 0, 0, 0};
    SetRightCode(cells[c], ColumnLineCode(c + 1));
  }
  SetLeftCode(cells[0], ColumnLineCode(0));
  if (block.RightFrame != kNotGiven) SetRightCode(cells[last], block.RightFrame);

  const std::uint8_t sides[] = {TopFrameCode(), GivenOr(block.BottomFrame, block.InnerRows), LeftCode(cells[0]),
                                RightCode(cells[last])};
  for (const std::uint8_t code : {kRuleSingle, kRuleDouble, kRuleThick}) {
    if (std::count(std::begin(sides), std::end(sides), code) >= 2) {
      t.BoxRuling = code;
      break;
    }
  }
  t.GridRulings = static_cast<std::uint8_t>((GivenOr(block.AllColumns, kRuleNone) << kColumnShift) | block.InnerRows);
}

Status MeasureTableStart() {
  TableState& t = *Tables;
  t.Row = -1;
  t.Column = 0;
  t.Columns = 0;
  t.RowOpen = 0;
  t.GridRulings = 0;
  t.BoxRuling = 0;
  TableEngine.ActiveCtblBlock = ConversionHeap->New<CtblBlock>();
  if (TableEngine.ActiveCtblBlock == nullptr) return kOutOfMemory;
  TableEngine.ActiveCtblBlock->BottomFrame = kNotGiven;
  std::memset(TableEngine.ActiveCtblBlock->ColumnLines, kNotGiven, sizeof TableEngine.ActiveCtblBlock->ColumnLines);
  TableEngine.ActiveCtblBlock->AllColumns = kNotGiven;
  TableEngine.ActiveCtblBlock->RightFrame = kNotGiven;
  if (const Status status = CreateTableScratchFile(); status != kOk) return status;

  std::int32_t columns = 0;
  while (NextTableAttribute()) {
    if (t.Attribute == nullptr) continue;
    switch (t.Attribute->Number) {
      case kNumcols: columns = TableNumber(t.AttributeValue); break;
      case kCs: ReadSeparators(true); break;
      case kRs: ReadSeparators(false); break;
      default: break;
    }
  }
  if (columns < 1 || columns > kMaxTableColumns) return kTableEventRefused;
  t.Columns = static_cast<std::uint8_t>(columns);
  TableEngine.ActiveCtblBlock->CellDefaults = ConversionHeap->New<TableCell>(kMaxTableColumns);
  if (TableEngine.ActiveCtblBlock->CellDefaults == nullptr) return kOutOfMemory;
  MakeDefaultCells();
  t.Defaults = TableEngine.ActiveCtblBlock->CellDefaults;
  return kOk;
}

Status MeasureTableEnd() {
  Tables->LastRow = Tables->Row;
  const Status status = FinishTableRow();
  Tables->Defaults = nullptr;
  return status;
}

Status WriteTableStart() {
  TableState& t = *Tables;
  t.Row = -1;
  t.Column = 0;
  for (std::uint8_t c = 0; c < t.Columns; ++c)
    t.Widths[c] = static_cast<std::uint16_t>(kStandardTableWidth / t.Columns);
  IgnoreStatus(WriteTableBegin());  // a failure stays in the table state for the engine
  return RewindTableScratchFile();
}

void CtblTableEnd();

// The end closes the scratch file even after a failed cell: the engine
// keeps the first failure.
Status WriteTableFinish() {
  const Status status = WriteRowCells();
  IgnoreStatus(WriteTableEnd());  // as above
  CtblTableEnd();
  return status;
}

Status CtblTableHandler() {
  if (TableReading.Pass == kMeasuringPass && IsStart()) return MeasureTableStart();
  // A table whose blocks could not be made is refused at its next event.
  if (!IsReady()) return kTableEventRefused;
  if (TableReading.Pass == kMeasuringPass) return MeasureTableEnd();
  return IsStart() ? WriteTableStart() : WriteTableFinish();
}

// cthd and ctby: rows end with their part; the heading's rows are counted.
Status CtblPartHandler() {
  TableState& t = *Tables;
  if (TableReading.Pass != kMeasuringPass) return kOk;
  if (!IsReady()) return kTableEventRefused;
  if (t.Event == kCtbyStart) t.HeaderRows = t.Row + 1;
  if (t.Event == kCtbyStart + 1)
    if (const Status status = FinishSubhead(t.Columns); status != kOk) return status;
  return FinishTableRow();
}

Status MeasureRowStart() {
  TableState& t = *Tables;
  if (const Status status = FinishTableRow(); status != kOk) return status;
  ++t.Row;
  t.RowFlags |= kRowStartSeen;
  t.RowOpen = 1;
  OrIntoBottoms(RowLineCode(static_cast<std::int64_t>(t.Row) + 1));
  if (t.Row == 0) {
    const std::uint8_t top = TopFrameCode();
    if (top != kRuleNone)
      for (std::uint8_t c = 0; c < t.Columns; ++c) TableEngine.ActiveCtblBlock->CellDefaults[c].Before |= top;
  }
  return kOk;
}

Status MeasureRowEnd() {
  TableState& t = *Tables;
  if (const Status status = FinishSubhead(t.Columns); status != kOk) return status;
  t.RowFlags |= kRowEndSeen;
  return FinishTableRow();
}

// cthr and ctr.
Status CtblRowHandler() {
  TableState& t = *Tables;
  if (!IsReady()) return kTableEventRefused;
  if (TableReading.Pass == kMeasuringPass) return IsStart() ? MeasureRowStart() : MeasureRowEnd();
  if (!IsStart()) return WriteRowEnd();
  ++t.RowStartsSent;
  if (const Status status = WriteNextRow(); status != kOk) return status;
  return WriteRowCells();
}

// Where a cell wants to stand: 1-based columns and rows from cb, ce, rb, re.
struct Placement {
  bool HasColumn = false, HasLastColumn = false, HasRow = false, HasLastRow = false;
  std::int32_t FirstColumn = 0, LastColumn = 0, FirstRow = 0, LastRow = 0;
};

Placement ReadPlacement() {
  Placement p;
  while (NextTableAttribute()) {
    if (Tables->Attribute == nullptr) continue;
    const std::int32_t n = TableNumber(Tables->AttributeValue);
    switch (Tables->Attribute->Number) {
      case kCb:
        p.HasColumn = true;
        p.FirstColumn = n;
        break;
      case kCe:
        p.HasLastColumn = true;
        p.LastColumn = n;
        break;
      case kRb:
        p.HasRow = true;
        p.FirstRow = n;
        break;
      case kRe:
        p.HasLastRow = true;
        p.LastRow = n;
        break;
      default: break;
    }
  }
  if (!p.HasLastColumn) p.LastColumn = p.FirstColumn;
  if (!p.HasLastRow) p.LastRow = p.FirstRow;
  return p;
}

// Moves to the cell's column cb - 1: a pending subheading widens to meet it,
// else default cells fill the gap (through a new row when it lies behind).
Status MoveToColumn(std::uint8_t target) {
  TableState& t = *Tables;
  if (target == t.Column) return kOk;
  if (TableEngine.ActiveCtblBlock->SubheadPending)
    if (const Status status = FinishSubhead(target); status != kOk) return status;
  return t.Column == target ? kOk : AdvanceToColumn(target);
}

Status MeasureCellStart() {
  TableState& t = *Tables;
  if (t.Column == t.Columns)
    if (const Status status = AdvanceToColumn(kOneColumnStep); status != kOk) return status;
  const Placement p = ReadPlacement();
  if (p.HasColumn) {
    if (p.FirstColumn < 1 || p.LastColumn < p.FirstColumn || p.LastColumn > t.Columns) return kTableEventRefused;
    if (const Status status = MoveToColumn(static_cast<std::uint8_t>(p.FirstColumn - 1)); status != kOk) return status;
    TableEngine.ActiveCtblBlock->SubheadPending = 0;
  }
  if (p.HasRow) {
    if (p.FirstRow < t.Row + 1 || p.FirstRow > kMaxRowNumber || p.LastRow < p.FirstRow) return kTableEventRefused;
    bool moved = false;
    while (t.Row + 1 != p.FirstRow) {
      if (const Status status = AdvanceToColumn(kOneColumnStep); status != kOk) return status;
      moved = true;
    }
    if (moved && p.HasColumn)
      if (const Status status = AdvanceToColumn(static_cast<std::uint8_t>(p.FirstColumn - 1)); status != kOk)
        return status;
  }
  if (t.Column >= t.Columns) return kTableEventRefused;
  // The template is the default cell of the column the cell stands in, so
  // a moved cell takes that column's rules.
  TableCell cell = TableEngine.ActiveCtblBlock->CellDefaults[t.Column];
  if (p.HasColumn) {
    cell.Span = static_cast<std::uint8_t>(p.LastColumn - p.FirstColumn + 1);
    if (cell.Span > 1) SetRightCode(cell, RightCode(TableEngine.ActiveCtblBlock->CellDefaults[p.LastColumn - 1]));
  }
  if (p.HasRow) {
    cell.RowsLeft = static_cast<std::uint8_t>(std::min<std::int32_t>(p.LastRow - p.FirstRow + 1, kMaxRowSpan));
    if (cell.RowsLeft > 1) cell.After = static_cast<std::uint8_t>((cell.After & ~kLineBits) | RowLineCode(p.LastRow));
  }
  return PlaceTableCell(cell);
}

// cte, cth and ctsh.
Status CtblCellHandler() {
  if (!IsReady()) return kTableEventRefused;
  if (TableReading.Pass == kMeasuringPass) return IsStart() ? MeasureCellStart() : kOk;
  return IsStart() ? BeginCell() : EndCell();
}

// ctsb1 to ctsb4: the first cell of its row, widened when the row shows how
// far it reaches.
Status CtblSubheadHandler() {
  TableState& t = *Tables;
  if (!IsReady()) return kTableEventRefused;
  if (TableReading.Pass != kMeasuringPass) return IsStart() ? BeginCell() : EndCell();
  if (!IsStart()) return kOk;
  if (t.Column >= t.Columns) return kTableEventRefused;
  TableEngine.ActiveCtblBlock->SubheadPending = 1;
  TableEngine.ActiveCtblBlock->SubheadColumn = t.Column;
  return PlaceTableCell(TableEngine.ActiveCtblBlock->CellDefaults[t.Column]);
}

// After each row record: the next row starts with no top or bottom rules
// but the bottom line's, so that a row begun without row element is ruled
// too. A subheading still waiting ends with its row.
void CtblRowWritten() {
  if (!IsReady()) return;
  TableEngine.ActiveCtblBlock->SubheadPending = 0;
  ClearRowRulings();
  OrIntoBottoms(RowLineCode(static_cast<std::int64_t>(Tables->Row) + 2));
}

// The last row read back takes the bottom frame's code.
void CtblRowRead() {
  if (!IsReady() || Tables->Row != Tables->LastRow || TableEngine.ActiveCtblBlock->BottomFrame == kNotGiven) return;
  for (std::uint8_t c = 0; c < Tables->Columns; ++c) {
    TableCell& cell = TableEngine.ActiveCtblBlock->CellDefaults[c];
    cell.After = static_cast<std::uint8_t>((cell.After & ~kLineBits) | TableEngine.ActiveCtblBlock->BottomFrame);
  }
}

// Releases the blocks: the table has ended or was abandoned.
void CtblTableEnd() {
  Tables->Defaults = nullptr;
  if (TableEngine.ActiveCtblBlock == nullptr) return;
  ConversionHeap->Free(TableEngine.ActiveCtblBlock->CellDefaults);
  ConversionHeap->Free(TableEngine.ActiveCtblBlock);
  TableEngine.ActiveCtblBlock = nullptr;
}

constexpr TableModelElement kElements[] = {
    {"ctbl", kCtblStart, CtblTableHandler, 0},    {"ctby", kCtbyStart, CtblPartHandler, 1},
    {"cte", kCteStart, CtblCellHandler, 3},       {"cth", kCthStart, CtblCellHandler, 8},
    {"cthd", kCthdStart, CtblPartHandler, 6},     {"cthr", kCthrStart, CtblRowHandler, 7},
    {"ctr", kCtrStart, CtblRowHandler, 2},        {"ctsb1", kCtsbStart, CtblSubheadHandler, 4},
    {"ctsb2", kCtsbStart, CtblSubheadHandler, 4}, {"ctsb3", kCtsbStart, CtblSubheadHandler, 4},
    {"ctsb4", kCtsbStart, CtblSubheadHandler, 4}, {"ctsh", kCtshStart, CtblCellHandler, 5},
};

// A heading of rows of cth or of ctsh cells, then a body of rows that begin
// with a subheading, cte cells or ctsh cells.
constexpr TableTransition kTransitions[] = {
    {kCtblStart, 1},                                              // 0
    {kCthdStart, 2},                                              // 1
    {kCthdStart + 1, 3},  {kCthrStart, 4},                        // 2: in the heading
    {kCtbyStart, 9},                                              // 3: after it
    {kCthrStart + 1, 2},  {kCthStart, 5},      {kCtshStart, 7},   // 4: a heading row
    {kCthStart + 1, 6},                                           // 5
    {kCthrStart + 1, 2},  {kCthStart, 5},                         // 6
    {kCtshStart + 1, 8},                                          // 7
    {kCthrStart + 1, 2},  {kCtshStart, 7},                        // 8
    {kCtrStart, 11},                                              // 9: in the body
    {kCtblStart + 1, 0},                                          // 10: after it
    {kCtsbStart, 13},     {kCteStart, 15},     {kCtshStart, 16},  // 11: a body row
    {kCtbyStart + 1, 10}, {kCtrStart, 11},                        // 12: after a row
    {kCtsbStart + 1, 14},                                         // 13
    {kCtrStart + 1, 12},  {kCteStart, 15},                        // 14
    {kCteStart + 1, 14},                                          // 15
    {kCtshStart + 1, 17},                                         // 16
    {kCtshStart, 16},     {kCtrStart + 1, 12},                    // 17
};
constexpr std::uint8_t kStateIndex[] = {0, 1, 2, 4, 5, 8, 9, 11, 12, 14, 15, 16, 19, 21, 22, 24, 25, 26, 28};

constexpr TableAttribute kAttributes[] = {
    {"cb", kCb}, {"ce", kCe}, {"cs", kCs}, {"numcols", kNumcols}, {"rb", kRb}, {"re", kRe}, {"rs", kRs},
};

constexpr TableKeyword kKeywords[] = {
    {"b", 0}, {"bl", 1}, {"d", 2}, {"da", 3}, {"dot", 4}, {"n", 5}, {"s", 6}, {"t", 7},
};

}  // namespace

std::uint8_t* InsertRowRuling(std::uint16_t line) {
  if (TableEngine.ActiveCtblBlock == nullptr || TableEngine.ActiveCtblBlock->RulingCount >= kMaxRowRulings)
    return nullptr;
  RowRuling* first = TableEngine.ActiveCtblBlock->RowRulings;
  RowRuling* last = first + TableEngine.ActiveCtblBlock->RulingCount;
  RowRuling* at = std::lower_bound(first, last, line, [](const RowRuling& r, std::uint16_t l) { return r.Line < l; });
  std::memmove(at + 1, at, static_cast<std::size_t>(last - at) * sizeof(RowRuling));
  *at = RowRuling{line, kRuleNone};
  ++TableEngine.ActiveCtblBlock->RulingCount;
  return &at->Code;
}

void ClearRowRulings() {
  if (!IsReady()) return;
  for (std::uint8_t c = 0; c < Tables->Columns; ++c) {
    TableEngine.ActiveCtblBlock->CellDefaults[c].Before &= ~kLineBits;
    TableEngine.ActiveCtblBlock->CellDefaults[c].After &= ~kLineBits;
  }
}

Status FinishSubhead(std::uint8_t column) {
  if (!IsReady() || !TableEngine.ActiveCtblBlock->SubheadPending) return kOk;
  TableEngine.ActiveCtblBlock->SubheadPending = 0;
  TableState& t = *Tables;
  if (column < t.Column || column > t.Columns) return kTableEventRefused;
  if (column == t.Column) return kOk;
  const std::uint8_t head = TableEngine.ActiveCtblBlock->SubheadColumn;
  const std::uint8_t shift = column - t.Column;
  const std::uint8_t from = head + 1;
  // A cell spanning down from above stands in the way: the subheading keeps
  // its one column.
  for (std::uint8_t c = from; c < column; ++c)
    if (IsJoined(t.Grid[c])) return kOk;

  std::memmove(&t.Grid[from + shift], &t.Grid[from], static_cast<std::size_t>(t.Column - from) * sizeof(TableCell));
  for (std::uint8_t c = from + shift; c < column; c += CellSpan(t.Grid[c])) {
    TableCell& cell = t.Grid[c];
    const std::uint8_t end = std::min<std::uint8_t>(c + CellSpan(cell), column) - 1;
    SetLeftCode(cell, LeftCode(TableEngine.ActiveCtblBlock->CellDefaults[c]));
    SetRightCode(cell, RightCode(TableEngine.ActiveCtblBlock->CellDefaults[end]));
  }
  if (t.LastPlaced >= &t.Grid[from] && t.LastPlaced < &t.Grid[t.Column]) t.LastPlaced += shift;

  TableCell& subhead = t.Grid[head];
  subhead.Span = static_cast<std::uint8_t>(shift + 1);
  SetRightCode(subhead, RightCode(TableEngine.ActiveCtblBlock->CellDefaults[head + shift]));
  t.Column = column;
  t.LastCell = column;
  return kOk;
}

const TableModel CtblTableModel = {
    .Elements = kElements,
    .Transitions = kTransitions,
    .StateIndex = kStateIndex,
    .Attributes = kAttributes,
    .Keywords = kKeywords,
    .RowElement = -1,
    .CellElement = -1,
    .RowWrittenHook = CtblRowWritten,
    .RowReadHook = CtblRowRead,
    .TableEndHook = CtblTableEnd,
    .TableEvent = kCtblStart,
    .HtmlRules = false,
    .TableFrameHook = nullptr,
    .FrameElements = {},
    .ScanStartHook = CtblScanStart,
};

}  // namespace sg2prs

// The HTML table model: table, tr, td and th. The column count grows with
// the cells of each row; widths come from width attributes in screen pixels
// or percent of the table, the box and the grid from border. Tables inside a
// table are cell content: the engine counts them in HtmlNesting and hands
// none of their elements to these handlers.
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
#include "platform/system_info.h"

namespace sg2prs {
namespace {

// Events: start, and start + 1 for the end.
enum HtmlEvent : std::uint8_t { kTableStart = 0, kTdStart = 2, kThStart = 4, kTrStart = 6 };
enum HtmlAttribute : std::uint8_t { kBorder = 0, kColspan = 1, kRowspan = 2, kWidth = 3, kDummy = 4 };
enum HtmlKeyword : std::uint8_t { kNone = 0, kZero = 1, kFalse = 2, kBorderWord = 3 };

constexpr int kDefaultPixelsPerInch = 96;
constexpr std::uint8_t kMaxRowSpan = 255;

}  // namespace

// The table's own figures, from its start in the measuring pass to its end
// in the writing pass (the table engine's ActiveHtmlBlock).
struct HtmlBlock {
  std::uint16_t TableWidth;                  // 1/1200 inch
  std::uint16_t PixelUnits;                  // 1/1200 inch per screen pixel
  TableCell DefaultCells[kMaxTableColumns];  // all zero: the engine's Defaults
};

namespace {

// The block is made by the table start and forgotten when a scan begins,
// since a conversion that ended inside a table took its heap, and the
// block, with it.
void HtmlScanStart() { TableEngine.ActiveHtmlBlock = nullptr; }

void ReleaseBlock() {
  Tables->Defaults = nullptr;
  ConversionHeap->Free(TableEngine.ActiveHtmlBlock);
  TableEngine.ActiveHtmlBlock = nullptr;
}

bool IsStart() { return (Tables->Event & 1) == 0; }

// A non-negative attribute number.
std::uint64_t AttributeNumber() {
  const std::int32_t n = TableNumber(Tables->AttributeValue);
  return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

std::uint16_t ClampWidth(std::uint64_t width) {
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(width, 0xFFFF));
}

// A width attribute in units: a percentage of `whole`, else screen pixels.
std::uint16_t WidthValue(std::uint64_t whole) {
  const std::uint64_t n = AttributeNumber();
  if (std::memchr(Tables->AttributeValue, '%', Tables->ValueLength) != nullptr) return ClampWidth(whole * n / 100);
  return ClampWidth(n * TableEngine.ActiveHtmlBlock->PixelUnits);
}

// One pixel in 1/1200 inch: 1200 / dpi rounded half up.
std::uint16_t PixelUnits() {
  int dpi = platform::ScreenPixelsPerInch();
  if (dpi <= 0) dpi = kDefaultPixelsPerInch;
  return static_cast<std::uint16_t>((dpi / 2 + 1200) / dpi);
}

// A border word: border, or any word the table does not know, draws a
// single box and grid; "0", false and none draw nothing.
void ReadBorderKeyword() {
  Tables->Cursor = Tables->AttributeValue;
  std::uint8_t word = kBorderWord;
  if (LookupTableKeyword(word) != kOk) word = kBorderWord;
  if (word == kBorderWord) {
    Tables->GridRulings = 9;
    Tables->BoxRuling = kRuleSingle;
  }
}

// A border number: 0 nothing, 1-2 a single box, 3-7 double, more thick;
// every non-zero number draws a single grid.
void ReadBorderNumber() {
  const std::int32_t n = TableNumber(Tables->AttributeValue);
  Tables->GridRulings = 9;
  if (n <= 0)
    Tables->GridRulings = 0;
  else if (n <= 2)
    Tables->BoxRuling = kRuleSingle;
  else if (n <= 7)
    Tables->BoxRuling = kRuleDouble;
  else
    Tables->BoxRuling = kRuleThick;
}

void ReadTableAttributes() {
  while (NextTableAttribute()) {
    if (Tables->Attribute == nullptr) continue;
    const char* value = Tables->AttributeValue;
    switch (Tables->Attribute->Number) {
      case kWidth: TableEngine.ActiveHtmlBlock->TableWidth = WidthValue(kStandardTableWidth); break;
      case kBorder:
        if (value[0] >= '0' && value[0] <= '9')
          ReadBorderNumber();
        else
          ReadBorderKeyword();
        break;
      case kDummy: ReadBorderKeyword(); break;
      default: break;
    }
  }
}

Status MeasureTableStart() {
  TableState& t = *Tables;
  t.Row = -1;
  t.Column = 0;
  t.Columns = 0;
  t.RowOpen = 0;
  t.GridRulings = 0;
  t.BoxRuling = 0;
  TableEngine.ActiveHtmlBlock = ConversionHeap->New<HtmlBlock>();
  if (TableEngine.ActiveHtmlBlock == nullptr) return kOutOfMemory;
  TableEngine.ActiveHtmlBlock->TableWidth = kStandardTableWidth;
  TableEngine.ActiveHtmlBlock->PixelUnits = PixelUnits();
  if (const Status status = CreateTableScratchFile(); status != kOk) return status;
  ReadTableAttributes();
  t.Defaults = TableEngine.ActiveHtmlBlock->DefaultCells;
  return kOk;
}

Status MeasureTableEnd() {
  Tables->LastRow = Tables->Row;
  const Status status = FinishTableRow();
  Tables->Defaults = nullptr;
  return status;
}

// The end closes the scratch file even after a failed cell: the engine
// keeps the first failure.
Status WriteTableFinish() {
  const Status status = WriteRowCells();
  IgnoreStatus(WriteTableEnd());  // a failure stays in the table state for the engine
  ReleaseBlock();
  return status;
}

Status HtmlTableHandler() {
  TableState& t = *Tables;
  if (IsStart()) {
    if (++t.HtmlNesting >= 2) return kOk;
  } else {
    if (t.HtmlNesting > 0) --t.HtmlNesting;
    if (t.HtmlNesting != 0) return kOk;
  }
  if (TableReading.Pass == kMeasuringPass && IsStart()) return MeasureTableStart();
  // A table whose block could not be made is refused at its next event.
  if (TableEngine.ActiveHtmlBlock == nullptr) return kTableEventRefused;
  if (TableReading.Pass == kMeasuringPass) return MeasureTableEnd();
  if (IsStart()) {
    t.Flags |= kHeadPending;
    return kOk;
  }
  return WriteTableFinish();
}

// The head waits for the first row: only then are the columns known.
Status WriteHeadAtFirstRow() {
  TableState& t = *Tables;
  t.Row = -1;
  t.Column = 0;
  DistributeColumnWidths(TableEngine.ActiveHtmlBlock->TableWidth);
  IgnoreStatus(WriteTableBegin());  // as above
  t.Flags &= ~kHeadPending;
  return RewindTableScratchFile();
}

Status HtmlRowHandler() {
  TableState& t = *Tables;
  if (t.HtmlNesting > 1) return kOk;
  if (TableEngine.ActiveHtmlBlock == nullptr) return kTableEventRefused;
  if (TableReading.Pass == kMeasuringPass) {
    if (!IsStart()) return FinishTableRow();
    if (const Status status = FinishTableRow(); status != kOk) return status;
    ++t.Row;
    t.RowOpen = 1;
    // The row is the tr's: written even when cells from above cover it all.
    t.RowFlags = kRowStartSeen;
    return kOk;
  }
  if (!IsStart()) return WriteRowEnd();
  if (t.Flags & kHeadPending)
    if (const Status status = WriteHeadAtFirstRow(); status != kOk) return status;
  if (const Status status = WriteNextRow(); status != kOk) return status;
  return WriteRowCells();
}

Status MeasureCellStart() {
  TableState& t = *Tables;
  // A row that reached the last column refuses its next cell before the
  // cell's column is read or its width stored.
  if (t.Column >= kMaxTableColumns) return kTableEventRefused;
  TableCell cell = t.Grid[t.Column];
  // What the grid kept of the row above is no mark of this cell.
  cell.CellFlags = 0;
  while (NextTableAttribute()) {
    if (Tables->Attribute == nullptr) continue;
    switch (Tables->Attribute->Number) {
      case kColspan: {
        const std::uint64_t span = AttributeNumber();
        if (span > kMaxTableColumns) return kTableEventRefused;
        cell.Span = static_cast<std::uint8_t>(span);
        break;
      }
      case kRowspan:
        cell.RowsLeft = static_cast<std::uint8_t>(std::min<std::uint64_t>(AttributeNumber(), kMaxRowSpan));
        break;
      case kWidth:
        t.Widths[t.Column] = std::max(t.Widths[t.Column], WidthValue(TableEngine.ActiveHtmlBlock->TableWidth));
        break;
      default: break;
    }
  }
  if (cell.Span == 0) cell.Span = 1;
  if (cell.RowsLeft == 0) cell.RowsLeft = 1;
  // Every edge of every cell carries the table's grid.
  cell.Before = t.GridRulings;
  cell.After = t.GridRulings;
  return PlaceTableCell(cell);
}

Status HtmlCellHandler() {
  TableState& t = *Tables;
  if (t.HtmlNesting > 1) return kOk;
  if (TableEngine.ActiveHtmlBlock == nullptr) return kTableEventRefused;
  if (TableReading.Pass == kMeasuringPass) return IsStart() ? MeasureCellStart() : kOk;
  return IsStart() ? BeginCell() : EndCell();
}

// The table was abandoned: its block goes.
void HtmlTableEnd() { ReleaseBlock(); }

constexpr TableModelElement kElements[] = {
    {"table", kTableStart, HtmlTableHandler, 0},
    {"td", kTdStart, HtmlCellHandler, 3},
    {"th", kThStart, HtmlCellHandler, 2},
    {"tr", kTrStart, HtmlRowHandler, 1},
};

// Rows hold cells only and need none; a table needs a row.
constexpr TableTransition kTransitions[] = {
    {kTableStart, 1},                                            // 0
    {kTrStart, 2},                                               // 1
    {kTdStart, 3},     {kThStart, 4},        {kTrStart + 1, 6},  // 2: in a row
    {kTdStart + 1, 5},                                           // 3: in a td
    {kThStart + 1, 5},                                           // 4: in a th
    {kTdStart, 3},     {kThStart, 4},        {kTrStart + 1, 6},  // 5: after a cell
    {kTrStart, 2},     {kTableStart + 1, 0},                     // 6: after a row
};
constexpr std::uint8_t kStateIndex[] = {0, 1, 2, 5, 6, 7, 10, 12};

constexpr TableAttribute kAttributes[] = {
    {"border", kBorder}, {"colspan", kColspan}, {"dummy", kDummy}, {"rowspan", kRowspan}, {"width", kWidth},
};

constexpr TableKeyword kKeywords[] = {
    {"0", kZero},
    {"border", kBorderWord},
    {"false", kFalse},
    {"none", kNone},
};

}  // namespace

const TableModel HtmlTableModel = {
    .Elements = kElements,
    .Transitions = kTransitions,
    .StateIndex = kStateIndex,
    .Attributes = kAttributes,
    .Keywords = kKeywords,
    .RowElement = -1,
    .CellElement = -1,
    .RowWrittenHook = NoTableHook,
    .RowReadHook = NoTableHook,
    .TableEndHook = HtmlTableEnd,
    .TableEvent = kTableStart,
    .HtmlRules = true,
    .TableFrameHook = nullptr,
    .FrameElements = {},
    .ScanStartHook = HtmlScanStart,
};

}  // namespace sg2prs

// The handlers of the CALS elements. The measuring pass builds the rows in
// the grid from the colspecs, spanspecs and entries; the writing pass only
// steps through the row records while the cell contents go out by the rules.
#include <cstdint>

#include "converter/session/conversion_heap.h"
#include "converter/tables/cals/cals_attributes.h"
#include "converter/tables/cals/cals_frame.h"
#include "converter/tables/cals/cals_group.h"
#include "converter/tables/cals/cals_model.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_grid.h"
#include "converter/tables/table_services.h"
#include "converter/tables/table_writer.h"

namespace sg2prs {

namespace {

bool IsEnd() { return (Tables->Event & 1) != 0; }
bool Measuring() { return TableReading.Pass == kMeasuringPass; }
bool HeadOpen() { return (Tables->OpenLevels & kCalsHeadOpen) != 0; }

// A separator given as a number: set or clear its bit.
void SetRule(std::uint8_t& edges, std::uint8_t bit, bool on) {
  edges = on ? static_cast<std::uint8_t>(edges | bit) : static_cast<std::uint8_t>(edges & ~bit);
}
bool NumberSet() { return TableNumber(Tables->AttributeValue) != 0; }

// cols: 1 to 64 columns; anything else leaves 0, which refuses the table.
void ReadColumnCount() {
  const std::int32_t cols = TableNumber(Tables->AttributeValue);
  Tables->Columns = cols >= 1 && cols <= kMaxTableColumns ? static_cast<std::uint8_t>(cols) : 0;
}

Status StartGroupMeasuring() {
  if (!MakeCalsGroup()) return kTableEventRefused;
  CalsGroup* group = TableEngine.ActiveCalsGroup;
  group->TopLeft = TableEngine.CalsFrameBytes.TopLeft;
  group->BottomRight = TableEngine.CalsFrameBytes.BottomRight;
  group->Separators = TableEngine.CalsFrameBytes.Separators;
  group->CurrentList = &group->GroupColspecs;
  if (CreateTableScratchFile() != kOk) return kTableEventRefused;
  Tables->LastRow = -1;
  Tables->GridRulings = 0;
  // No cols (also a tgroup whose start tag was implied) refuses the table.
  Tables->Columns = 0;
  while (NextTableAttribute()) {
    if (!Tables->Attribute) continue;
    switch (Tables->Attribute->Number) {
      case kCalsCols: ReadColumnCount(); break;
      case kCalsColsep: SetRule(group->Separators, kColumnSeparator, NumberSet()); break;
      case kCalsRowsep: SetRule(group->Separators, kRowSeparator, NumberSet()); break;
      default: break;
    }
  }
  if (Tables->Columns == 0) return kTableEventRefused;

  const std::uint8_t last = Tables->Columns - 1;
  for (std::uint8_t column = 0; column <= last; ++column)
    group->GroupDefaults.Cells[column] = {1, 1, static_cast<std::uint8_t>(group->TopLeft & kLowRule), group->Separators,
                                          0};
  group->GroupDefaults.Cells[0].Before |= group->TopLeft & kHighRule;
  TableCell& right = group->GroupDefaults.Cells[last];
  right.After = static_cast<std::uint8_t>((right.After & ~kHighRule) | (group->BottomRight & kHighRule));
  group->GroupDefaults.Present = true;
  group->RowDefaults.Present = true;
  Tables->Defaults = group->GroupDefaults.Cells;
  Tables->GridRulings = group->Separators;
  return kOk;
}

Status EndGroupMeasuring() {
  const Status status = FinishTableRow();
  Tables->LastRow = Tables->Row;
  ReleaseCalsLists();
  return status;
}

Status StartGroupWriting() {
  while (NextTableAttribute())
    if (Tables->Attribute && Tables->Attribute->Number == kCalsCols) ReadColumnCount();
  IgnoreStatus(WriteTableBegin());  // a failure stays in the table state for the engine
  return RewindTableScratchFile();
}

Status EndGroupWriting() {
  const Status status = WriteRowCells();
  IgnoreStatus(WriteTableEnd());  // as above
  ReleaseCalsGroup();
  return status;
}

// A colspec's separators, noted while its attributes are read: -1 absent.
struct NotedSeparators {
  int Column = -1;
  int Row = -1;
};

Status RefuseColspec(CalsColspec* node) {
  FreeColspecList(node);
  return kTableEventRefused;
}

// Which default cells a row takes: the head's inside thead and tfoot.
TableCell* RowSourceDefaults(CalsGroup* group) {
  return HeadOpen() && group->HeadDefaults.Present ? group->HeadDefaults.Cells : group->GroupDefaults.Cells;
}

}  // namespace

Status CalsGroupHandler() {
  if (!IsEnd()) {
    Tables->Column = 0;
    Tables->Row = -1;
  }
  if (Measuring()) {
    if (!IsEnd()) return StartGroupMeasuring();
    if (!TableEngine.ActiveCalsGroup) return kTableEventRefused;
    return EndGroupMeasuring();
  }
  if (!TableEngine.ActiveCalsGroup) return kTableEventRefused;
  return IsEnd() ? EndGroupWriting() : StartGroupWriting();
}

Status CalsColspecHandler() {
  CalsGroup* group = TableEngine.ActiveCalsGroup;
  if (!group) return kTableEventRefused;
  if (!Measuring() || IsEnd()) return kOk;
  if (!Tables->Defaults) return kTableEventRefused;

  CalsColspec* node = ConversionHeap->New<CalsColspec>();
  if (!node) return kTableEventRefused;
  const bool inHead = HeadOpen();
  bool numbered = false;
  std::int32_t number = 0;
  NotedSeparators noted;
  while (NextTableAttribute()) {
    if (!Tables->Attribute) continue;
    switch (Tables->Attribute->Number) {
      case kCalsColname:
        ConversionHeap->Free(node->Name);
        node->Name = CopyCalsName(CalsValue());
        if (!node->Name) return RefuseColspec(node);
        break;
      case kCalsColnum:
        numbered = true;
        number = TableNumber(Tables->AttributeValue);
        break;
      case kCalsColsep: noted.Column = NumberSet(); break;
      case kCalsRowsep: noted.Row = NumberSet(); break;
      case kCalsColwidth:
        // The widths come from the tgroup's colspecs alone.
        if (!inHead) ReadCalsColwidth(Tables->AttributeValue, *node);
        break;
      default: break;
    }
  }
  // Colspecs go left to right and stay inside the table.
  const std::int32_t next = group->ColspecCursor + 1;
  if (!numbered) number = next;
  if (number < next || number > Tables->Columns) return RefuseColspec(node);
  node->ColumnNumber = static_cast<std::uint8_t>(number);
  if (!InsertColspec(inHead ? group->HeadColspecs : group->GroupColspecs, node)) return RefuseColspec(node);
  group->ColspecCursor = node->ColumnNumber;

  TableCell& cell = Tables->Defaults[number - 1];
  if (noted.Column >= 0)
    cell.After = static_cast<std::uint8_t>((cell.After & ~kHighRule) | (noted.Column ? kColumnSeparator : 0));
  if (noted.Row >= 0)
    cell.After = static_cast<std::uint8_t>((cell.After & ~kLowRule) | (noted.Row ? kRowSeparator : 0));
  return kOk;
}

Status CalsSpanspecHandler() {
  if (!TableEngine.ActiveCalsGroup) return kTableEventRefused;
  if (!Measuring() || IsEnd()) return kOk;

  CalsSpanspec* node = ConversionHeap->New<CalsSpanspec>();
  if (!node) return kTableEventRefused;
  Status status = kOk;
  while (status == kOk && NextTableAttribute()) {
    if (!Tables->Attribute) continue;
    switch (Tables->Attribute->Number) {
      case kCalsNamest: status = FindColspecColumn(CalsValue(), node->Start); break;
      case kCalsNameend: status = FindColspecColumn(CalsValue(), node->End); break;
      case kCalsColsep: node->ColSep = kCalsGiven | (NumberSet() ? kColumnSeparator : 0); break;
      case kCalsRowsep: node->RowSep = kCalsGiven | (NumberSet() ? kRowSeparator : 0); break;
      case kCalsSpanname:
        ConversionHeap->Free(node->Name);
        node->Name = CopyCalsName(CalsValue());
        if (!node->Name) status = kTableEventRefused;
        break;
      default: break;
    }
  }
  // Without nameend the span is the one column of namest; without namest
  // there is no span.
  if (status == kOk && !node->End) node->End = node->Start;
  if (status != kOk || !node->Start || node->End < node->Start || !InsertSpanspec(node)) {
    ConversionHeap->Free(node->Name);
    ConversionHeap->Free(node);
    return kTableEventRefused;
  }
  return kOk;
}

Status CalsHeadHandler() {
  if (!TableEngine.ActiveCalsGroup) return kTableEventRefused;
  if (!Measuring()) return kOk;
  if (const Status status = FinishTableRow(); status != kOk) return status;
  if (IsEnd()) return kOk;
  Tables->Column = 0;
  MakeHeadDefaults();
  return kOk;
}

Status CalsFootHandler() {
  if (!TableEngine.ActiveCalsGroup) return kTableEventRefused;
  if (!Measuring()) return kOk;
  if (const Status status = FinishTableRow(); status != kOk) return status;
  if (IsEnd()) return kOk;
  ReleaseHeadList();
  Tables->Column = 0;
  MakeHeadDefaults();
  return kOk;
}

Status CalsBodyHandler() {
  CalsGroup* group = TableEngine.ActiveCalsGroup;
  if (!group) return kTableEventRefused;
  if (!Measuring()) return kOk;
  if (const Status status = FinishTableRow(); status != kOk) return status;
  if (IsEnd()) return kOk;
  // The rows of thead, and of a tfoot before tbody, are the heading rows.
  Tables->HeaderRows = Tables->Row + 1;
  ComputeCalsColumnWidths();
  ReleaseHeadList();
  Tables->Column = 0;
  Tables->Defaults = group->GroupDefaults.Cells;
  return kOk;
}

Status CalsRowHandler() {
  CalsGroup* group = TableEngine.ActiveCalsGroup;
  if (!group) return kTableEventRefused;
  if (!Measuring()) {
    if (IsEnd()) return WriteRowEnd();
    ++Tables->RowStartsSent;
    return WriteNextRow();
  }
  if (IsEnd()) {
    Tables->RowFlags |= kRowEndSeen;
    return FinishTableRow();
  }
  if (const Status status = FinishTableRow(); status != kOk) return status;
  ++Tables->Row;
  Tables->RowFlags = kRowStartSeen;
  Tables->Defaults = RowSourceDefaults(group);
  Tables->RowOpen = 1;
  int rowsep = -1;
  while (NextTableAttribute())
    if (Tables->Attribute && Tables->Attribute->Number == kCalsRowsep) rowsep = NumberSet();
  if (rowsep >= 0) {
    // The row's own bottom rule, in a copy of the defaults it would take.
    CalsDefaults& row = group->RowDefaults;
    for (std::uint8_t column = 0; column < Tables->Columns; ++column) {
      row.Cells[column] = Tables->Defaults[column];
      TableCell& cell = row.Cells[column];
      cell.After = static_cast<std::uint8_t>((cell.After & ~kLowRule) | (rowsep ? kRowSeparator : 0));
    }
    row.Present = true;
    Tables->Defaults = row.Cells;
  }
  return kOk;
}

Status CalsEntryHandler() {
  CalsGroup* group = TableEngine.ActiveCalsGroup;
  if (!group) return kTableEventRefused;
  if (!Measuring()) return IsEnd() ? EndCell() : BeginCell();
  if (IsEnd()) return kOk;
  if (!Tables->Defaults) return kTableEventRefused;

  // An entry after a full row begins a row of its own. A failure of the
  // scratch file stays in the table state for the engine.
  if (Tables->Column == Tables->Columns) IgnoreStatus(AdvanceToColumn(kOneColumnStep));

  TableCell cell{};
  bool rightGiven = false, bottomGiven = false;
  std::int32_t start = -1, namest = 0, nameend = 0;
  const CalsSpanspec* spanspec = nullptr;
  while (NextTableAttribute()) {
    if (!Tables->Attribute) continue;
    std::uint8_t column = 0;
    switch (Tables->Attribute->Number) {
      case kCalsColname:
        if (FindColspecColumn(CalsValue(), column) != kOk) return kTableEventRefused;
        start = column - 1;
        break;
      case kCalsNamest:
        if (FindColspecColumn(CalsValue(), column) != kOk) return kTableEventRefused;
        namest = column;
        break;
      case kCalsNameend:
        if (FindColspecColumn(CalsValue(), column) != kOk) return kTableEventRefused;
        nameend = column;
        break;
      case kCalsSpanname:
        // A spanspec that is not there is passed over.
        IgnoreStatus(FindSpanspec(CalsValue(), spanspec));
        break;
      case kCalsColsep:
        SetRule(cell.After, kColumnSeparator, NumberSet());
        rightGiven = true;
        break;
      case kCalsRowsep:
        SetRule(cell.After, kRowSeparator, NumberSet());
        bottomGiven = true;
        break;
      case kCalsMorerows: {
        // The cell covers this row and as many more; a byte holds the count.
        std::int32_t more = TableNumber(Tables->AttributeValue);
        more = more < 0 ? 0 : (more > 254 ? 254 : more);
        cell.RowsLeft = static_cast<std::uint8_t>(more + 1);
        break;
      }
      default: break;
    }
  }

  std::int32_t span = 1;
  if (spanspec) {
    start = spanspec->Start - 1;
    span = spanspec->End - spanspec->Start + 1;
  } else if (namest) {
    if (!nameend) nameend = namest;
    if (nameend < namest) return kTableEventRefused;
    start = namest - 1;
    span = nameend - namest + 1;
  }
  if (!cell.RowsLeft) cell.RowsLeft = 1;
  // A start beyond the columns changes nothing, and the test below refuses
  // the entry; a failure of the scratch file stays in the table state.
  if (start >= 0) IgnoreStatus(AdvanceToColumn(static_cast<std::uint8_t>(start)));
  const std::int32_t column = Tables->Column;
  if (column + span > Tables->Columns) return kTableEventRefused;
  cell.Span = static_cast<std::uint8_t>(span);

  // Edges: the frame at the table's top, left and right; else what the
  // entry or its spanspec gives; else the column's default.
  const TableCell& defaults = Tables->Defaults[column];
  std::uint8_t inherit = kLowRule | kHighRule;
  if (Tables->Row == 0) {
    cell.Before |= group->TopLeft & kLowRule;
    inherit &= ~kLowRule;
  }
  if (column == 0) {
    cell.Before |= group->TopLeft & kHighRule;
    inherit &= ~kHighRule;
  }
  if (column + span == Tables->Columns) {
    cell.After = static_cast<std::uint8_t>((cell.After & ~kHighRule) | (group->BottomRight & kHighRule));
    rightGiven = true;
  }
  if (!rightGiven)
    cell.After |= (spanspec && (spanspec->ColSep & kCalsGiven) ? spanspec->ColSep : defaults.After) & kHighRule;
  if (!bottomGiven)
    cell.After |= (spanspec && (spanspec->RowSep & kCalsGiven) ? spanspec->RowSep : defaults.After) & kLowRule;
  cell.Before |= defaults.Before & inherit;
  return PlaceTableCell(cell);
}

void CalsRowWritten() {
  // Only the first row has the frame's top rule.
  CalsGroup* group = TableEngine.ActiveCalsGroup;
  if (!group) return;
  for (CalsDefaults* defaults : {&group->GroupDefaults, &group->HeadDefaults, &group->RowDefaults}) {
    if (!defaults->Present) continue;
    for (std::uint8_t column = 0; column < Tables->Columns; ++column) defaults->Cells[column].Before &= ~kLowRule;
  }
}

void CalsRowRead() {
  const CalsGroup* group = TableEngine.ActiveCalsGroup;
  if (!group || Tables->Row < 0 || Tables->Row > Tables->LastRow) return;
  // The cells that reach the table's bottom take the frame's bottom rule.
  const std::uint8_t bottom = group->BottomRight & kLowRule;
  auto takeBottom = [bottom](TableCell& cell) {
    cell.After = static_cast<std::uint8_t>((cell.After & ~kLowRule) | bottom);
  };
  if (Tables->Row == Tables->LastRow)
    for (std::uint8_t column = 0; column < Tables->Columns; ++column) takeBottom(Tables->Grid[column]);
  // A cell of the first column may reach it from a row above (morerows
  // past the last row included).
  if (Tables->Grid[0].RowsLeft >= Tables->LastRow - Tables->Row + 1) takeBottom(Tables->Grid[0]);
}

void CalsTableEnd() {
  ReleaseCalsGroup();
  Tables->Defaults = nullptr;
}

}  // namespace sg2prs

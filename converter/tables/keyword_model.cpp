#include "converter/tables/keyword_model.h"

#include <algorithm>

#include "converter/tables/row_records.h"
#include "converter/tables/table_grid.h"
#include "converter/tables/table_services.h"
#include "converter/tables/table_writer.h"

namespace sg2prs {

namespace {

// Where each edge of a cell lives: the byte and the bits of its code.
struct EdgeField {
  std::uint8_t TableCell::*Byte;
  std::uint8_t Shift;
};
constexpr EdgeField kBottomField = {&TableCell::After, 0}, kLeftField = {&TableCell::Before, 3},
                    kRightField = {&TableCell::After, 3}, kTopField = {&TableCell::Before, 0};

// An edge attribute of a cell: the edge is cleared, then set from a word of
// that edge; any other word leaves it none.
void SetCellEdge(TableCell& cell, EdgeField field, KeywordEdge edge, std::span<const KeywordRule> words) {
  std::uint8_t& byte = cell.*field.Byte;
  byte = static_cast<std::uint8_t>(byte & ~(7u << field.Shift));
  KeywordRule rule;
  if (LookupKeywordRule(words, rule) && rule.Edge == edge)
    byte = static_cast<std::uint8_t>(byte | rule.Ruling << field.Shift);
}

// A span attribute: 0 (or negative) means 1; spans above 64 stay above it,
// for the grid to refuse.
std::uint8_t SpanCount(const char* text) {
  return static_cast<std::uint8_t>(std::max<std::uint32_t>(1, TableCount(text, 255)));
}

}  // namespace

bool ElementEnds() { return Tables->Element && Tables->Event == Tables->Element->StartEvent + 1; }

bool LookupKeywordRule(std::span<const KeywordRule> words, KeywordRule& rule) {
  std::uint8_t value;
  if (LookupTableKeyword(value) != kOk || value >= words.size()) return false;
  rule = words[value];
  return true;
}

std::uint32_t TableCount(const char* text, std::uint32_t limit) {
  const std::int32_t number = TableNumber(text);
  return number < 0 ? 0 : std::min(static_cast<std::uint32_t>(number), limit);
}

std::uint8_t TableColumnCount(const char* text) {
  const std::uint32_t columns = TableCount(text, kMaxTableColumns + 1);
  return columns <= kMaxTableColumns ? static_cast<std::uint8_t>(columns) : 0;
}

void BeginKeywordTable(std::uint8_t gridRulings) {
  Tables->Row = -1;
  Tables->Column = 0;
  Tables->RowOpen = 0;
  Tables->RowFlags = 0;
  // numcols alone gives the count: none of an earlier table's carries over.
  Tables->Columns = 0;
  Tables->GridRulings = gridRulings;
  Tables->BoxRuling = kRuleNone;
}

Status MeasureKeywordTableEnd() {
  const Status status = FinishTableRow();
  Tables->LastRow = Tables->Row;
  Tables->Defaults = nullptr;
  return status;
}

Status WriteKeywordTableStart(void (*fillWidths)()) {
  Tables->Row = -1;
  Tables->Column = 0;
  fillWidths();
  IgnoreStatus(WriteTableBegin());  // a failure stays in the table state for the engine
  return RewindTableScratchFile();
}

Status WriteKeywordTableEnd(void (*release)()) {
  if (const Status status = WriteRowCells(); status != kOk) return status;
  IgnoreStatus(WriteTableEnd());  // as above
  release();
  return kOk;
}

Status BeginKeywordRow() {
  if (const Status status = FinishTableRow(); status != kOk) return status;
  ++Tables->Row;
  Tables->RowFlags = kRowStartSeen;
  Tables->RowOpen = 1;
  return kOk;
}

Status EndKeywordRow() {
  Tables->RowFlags |= kRowEndSeen;
  return FinishTableRow();
}

Status WriteKeywordRow() {
  if (ElementEnds()) return WriteRowEnd();
  // The row's element gives its start.
  ++Tables->RowStartsSent;
  if (const Status status = WriteNextRow(); status != kOk) return status;
  return WriteRowCells();
}

Status MeasureKeywordCell(const KeywordCellRules& rules) {
  if (Tables->Column >= Tables->Columns) {
    // The row is full: the cell begins a row without row element.
    if (const Status status = AdvanceToColumn(0); status != kOk) return status;
    if (Tables->Column >= Tables->Columns) return kTableEventRefused;
  }
  TableCell cell = Tables->Defaults[Tables->Column];
  while (NextTableAttribute()) {
    if (!Tables->Attribute) continue;
    const std::uint8_t number = Tables->Attribute->Number;
    Tables->Cursor = Tables->AttributeValue;
    if (number == rules.ColumnSpan)
      cell.Span = SpanCount(Tables->AttributeValue);
    else if (number == rules.RowSpan)
      cell.RowsLeft = SpanCount(Tables->AttributeValue);
    else if (number == rules.Bottom)
      SetCellEdge(cell, kBottomField, KeywordEdge::Bottom, rules.Words);
    else if (number == rules.Left)
      SetCellEdge(cell, kLeftField, KeywordEdge::Left, rules.Words);
    else if (number == rules.Right)
      SetCellEdge(cell, kRightField, KeywordEdge::Right, rules.Words);
    else if (number == rules.Top)
      SetCellEdge(cell, kTopField, KeywordEdge::Top, rules.Words);
  }
  return PlaceTableCell(cell);
}

Status WriteKeywordCell() { return ElementEnds() ? EndCell() : BeginCell(); }

void ShareOutColumnWidths(std::uint16_t* widths, std::uint8_t columns) {
  std::uint32_t given = 0;
  std::uint32_t missing = 0;
  for (std::uint8_t c = 0; c < columns; ++c) {
    given += widths[c];
    if (widths[c] == 0) ++missing;
  }
  if (missing == 0) return;
  const std::uint16_t share =
      static_cast<std::uint16_t>(given <= kStandardTableWidth ? (kStandardTableWidth - given) / missing : 360);
  for (std::uint8_t c = 0; c < columns; ++c)
    if (widths[c] == 0) widths[c] = share;
}

}  // namespace sg2prs

/*
 * Builds a table model for the tests from three elements, t, r and c, whose handlers run on each
 * start and end, once in a measuring pass and again in a writing pass. In the measuring pass they
 * read attributes, allocate the default cells on the conversion heap and place cells in the
 * scratch file. In the writing pass they set column widths, rewind that file and write the rows.
 * The TestTable knobs let a test refuse one element's starts in one pass. TestModelScope installs
 * a model in a flag's slot with fresh knobs and puts the old model back when it ends.
 */
#include "tests/converter/tables/test_table_model.h"

#include <cstdlib>

#include "converter/session/conversion_heap.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_grid.h"
#include "converter/tables/table_models.h"
#include "converter/tables/table_services.h"
#include "converter/tables/table_state.h"
#include "converter/tables/table_writer.h"

namespace sg2prs::testing_tables {

TestTableKnobs TestTable;

namespace {

enum Attribute : std::uint8_t { kCols, kRows, kRule, kSpan };

constexpr TableAttribute kAttributes[] = {{"cols", kCols}, {"rows", kRows}, {"rule", kRule}, {"span", kSpan}};
constexpr TableKeyword kKeywords[] = {
    {"double", kRuleDouble}, {"none", kRuleNone}, {"single", kRuleSingle}, {"thick", kRuleThick}};

// 0: t start -> 1; 1: r start -> 2; 2: c start -> 3, r end -> 5 (an empty
// row); 3: c end -> 4; 4: c start -> 3, r end -> 5; 5: r start -> 2,
// t end -> 0.
constexpr TableTransition kTransitions[] = {{4, 1}, {2, 2}, {0, 3}, {3, 5}, {1, 4}, {0, 3}, {3, 5}, {2, 2}, {5, 0}};
// State s owns the {event, next state} pairs from kStateIndex[s] up to kStateIndex[s + 1] in
// kTransitions. For example, state 2 owns entries 2 and 3, and the seventh index closes state 5.
constexpr std::uint8_t kStateIndex[] = {0, 1, 2, 4, 5, 7, 9};

TableCell* DefaultCells = nullptr;
// TestModelScope resets only the counts of passes 1 and 2.
int Starts[3][3] = {};  // by element, by pass

bool Html() { return Tables->Model->HtmlRules; }

// The knob: refuses this start of `element` (0 t, 1 r, 2 c) when asked.
bool Refused(int element, const char* name) {
  // An end event has its low bit set and is never counted or refused.
  if (Tables->Event & 1) return false;
  const int seen = ++Starts[element][TableReading.Pass];
  // With RefuseFrom 2, the first start in that pass is accepted and every later one is refused.
  return TestTable.RefuseElement == name && TableReading.Pass == TestTable.RefusePass && seen >= TestTable.RefuseFrom;
}

void ReleaseBlock() {
  ConversionHeap->Free(DefaultCells);
  DefaultCells = nullptr;
  Tables->Defaults = nullptr;
}

Status TableHandler() {
  if (Refused(0, "t")) return kTableEventRefused;
  const bool start = !(Tables->Event & 1);
  if (TableReading.Pass == kMeasuringPass && start) {
    ++TestTable.TableStarts[1];
    Tables->Row = -1;
    Tables->Column = 0;
    Tables->RowOpen = 0;
    Tables->GridRulings = 9;
    Tables->BoxRuling = kRuleSingle;
    Tables->Columns = 0;
    if (const Status status = CreateTableScratchFile(); status != kOk) return status;
    while (NextTableAttribute())
      if (Tables->Attribute && Tables->Attribute->Number == kCols && !Html())
        Tables->Columns = static_cast<std::uint8_t>(TableNumber(Tables->AttributeValue));
    // A grid table needs 1 to kMaxTableColumns columns from cols. The HTML variant starts at 0
    // columns, which grow with its cells.
    if (!Html() && (Tables->Columns == 0 || Tables->Columns > kMaxTableColumns)) return kTableEventRefused;
    // A block left from an earlier table is freed before the new one is allocated.
    ReleaseBlock();
    if (!Html()) {
      if (!(DefaultCells = ConversionHeap->New<TableCell>(Tables->Columns))) return kOutOfMemory;
      for (std::uint8_t c = 0; c < Tables->Columns; ++c) DefaultCells[c] = {1, 1, 9, 9, 0};
      Tables->Defaults = DefaultCells;
    }
    return kOk;
  }
  if (TableReading.Pass == kMeasuringPass) {
    // At the table end the last row is recorded and the open row finished. Defaults is cleared,
    // but DefaultCells stays allocated until the writing pass ends.
    Tables->LastRow = Tables->Row;
    const Status status = FinishTableRow();
    Tables->Defaults = nullptr;
    return status;
  }
  if (start) {
    ++TestTable.TableStarts[2];
    Tables->Row = -1;
    Tables->Column = 0;
    for (std::uint8_t c = 0; c < Tables->Columns; ++c)
      Tables->Widths[c] = static_cast<std::uint16_t>(kStandardTableWidth / Tables->Columns);
    IgnoreStatus(WriteTableBegin());  // a failure stays in the table state for the engine
    // The rows recorded in the measuring pass are read back from the start.
    return RewindTableScratchFile();
  }
  const Status status = WriteRowCells();
  IgnoreStatus(WriteTableEnd());  // as above
  ReleaseBlock();
  return status;
}

Status RowHandler() {
  if (Refused(1, "r")) return kTableEventRefused;
  const bool start = !(Tables->Event & 1);
  if (TableReading.Pass == kMeasuringPass) {
    if (!start) {
      Tables->RowFlags |= kRowEndSeen;
      return FinishTableRow();
    }
    // A row start first finishes the row before it, then opens the next one.
    if (const Status status = FinishTableRow(); status != kOk) return status;
    ++Tables->Row;
    Tables->RowFlags |= kRowStartSeen;
    Tables->RowOpen = 1;
    return kOk;
  }
  if (!start) return WriteRowEnd();
  ++Tables->RowStartsSent;
  return WriteNextRow();
}

Status CellHandler() {
  if (Refused(2, "c")) return kTableEventRefused;
  const bool start = !(Tables->Event & 1);
  if (TableReading.Pass == kWritingPass) return start ? BeginCell() : EndCell();
  if (!start) return kOk;
  // A failure of the scratch file stays in the table state.
  if (!Html() && Tables->Column == Tables->Columns) IgnoreStatus(AdvanceToColumn(0));
  TableCell cell = Html() ? TableCell{1, 1, 0, 0, 0} : Tables->Defaults[Tables->Column];
  while (NextTableAttribute()) {
    if (!Tables->Attribute) continue;
    switch (Tables->Attribute->Number) {
      case kSpan: cell.Span = static_cast<std::uint8_t>(TableNumber(Tables->AttributeValue)); break;
      case kRows: cell.RowsLeft = static_cast<std::uint8_t>(TableNumber(Tables->AttributeValue)); break;
      case kRule: {
        std::uint8_t code = kRuleNone;
        Tables->Cursor = Tables->AttributeValue;
        IgnoreStatus(LookupTableKeyword(code));  // an unknown word leaves no rule
        // The rule code goes into both three-bit fields of Before and of After, so one word sets
        // all four edges.
        cell.Before = cell.After = static_cast<std::uint8_t>(code | code << 3);
        break;
      }
      default: break;
    }
  }
  // An HTML cell with rows of 0, or with a value that is not a number, spans one row.
  if (Html() && cell.RowsLeft == 0) cell.RowsLeft = 1;
  return PlaceTableCell(cell);
}

void CountFrame() { ++TestTable.FrameCalls; }
constexpr const char* kFrameElements[] = {"P"};

// Kept in name order. The second field is the start event, and the end event is one more.
constexpr TableModelElement kElements[] = {
    {"c", 0, CellHandler, 2},
    {"r", 2, RowHandler, 1},
    {"t", 4, TableHandler, 0},
};

}  // namespace

// The two models differ only in the flag that Html() reads.
const TableModel TestTableModel = {
    kElements, kTransitions, kStateIndex, kAttributes,    kKeywords, 1, 0, NoTableHook, NoTableHook, ReleaseBlock,
    4,         false,        CountFrame,  kFrameElements, nullptr,
};

const TableModel TestHtmlRecordsModel = {
    kElements, kTransitions, kStateIndex, kAttributes,    kKeywords, 1, 0, NoTableHook, NoTableHook, ReleaseBlock,
    4,         true,         CountFrame,  kFrameElements, nullptr,
};

TestModelScope::TestModelScope(const TableModel& model, std::uint16_t flag) : slot_(0), saved_(nullptr) {
  while (slot_ < kTableModelSlotCount && TableModelSlots[slot_].Flag != flag) ++slot_;
  if (slot_ == kTableModelSlotCount) std::abort();
  saved_ = TableModelSlots[slot_].Model;
  TableModelSlots[slot_].Model = &model;
  TestTable = TestTableKnobs{};
  // Fresh knobs and cleared start counts keep one test's refusals from reaching the next.
  for (auto& counts : Starts) counts[1] = counts[2] = 0;
}

TestModelScope::~TestModelScope() {
  TableModelSlots[slot_].Model = saved_;
  // When the model leaves, the block is forgotten here, not freed.
  DefaultCells = nullptr;
}

}  // namespace sg2prs::testing_tables

// The sw table model (swtable, swrow, swcell): the table gives its column
// widths as one list, each row sets the default edges of its cells, and the
// first row also decides the table's box and grid rules.
#include "converter/tables/sw_model.h"

#include <algorithm>
#include <iterator>

#include "converter/session/conversion_heap.h"
#include "converter/tables/keyword_model.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_models.h"
#include "converter/tables/table_services.h"

namespace sg2prs {

// What the sw model keeps from the table start of the measuring pass to the
// table end of the writing pass (the table engine's ActiveSwBlock).
struct SwBlock {
  TableCell* DefaultCells;  // one per column: the model's Defaults, set by each row
};

namespace {

Status SwCellHandler();
Status SwRowHandler();
Status SwTableHandler();

// Events: swcell 0/1, swrow 2/3, swtable 4/5.
enum : std::uint8_t { kCellStart = 0, kRowStart = 2, kTableStart = 4 };

constexpr TableModelElement kElements[] = {
    {"swcell", kCellStart, SwCellHandler, 2},
    {"swrow", kRowStart, SwRowHandler, 1},
    {"swtable", kTableStart, SwTableHandler, 0},
};

// numtab and prec are known names that no handler reads.
enum : std::uint8_t {
  kBbord,
  kCspan,
  kCwidth,
  kHeaders,
  kLbord,
  kNumcols,
  kNumtab,
  kPrec,
  kRbord,
  kRspan,
  kTbord,
};
constexpr TableAttribute kAttributes[] = {
    {"bbord", kBbord}, {"cspan", kCspan},     {"cwidth", kCwidth}, {"headers", kHeaders},
    {"lbord", kLbord}, {"numcols", kNumcols}, {"numtab", kNumtab}, {"prec", kPrec},
    {"rbord", kRbord}, {"rspan", kRspan},     {"tbord", kTbord},
};

// The last letter of a word names its edge, the rest its style: da and dot
// single, s single, d double, e and t thick, n none.
constexpr TableKeyword kKeywords[] = {
    {"dab", 0},  {"dal", 1},  {"dar", 2},  {"dat", 3}, {"db", 4},  {"dl", 5},  {"dotb", 6},
    {"dotl", 7}, {"dotr", 8}, {"dott", 9}, {"dr", 10}, {"dt", 11}, {"eb", 12}, {"el", 13},
    {"er", 14},  {"et", 15},  {"nb", 16},  {"nl", 17}, {"nr", 18}, {"nt", 19}, {"sb", 20},
    {"sl", 21},  {"sr", 22},  {"st", 23},  {"tb", 24}, {"tl", 25}, {"tr", 26}, {"tt", 27},
};

// The rule of each keyword, by its value.
using E = KeywordEdge;
constexpr KeywordRule kWordRules[] = {
    {E::Bottom, kRuleSingle}, {E::Left, kRuleSingle}, {E::Right, kRuleSingle},  {E::Top, kRuleSingle},
    {E::Bottom, kRuleDouble}, {E::Left, kRuleDouble}, {E::Bottom, kRuleSingle}, {E::Left, kRuleSingle},
    {E::Right, kRuleSingle},  {E::Top, kRuleSingle},  {E::Right, kRuleDouble},  {E::Top, kRuleDouble},
    {E::Bottom, kRuleThick},  {E::Left, kRuleThick},  {E::Right, kRuleThick},   {E::Top, kRuleThick},
    {E::Bottom, kRuleNone},   {E::Left, kRuleNone},   {E::Right, kRuleNone},    {E::Top, kRuleNone},
    {E::Bottom, kRuleSingle}, {E::Left, kRuleSingle}, {E::Right, kRuleSingle},  {E::Top, kRuleSingle},
    {E::Bottom, kRuleThick},  {E::Left, kRuleThick},  {E::Right, kRuleThick},   {E::Top, kRuleThick},
};
static_assert(std::size(kWordRules) == std::size(kKeywords));

constexpr KeywordCellRules kCellRules = {kBbord, kLbord, kRbord, kTbord, kCspan, kRspan, kWordRules};

// States: 0 outside, 1 after the table start, 2 in a row before its first
// cell, 3 in a cell, 4 after a cell, 5 after a row.
constexpr TableTransition kTransitions[] = {
    {kTableStart, 1},                           // 0
    {kRowStart, 2},                             // 1
    {kCellStart, 3},                            // 2
    {kCellStart + 1, 4},                        // 3
    {kCellStart, 3},     {kRowStart + 1, 5},    // 4
    {kRowStart, 2},      {kTableStart + 1, 0},  // 5
};
constexpr std::uint8_t kStateIndex[] = {0, 1, 2, 3, 4, 6, 8};

bool IsDigitOrStop(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// cwidth: lengths separated by anything that is neither a digit nor a full
// stop. A length too large for a width leaves its column to the shared rest.
void ReadWidthList(const char* value) {
  for (std::uint8_t column = 0; column < kMaxTableColumns; ++column) {
    while (*value && !IsDigitOrStop(*value)) ++value;
    if (!*value) return;
    ParseLength(value, Tables->Widths[column]);
    while (IsDigitOrStop(*value)) ++value;
  }
}

Status MeasureTableStart() {
  BeginKeywordTable(0);  // the first row decides the grid
  TableEngine.ActiveSwBlock = ConversionHeap->New<SwBlock>();
  if (!TableEngine.ActiveSwBlock) return kOutOfMemory;
  if (const Status status = CreateTableScratchFile(); status != kOk) return status;

  while (NextTableAttribute()) {
    if (!Tables->Attribute) continue;
    switch (Tables->Attribute->Number) {
      case kCwidth: ReadWidthList(Tables->AttributeValue); break;
      case kHeaders: Tables->HeaderRows = static_cast<std::int32_t>(TableCount(Tables->AttributeValue, 255)); break;
      case kNumcols: Tables->Columns = TableColumnCount(Tables->AttributeValue); break;
    }
  }
  if (Tables->Columns == 0) return kTableEventRefused;

  TableEngine.ActiveSwBlock->DefaultCells = ConversionHeap->New<TableCell>(Tables->Columns);
  if (!TableEngine.ActiveSwBlock->DefaultCells) return kOutOfMemory;
  // Every row start sets both edge bytes of these.
  std::fill_n(TableEngine.ActiveSwBlock->DefaultCells, Tables->Columns, TableCell{1, 1, 0, 0x38, 0});
  Tables->Defaults = TableEngine.ActiveSwBlock->DefaultCells;
  return kOk;
}

bool Measuring() { return Tables->Defaults && TableEngine.ActiveSwBlock && TableEngine.ActiveSwBlock->DefaultCells; }

Status SwTableHandler() {
  if (TableReading.Pass == kMeasuringPass) {
    if (!ElementEnds()) return MeasureTableStart();
    return Measuring() ? MeasureKeywordTableEnd() : kTableEventRefused;
  }
  if (!TableEngine.ActiveSwBlock || !TableEngine.ActiveSwBlock->DefaultCells) return kTableEventRefused;
  return ElementEnds() ? WriteKeywordTableEnd(SwTableEnd) : WriteKeywordTableStart(FillDefaultColumnWidths);
}

// Codes of a row's edges: top and left in Before, bottom and right in After.
constexpr std::uint8_t Low(std::uint8_t byte) { return byte & 7; }
constexpr std::uint8_t High(std::uint8_t byte) { return (byte >> 3) & 7; }

// The first row's edges decide the table: the box takes the ruling of at
// least two of its four sides (single before double before thick), the grid
// the right (else left) and bottom (else top) codes.
void DecideTableRules(std::uint8_t before, std::uint8_t after) {
  const std::uint8_t sides[] = {Low(before), Low(after), High(before), High(after)};
  for (const std::uint8_t ruling : {kRuleSingle, kRuleDouble, kRuleThick}) {
    if (std::count(std::begin(sides), std::end(sides), ruling) >= 2) {
      Tables->BoxRuling = ruling;
      break;
    }
  }
  const std::uint8_t vertical = High(after) ? High(after) : High(before);
  const std::uint8_t horizontal = Low(after) ? Low(after) : Low(before);
  Tables->GridRulings = static_cast<std::uint8_t>(vertical << 3 | horizontal);
}

// A row's edge attribute: bottom and right add to the row's none; top and
// left replace its single, unless the word is no keyword.
void SetRowEdge(std::uint8_t& byte, std::uint8_t shift, KeywordEdge edge) {
  KeywordRule rule;
  if (!LookupKeywordRule(kWordRules, rule)) return;
  byte = static_cast<std::uint8_t>(byte & ~(7u << shift));
  if (rule.Edge == edge) byte = static_cast<std::uint8_t>(byte | rule.Ruling << shift);
}

Status SwRowHandler() {
  if (TableReading.Pass == kWritingPass) return WriteKeywordRow();
  if (!Measuring()) return kTableEventRefused;
  if (ElementEnds()) return EndKeywordRow();
  if (const Status status = BeginKeywordRow(); status != kOk) return status;
  std::uint8_t after = 0;                                // bottom and right: none
  std::uint8_t before = kRuleSingle << 3 | kRuleSingle;  // top and left: single
  while (NextTableAttribute()) {
    if (!Tables->Attribute) continue;
    Tables->Cursor = Tables->AttributeValue;
    switch (Tables->Attribute->Number) {
      case kBbord: SetRowEdge(after, 0, KeywordEdge::Bottom); break;
      case kRbord: SetRowEdge(after, 3, KeywordEdge::Right); break;
      case kTbord: SetRowEdge(before, 0, KeywordEdge::Top); break;
      case kLbord: SetRowEdge(before, 3, KeywordEdge::Left); break;
    }
  }
  for (std::uint8_t c = 0; c < Tables->Columns; ++c) {
    Tables->Defaults[c].Before = before;
    Tables->Defaults[c].After = after;
  }
  if (Tables->Row == 0) DecideTableRules(before, after);
  return kOk;
}

Status SwCellHandler() {
  if (TableReading.Pass == kWritingPass) return WriteKeywordCell();
  if (ElementEnds()) return kOk;
  if (!Measuring()) return kTableEventRefused;
  return MeasureKeywordCell(kCellRules);
}

}  // namespace

const TableModel SwTableModel = {
    .Elements = kElements,
    .Transitions = kTransitions,
    .StateIndex = kStateIndex,
    .Attributes = kAttributes,
    .Keywords = kKeywords,
    .RowElement = 1,
    .CellElement = 0,
    .RowWrittenHook = NoTableHook,
    .RowReadHook = NoTableHook,
    .TableEndHook = SwTableEnd,
    .TableEvent = kTableStart,
    .HtmlRules = false,
    .TableFrameHook = nullptr,
    .FrameElements = {},
    .ScanStartHook = nullptr,
};

void FillDefaultColumnWidths() { ShareOutColumnWidths(Tables->Widths, std::min(Tables->Columns, kMaxTableColumns)); }

void SwTableEnd() {
  if (SwBlock* block = TableEngine.ActiveSwBlock) {
    ConversionHeap->Free(block->DefaultCells);
    ConversionHeap->Free(block);
    TableEngine.ActiveSwBlock = nullptr;
  }
  Tables->Defaults = nullptr;
}

}  // namespace sg2prs

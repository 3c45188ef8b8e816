// The grid table model: a table gives its columns, default rules and frame;
// one colinf per column gives that column's width; rows hold cells, each of
// which may override its four edges; rows may be heading rows.
#include "converter/tables/grid_model.h"

#include <algorithm>
#include <iterator>

#include "converter/io/char_classes.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/session/conversion_heap.h"
#include "converter/tables/keyword_model.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_models.h"
#include "converter/tables/table_services.h"

namespace sg2prs {

// What the grid model keeps from the table start of the measuring pass to
// the table end of the writing pass (the table engine's ActiveGridBlock).
struct GridBlock {
  TableCell* DefaultCells;   // one per column: the model's Defaults
  std::uint16_t* ColWidths;  // one per column, 0 = not given
  std::uint8_t ColinfCount;  // colinfs read, at most Columns
};

namespace {

Status GridCellHandler();
Status GridColinfHandler();
Status GridRowHandler();
Status GridTableHandler();

// Events: cell 0/1, colinf 2/3, row 4/5, table 6/7.
enum : std::uint8_t { kCellStart = 0, kColinfStart = 2, kRowStart = 4, kTableStart = 6 };

constexpr TableModelElement kElements[] = {
    {"cell", kCellStart, GridCellHandler, 3},
    {"colinf", kColinfStart, GridColinfHandler, 2},
    {"row", kRowStart, GridRowHandler, 1},
    {"table", kTableStart, GridTableHandler, 0},
};

enum : std::uint8_t {
  kBbord,
  kCspan,
  kCwidth,
  kDefbord,
  kFrame,
  kHeader,
  kLbord,
  kNumcols,
  kRbord,
  kRspan,
  kTbord,
};
constexpr TableAttribute kAttributes[] = {
    {"bbord", kBbord}, {"cspan", kCspan},   {"cwidth", kCwidth}, {"defbord", kDefbord},
    {"frame", kFrame}, {"header", kHeader}, {"lbord", kLbord},   {"numcols", kNumcols},
    {"rbord", kRbord}, {"rspan", kRspan},   {"tbord", kTbord},
};

// The first letter of a word names its edge (bottom, frame, left, right,
// top), the rest its style; plain styles name no edge.
constexpr TableKeyword kKeywords[] = {
    {"bdashed", 0},   {"bdotted", 1},  {"bdouble", 2},   {"bexthick", 3},  {"bnone", 4},    {"bsingle", 5},
    {"bthick", 6},    {"dashed", 7},   {"dotted", 8},    {"double", 9},    {"exthick", 10}, {"fdashed", 11},
    {"fdotted", 12},  {"fdouble", 13}, {"fexthick", 14}, {"fnone", 15},    {"fsingle", 16}, {"fthick", 17},
    {"ldashed", 18},  {"ldotted", 19}, {"ldouble", 20},  {"lexthick", 21}, {"lnone", 22},   {"lsingle", 23},
    {"lthick", 24},   {"no", 25},      {"none", 26},     {"rdashed", 27},  {"rdotted", 28}, {"rdouble", 29},
    {"rexthick", 30}, {"rnone", 31},   {"rsingle", 32},  {"rthick", 33},   {"single", 34},  {"tdashed", 35},
    {"tdotted", 36},  {"tdouble", 37}, {"texthick", 38}, {"thick", 39},    {"tnone", 40},   {"tsingle", 41},
    {"tthick", 42},   {"yes", 43},
};
constexpr std::uint8_t kYes = 43;

// The rule of each keyword, by its value.
using E = KeywordEdge;
constexpr KeywordRule kWordRules[] = {
    {E::Bottom, kRuleSingle}, {E::Bottom, kRuleSingle}, {E::Bottom, kRuleDouble}, {E::Bottom, kRuleThick},
    {E::Bottom, kRuleNone},   {E::Bottom, kRuleSingle}, {E::Bottom, kRuleThick},  {E::None, kRuleSingle},
    {E::None, kRuleSingle},   {E::None, kRuleDouble},   {E::None, kRuleThick},    {E::Frame, kRuleSingle},
    {E::Frame, kRuleSingle},  {E::Frame, kRuleDouble},  {E::Frame, kRuleThick},   {E::Frame, kRuleNone},
    {E::Frame, kRuleSingle},  {E::Frame, kRuleThick},   {E::Left, kRuleSingle},   {E::Left, kRuleSingle},
    {E::Left, kRuleDouble},   {E::Left, kRuleThick},    {E::Left, kRuleNone},     {E::Left, kRuleSingle},
    {E::Left, kRuleThick},    {E::None, kRuleNone},     {E::None, kRuleNone},     {E::Right, kRuleSingle},
    {E::Right, kRuleSingle},  {E::Right, kRuleDouble},  {E::Right, kRuleThick},   {E::Right, kRuleNone},
    {E::Right, kRuleSingle},  {E::Right, kRuleThick},   {E::None, kRuleSingle},   {E::Top, kRuleSingle},
    {E::Top, kRuleSingle},    {E::Top, kRuleDouble},    {E::Top, kRuleThick},     {E::None, kRuleThick},
    {E::Top, kRuleNone},      {E::Top, kRuleSingle},    {E::Top, kRuleThick},     {E::None, kRuleNone},
};
static_assert(std::size(kWordRules) == std::size(kKeywords));

constexpr KeywordCellRules kCellRules = {kBbord, kLbord, kRbord, kTbord, kCspan, kRspan, kWordRules};

// States: 0 outside, 1 after the table start, 2 in a colinf, 3 after one,
// 4 in a row before its first cell, 5 in a cell, 6 after a cell, 7 after a row.
constexpr TableTransition kTransitions[] = {
    {kTableStart, 1},                             // 0
    {kColinfStart, 2},     {kRowStart, 4},        // 1
    {kColinfStart + 1, 3},                        // 2
    {kColinfStart, 2},     {kRowStart, 4},        // 3
    {kCellStart, 5},                              // 4
    {kCellStart + 1, 6},                          // 5
    {kCellStart, 5},       {kRowStart + 1, 7},    // 6
    {kRowStart, 4},        {kTableStart + 1, 0},  // 7
};
constexpr std::uint8_t kStateIndex[] = {0, 1, 3, 4, 6, 7, 8, 10, 12};

// Grid rules of one ruling, horizontal and vertical.
constexpr std::uint8_t BothWays(std::uint8_t ruling) { return static_cast<std::uint8_t>(ruling | ruling << 3); }

Status MeasureTableStart() {
  BeginKeywordTable(BothWays(kRuleSingle));
  TableEngine.ActiveGridBlock = ConversionHeap->New<GridBlock>();
  if (!TableEngine.ActiveGridBlock) return kOutOfMemory;
  if (const Status status = CreateTableScratchFile(); status != kOk) return status;

  while (NextTableAttribute()) {
    if (!Tables->Attribute) continue;
    Tables->Cursor = Tables->AttributeValue;
    KeywordRule rule;
    switch (Tables->Attribute->Number) {
      case kDefbord:
        // Only a plain style changes the single default; none keeps it.
        if (LookupKeywordRule(kWordRules, rule) && rule.Edge == KeywordEdge::None && rule.Ruling != kRuleNone)
          Tables->GridRulings = BothWays(rule.Ruling);
        break;
      case kFrame:
        if (!LookupKeywordRule(kWordRules, rule))
          Tables->BoxRuling = kRuleNone;
        else if (rule.Edge == KeywordEdge::Frame)
          Tables->BoxRuling = rule.Ruling;
        break;
      case kNumcols: Tables->Columns = TableColumnCount(Tables->AttributeValue); break;
    }
  }
  if (Tables->Columns == 0) return kTableEventRefused;

  TableEngine.ActiveGridBlock->DefaultCells = ConversionHeap->New<TableCell>(Tables->Columns);
  TableEngine.ActiveGridBlock->ColWidths = ConversionHeap->New<std::uint16_t>(Tables->Columns);
  if (!TableEngine.ActiveGridBlock->DefaultCells || !TableEngine.ActiveGridBlock->ColWidths) return kOutOfMemory;
  const TableCell cell = {1, 1, Tables->GridRulings, Tables->GridRulings, 0};
  std::fill_n(TableEngine.ActiveGridBlock->DefaultCells, Tables->Columns, cell);
  Tables->Defaults = TableEngine.ActiveGridBlock->DefaultCells;
  return kOk;
}

// The measuring pass goes on only while the model's blocks exist.
bool Measuring() { return Tables->Defaults && TableEngine.ActiveGridBlock && TableEngine.ActiveGridBlock->ColWidths; }

Status GridTableHandler() {
  if (TableReading.Pass == kMeasuringPass) {
    if (!ElementEnds()) return MeasureTableStart();
    return Measuring() ? MeasureKeywordTableEnd() : kTableEventRefused;
  }
  if (!TableEngine.ActiveGridBlock || !TableEngine.ActiveGridBlock->ColWidths) return kTableEventRefused;
  return ElementEnds() ? WriteKeywordTableEnd(GridTableEnd) : WriteKeywordTableStart(FillDefaultColumnWidthsB);
}

// The blanks before a colinf's width: CR, LF, space and the separators of
// the document's character classes.
bool IsWidthBlank(unsigned char c) {
  return c == '\r' || c == '\n' || c == ' ' || (Lgc && (Lgc->CharClasses[c] & kSeparatorChar));
}

Status GridColinfHandler() {
  if (TableReading.Pass != kMeasuringPass || ElementEnds()) return kOk;
  if (!Measuring()) return kTableEventRefused;
  GridBlock& block = *TableEngine.ActiveGridBlock;
  if (block.ColinfCount >= Tables->Columns) return kOk;  // no column left to give a width
  while (NextTableAttribute()) {
    if (!Tables->Attribute || Tables->Attribute->Number != kCwidth) continue;
    const char* value = Tables->AttributeValue;
    while (IsWidthBlank(static_cast<unsigned char>(*value))) ++value;
    ParseLength(value, block.ColWidths[block.ColinfCount]);  // too large: not given
  }
  ++block.ColinfCount;
  return kOk;
}

Status GridRowHandler() {
  if (TableReading.Pass == kWritingPass) return WriteKeywordRow();
  if (!Measuring()) return kTableEventRefused;
  if (ElementEnds()) return EndKeywordRow();
  if (const Status status = BeginKeywordRow(); status != kOk) return status;
  while (NextTableAttribute()) {
    if (!Tables->Attribute || Tables->Attribute->Number != kHeader) continue;
    Tables->Cursor = Tables->AttributeValue;
    std::uint8_t word;
    if (LookupTableKeyword(word) == kOk && word == kYes) ++Tables->HeaderRows;
  }
  return kOk;
}

Status GridCellHandler() {
  if (TableReading.Pass == kWritingPass) return WriteKeywordCell();
  if (ElementEnds()) return kOk;
  if (!Measuring()) return kTableEventRefused;
  return MeasureKeywordCell(kCellRules);
}

}  // namespace

const TableModel GridTableModel = {
    .Elements = kElements,
    .Transitions = kTransitions,
    .StateIndex = kStateIndex,
    .Attributes = kAttributes,
    .Keywords = kKeywords,
    .RowElement = 2,
    .CellElement = 0,
    .RowWrittenHook = NoTableHook,
    .RowReadHook = NoTableHook,
    .TableEndHook = GridTableEnd,
    .TableEvent = kTableStart,
    .HtmlRules = false,
    .TableFrameHook = nullptr,
    .FrameElements = {},
    .ScanStartHook = nullptr,
};

void FillDefaultColumnWidthsB() {
  const std::uint8_t columns = std::min(Tables->Columns, kMaxTableColumns);
  std::copy_n(TableEngine.ActiveGridBlock->ColWidths, columns, Tables->Widths);
  ShareOutColumnWidths(Tables->Widths, columns);
}

void GridTableEnd() {
  if (GridBlock* block = TableEngine.ActiveGridBlock) {
    ConversionHeap->Free(block->DefaultCells);
    ConversionHeap->Free(block->ColWidths);
    ConversionHeap->Free(block);
    TableEngine.ActiveGridBlock = nullptr;
  }
  Tables->Defaults = nullptr;
}

}  // namespace sg2prs

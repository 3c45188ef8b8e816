// The CALS model's tables: its elements, the order in which they may come,
// the attributes its handlers read and the frame keywords.
#include "converter/tables/cals/cals_model.h"

#include <cstdint>

#include "converter/tables/cals/cals_attributes.h"
#include "converter/tables/table_models.h"

namespace sg2prs {

namespace {

// Start events; each element's end event is one more.
enum : std::uint8_t {
  kColspec = 0,
  kEntry = 2,
  kRow = 4,
  kSpanspec = 6,
  kTbody = 8,
  kTfoot = 10,
  kTgroup = 12,
  kThead = 14,
};
constexpr std::uint8_t End(std::uint8_t start) { return start + 1; }

constexpr TableModelElement kElements[] = {
    {"colspec", kColspec, CalsColspecHandler, 7},
    {"entry", kEntry, CalsEntryHandler, 8},
    {"row", kRow, CalsRowHandler, 5},
    {"spanspec", kSpanspec, CalsSpanspecHandler, 6},
    {"tbody", kTbody, CalsBodyHandler, 1},
    {"tfoot", kTfoot, CalsFootHandler, 2},
    {"tgroup", kTgroup, CalsGroupHandler, 0},
    {"thead", kThead, CalsHeadHandler, 4},
};
constexpr std::int32_t kRowIndex = 2;
constexpr std::int32_t kEntryIndex = 1;

// A tgroup holds colspecs, spanspecs, an optional thead and tfoot, and
// tbody, and may end with a tfoot; thead and tfoot may begin with colspecs;
// rows hold entries. The pairs of each state, state by state.
constexpr TableTransition kTransitions[] = {
    /*  0 */ {kTgroup, 1},
    /*  1 */ {kColspec, 2},       {kSpanspec, 3},    {kThead, 5},  {kTfoot, 11}, {kTbody, 17},
    /*  2 */ {End(kColspec), 1},
    /*  3 */ {End(kSpanspec), 4},
    /*  4 */ {kSpanspec, 3},      {kThead, 5},       {kTfoot, 11}, {kTbody, 17},
    /*  5 */ {kColspec, 6},       {kRow, 7},
    /*  6 */ {End(kColspec), 5},
    /*  7 */ {kEntry, 8},         {End(kRow), 9},
    /*  8 */ {End(kEntry), 7},
    /*  9 */ {kRow, 7},           {End(kThead), 10},
    /* 10 */ {kTfoot, 11},        {kTbody, 17},
    /* 11 */ {kColspec, 12},      {kRow, 13},
    /* 12 */ {End(kColspec), 11},
    /* 13 */ {kEntry, 14},        {End(kRow), 15},
    /* 14 */ {End(kEntry), 13},
    /* 15 */ {kRow, 13},          {End(kTfoot), 16},
    /* 16 */ {kTbody, 17},
    /* 17 */ {kRow, 18},
    /* 18 */ {kEntry, 19},        {End(kRow), 20},
    /* 19 */ {End(kEntry), 18},
    /* 20 */ {kRow, 18},          {End(kTbody), 21},
    /* 21 */ {kTfoot, 22},        {End(kTgroup), 0},
    /* 22 */ {kColspec, 23},      {kRow, 24},
    /* 23 */ {End(kColspec), 22},
    /* 24 */ {kEntry, 25},        {End(kRow), 26},
    /* 25 */ {End(kEntry), 24},
    /* 26 */ {kRow, 24},          {End(kTfoot), 27},
    /* 27 */ {End(kTgroup), 0},
};
// Where each state's pairs begin, and the end of the last.
constexpr std::uint8_t kStateIndex[] = {0,  1,  6,  7,  8,  12, 14, 15, 17, 18, 20, 22, 24, 25, 27,
                                        28, 30, 31, 32, 34, 35, 37, 39, 41, 42, 44, 45, 47, 48};
static_assert(kStateIndex[std::size(kStateIndex) - 1] == std::size(kTransitions));

constexpr TableAttribute kAttributes[] = {
    {"colname", kCalsColname},   {"colnum", kCalsColnum}, {"cols", kCalsCols},         {"colsep", kCalsColsep},
    {"colwidth", kCalsColwidth}, {"frame", kCalsFrame},   {"morerows", kCalsMorerows}, {"nameend", kCalsNameend},
    {"namest", kCalsNamest},     {"rowsep", kCalsRowsep}, {"spanname", kCalsSpanname},
};

// The elements whose frame, colsep and rowsep the tgroups inside take.
constexpr const char* kFrameElements[] = {"informaltable", "table"};

// The frame words, in the order of the frame rules.
constexpr TableKeyword kKeywords[] = {
    {"all", 0}, {"bottom", 1}, {"none", 2}, {"sides", 3}, {"top", 4}, {"topbot", 5},
};

}  // namespace

const TableModel CalsTableModel = {
    .Elements = kElements,
    .Transitions = kTransitions,
    .StateIndex = kStateIndex,
    .Attributes = kAttributes,
    .Keywords = kKeywords,
    .RowElement = kRowIndex,
    .CellElement = kEntryIndex,
    .RowWrittenHook = CalsRowWritten,
    .RowReadHook = CalsRowRead,
    .TableEndHook = CalsTableEnd,
    .TableEvent = kTgroup,
    .HtmlRules = false,
    .TableFrameHook = HandleCalsFrame,
    .FrameElements = kFrameElements,
    .ScanStartHook = ResetCalsModel,
};

}  // namespace sg2prs

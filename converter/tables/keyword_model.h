// What the grid and sw table models share. Both describe every rule of a
// table by keywords on its elements, both have a table, a row and a cell
// element, and their cells are read by the same steps with each model's own
// attribute numbers and words.
#pragma once

#include <cstdint>
#include <span>

#include "converter/session/status.h"
#include "converter/tables/table_state.h"

namespace sg2prs {

// The edge a keyword names, and the ruling code it gives. Words without an
// edge are plain styles (or, in the grid model, yes and no).
enum class KeywordEdge : std::uint8_t { None, Bottom, Frame, Left, Right, Top };
struct KeywordRule {
  KeywordEdge Edge;
  std::uint8_t Ruling;  // kRuleNone, kRuleSingle, kRuleDouble or kRuleThick
};

// How a model's cell element is read: its attribute numbers and, indexed by
// keyword value, the rule of each word.
struct KeywordCellRules {
  std::uint8_t Bottom, Left, Right, Top;  // attribute numbers of the four edges
  std::uint8_t ColumnSpan, RowSpan;
  std::span<const KeywordRule> Words;
};

// Whether the element being handled ends (else it starts).
bool ElementEnds();

// The word at Cursor: its rule, or false when the word is not a keyword.
bool LookupKeywordRule(std::span<const KeywordRule> words, KeywordRule& rule);
// A number of an attribute value, negatives as 0, capped at `limit`.
std::uint32_t TableCount(const char* text, std::uint32_t limit);
// numcols: 0 for a count no table may have.
std::uint8_t TableColumnCount(const char* text);

// The table start of the measuring pass, before the attributes: no row yet,
// no columns, the model's default grid rules and no box.
void BeginKeywordTable(std::uint8_t gridRulings);
// The table end of the measuring pass: the last row is written.
Status MeasureKeywordTableEnd();
// The table start and end of the writing pass: the widths completed by
// `fillWidths`, the head, the rows; at the end `release` frees the blocks.
Status WriteKeywordTableStart(void (*fillWidths)());
Status WriteKeywordTableEnd(void (*release)());

// A row start or end of the measuring pass, apart from its attributes.
Status BeginKeywordRow();
Status EndKeywordRow();
// A row start or end of the writing pass.
Status WriteKeywordRow();

// The cell start of the measuring pass: a full row starts a row without row
// element, the column's default cell is the template, the tag's attributes
// set its spans and edges, and the cell is placed.
Status MeasureKeywordCell(const KeywordCellRules& rules);
// A cell start or end of the writing pass.
Status WriteKeywordCell();

// Gives each of the table's columns without width an equal share of what
// the given widths leave of the standard table width, or 360 each when they
// exceed it.
void ShareOutColumnWidths(std::uint16_t* widths, std::uint8_t columns);

}  // namespace sg2prs

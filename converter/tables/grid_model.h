// The grid table model (table, colinf, row, cell), and what the sw model
// shares with it: both describe every rule by a keyword on an element, and
// their cells are read by the same steps with their own attribute numbers and
// words.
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

// The cell start of the measuring pass: a full row starts a row without row
// element, the column's default cell is the template, the tag's attributes
// set its spans and edges, and the cell is placed.
Status MeasureKeywordCell(const KeywordCellRules& rules);

// The word at Cursor: its rule, or false when the word is not a keyword.
bool LookupKeywordRule(std::span<const KeywordRule> words, KeywordRule& rule);

// A number of an attribute value, negatives as 0, capped at `limit`.
std::uint32_t TableCount(const char* text, std::uint32_t limit);

// Gives each of the table's columns without width an equal share of what
// the given widths leave of the standard table width, or 360 each when they
// exceed it.
void ShareOutColumnWidths(std::uint16_t* widths, std::uint8_t columns);

// The grid model's end hook and width filler: Widths from the colinfs.
void GridTableEnd();
void FillDefaultColumnWidthsB();

}  // namespace sg2prs

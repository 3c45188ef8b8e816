// What the table models' handlers call to read their elements: the match of
// the element being handled, the state machine, the tag's attributes, the
// keywords and numbers in attribute values, and lengths.
#pragma once

#include <cstdint>
#include <string_view>

#include "converter/session/status.h"

namespace sg2prs {

struct TableModelElement;

// Orders names as the models' tables are sorted: byte by byte after the
// converter's case fold. Negative, 0 or positive.
int CompareTableNames(std::string_view a, std::string_view b);

// The active model's element of that name, as MatchTableElement finds it,
// with none of a match's effects; null when none (or no model).
const TableModelElement* FindTableModelElement(std::string_view name);

// Finds ElementName in the active model's elements: sets Element and Event
// (the element's start event, plus 1 for an end; kNoTableEvent when it is no
// model element). A set Abandoned makes this one match fail and is cleared.
void MatchTableElement(bool end);
// The matches of LGC elements are kept, so that each element's name is
// written and looked up once per instance scan: true, with Element and Event
// set as MatchTableElement sets them for the element's name, when the match
// of `element` is kept, or when no name is needed (an abandoned table's
// start, no model); false otherwise.
bool MatchKeptTableElement(std::uint16_t element, bool end);
// Keeps the match that MatchTableElement has just found for the name of
// `element`.
void KeepTableMatch(std::uint16_t element);

// Takes the transition of Event from State: 0, or 41 with State unchanged.
Status StepTableStateMachine();

// The next name and value of the current tag's list: AttributeValue,
// ValueLength and Attribute (the model's entry of that name, null when the
// model does not know it). False at the end of the list.
bool NextTableAttribute();

// The next word at Cursor in the model's keyword table: 0 with its value,
// or 40 when the word is not there (handlers then take their default).
Status LookupTableKeyword(std::uint8_t& value);

// A number as the models read attribute values: blanks, an optional sign,
// digits; anything else ends it (no digits: 0). Saturates to 32 bits.
std::int32_t TableNumber(const char* text);

// A length with its unit (in, cm, pt, w for 1/1200 inch, " for inches; no
// or an unknown unit means inches) in 1/1200 inch: false when it does not
// fit in 16 bits, leaving `length` alone.
bool ParseLength(const char* text, std::uint16_t& length);

// Shares what `tableWidth` (capped at the standard width) leaves over the
// given widths among the columns without one, at least 300 each.
void DistributeColumnWidths(std::uint16_t tableWidth);

}  // namespace sg2prs

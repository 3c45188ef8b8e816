// The shape of a table model: which elements make up a table, the order in
// which their starts and ends may come (a small state machine over table
// events), the attribute names and keywords their handlers understand, and
// three hooks. Every model is static data of the converter; the active one
// is installed when an instance scan begins.
#pragma once

#include <cstdint>
#include <span>

#include "converter/session/status.h"

namespace sg2prs {

// A model element's handler: runs for its element's start and end (the
// TableState says which and in which pass) and returns a status.
using TableHandler = Status (*)();
// A hook of the model: takes and returns nothing.
using TableHook = void (*)();

// One element type of a model. Tables of these are sorted by name without
// regard to case; lookups stop at the first greater name.
struct TableModelElement {
  const char* Name;         // at most 8 characters
  std::uint8_t StartEvent;  // the end event is StartEvent + 1
  TableHandler Handler;
  std::uint16_t Level;  // 0 to 15: its bit in OpenLevels
};

// An attribute name a model's handlers switch on. Sorted as the elements.
struct TableAttribute {
  const char* Name;
  std::uint8_t Number;
};

// A keyword of an attribute value. Sorted as the elements.
struct TableKeyword {
  const char* Word;
  std::uint32_t Value;
};

// A pair of the state machine: on `Event`, go to `Next`.
struct TableTransition {
  std::uint8_t Event;
  std::uint8_t Next;
};

struct TableModel {
  std::span<const TableModelElement> Elements;
  // The pairs of state s run from StateIndex[s] to StateIndex[s + 1] - 1,
  // so StateIndex has one entry more than the machine has states.
  std::span<const TableTransition> Transitions;
  std::span<const std::uint8_t> StateIndex;
  std::span<const TableAttribute> Attributes;
  std::span<const TableKeyword> Keywords;
  // Indexes into Elements of the row and cell elements; -1 when none.
  std::int32_t RowElement;
  std::int32_t CellElement;
  TableHook RowWrittenHook;  // after a row record was written
  TableHook RowReadHook;     // after a row record was read back
  TableHook TableEndHook;    // the table was abandoned: release the model's blocks
  std::uint8_t TableEvent;   // start event of the table element
  // The HTML rules: nested tables counted in HtmlNesting, the column count
  // growing with the cells, row records without flags byte and with the
  // RowEnd mark.
  bool HtmlRules;
  // Runs when an element of one of the FrameElements names (any case)
  // starts outside a table, before its rules: CALS reads its frame there.
  // Null for none.
  TableHook TableFrameHook;
  std::span<const char* const> FrameElements;
  // Runs when the model is installed at the start of an instance scan, so
  // that a model's own process-wide state starts afresh. Null for none.
  TableHook ScanStartHook;
};

// The handler of an element that needs none, and the empty hook.
Status NoTableHandler();
void NoTableHook();

}  // namespace sg2prs

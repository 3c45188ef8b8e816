// The built-in table models and the choice among them. The LGC file's
// table-model flags are tried in a fixed order; the first flag set whose
// slot holds a model installs it.
#pragma once

#include <cstdint>

#include "converter/tables/table_model.h"

namespace sg2prs {

extern const TableModel GridTableModel;  // flag 0x20
extern const TableModel SwTableModel;    // flag 0x08
extern const TableModel CalsTableModel;  // flag 0x02
extern const TableModel CtblTableModel;  // flag 0x01
extern const TableModel HtmlTableModel;  // flag 0x40

struct TableModelSlot {
  std::uint16_t Flag;
  const TableModel* Model;  // null: the flag selects nothing yet
};

inline constexpr std::size_t kTableModelSlotCount = 5;
// In the order they are tried. Tests may put a model of their own in a slot.
extern TableModelSlot TableModelSlots[kTableModelSlotCount];

// Installs the model of the first flag set in the LGC file (none: no model,
// every element goes to the rules) and resets the table state for a scan.
void SelectTableModel();

}  // namespace sg2prs

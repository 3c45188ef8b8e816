/*
 * Holds the table engine's process-wide state and restores its start values.
 */
#include "converter/tables/table_state.h"

namespace sg2prs {

TableState* Tables = nullptr;
TableEngineState TableEngine;

void ResetTableState() {
  Tables = nullptr;
  TableEngine = TableEngineState{};
}

}  // namespace sg2prs

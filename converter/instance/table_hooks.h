// What the instance scanner calls of the table engine. The table engine puts
// its own in place; until then no table model is selected, so the input is
// read once and tables convert as ordinary content.
#pragma once

namespace sg2prs {

struct InstanceTableHooks {
  // Chooses the active table model for the scan.
  void (*SelectTableModel)();
};

extern InstanceTableHooks TableHooks;

}  // namespace sg2prs

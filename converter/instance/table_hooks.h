// What the instance scanner calls of the table engine. The table engine puts
// its own in place; with nothing installed no table model is selected, so
// the input is read once and tables convert as ordinary content.
#pragma once

#include "converter/session/status.h"

namespace sg2prs {

struct InstanceTableHooks {
  // Chooses the active table model for the scan.
  void (*SelectTableModel)();
  // Gives up the table being read: reading goes on at its start tag, which
  // is then ordinary content. 0, or the status that ends the scan.
  Status (*AbandonTable)();
};

// Null members: no table engine installed.
extern InstanceTableHooks TableHooks;

}  // namespace sg2prs

#include "converter/tables/table_models.h"

#include "converter/lgc/lgc_descriptor.h"
#include "converter/tables/table_services.h"
#include "converter/tables/table_state.h"

namespace sg2prs {

// Each built-in model puts its address in its slot.
constinit TableModelSlot TableModelSlots[kTableModelSlotCount] = {
    {0x20, &GridTableModel},  // grid
    {0x08, &SwTableModel},    // sw
    {0x02, &CalsTableModel},  // CALS
    {0x01, &CtblTableModel},  // ctbl
    {0x40, &HtmlTableModel},  // HTML
};

void SelectTableModel() {
  Tables->Model = nullptr;
  Tables->TableEvent = kNoTableEvent;
  TableReading.Pass = kNoTablePass;
  Tables->Abandoned = 0;
  Tables->HtmlNesting = 0;
  TableEngine.TableElementImplied = 0;
  const std::uint16_t flags = Lgc ? Lgc->ModelFlags : 0;
  for (const TableModelSlot& slot : TableModelSlots) {
    if (!(flags & slot.Flag)) continue;
    // The first flag set decides, even while its model is not built in.
    if (slot.Model) {
      Tables->Model = slot.Model;
      Tables->TableEvent = slot.Model->TableEvent;
      if (slot.Model->ScanStartHook) slot.Model->ScanStartHook();
    }
    return;
  }
}

}  // namespace sg2prs

// The sw table model (swtable, swrow, swcell): its end hook and its width
// filler, which completes the widths the table's list gave.
#pragma once

namespace sg2prs {

void SwTableEnd();
void FillDefaultColumnWidths();

}  // namespace sg2prs

// The grid table model (table, colinf, row, cell): its end hook and its
// width filler, which takes the colinfs' widths and shares out the rest.
#pragma once

namespace sg2prs {

void GridTableEnd();
void FillDefaultColumnWidthsB();

}  // namespace sg2prs

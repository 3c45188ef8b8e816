// The CALS table model: each tgroup (in a table, an informaltable or alone)
// becomes one table of the output, built from its colspecs and spanspecs,
// an optional thead and tfoot, its tbody, rows and entries, with the frame,
// colsep and rowsep of the enclosing table or informaltable.
#pragma once

#include <cstdint>

#include "converter/session/status.h"
#include "converter/tables/table_model.h"

namespace sg2prs {

struct CalsColspec;

// The model itself (CalsTableModel) is declared with the other built-in models.

// Forgets what the model carried from an earlier conversion: the frame and
// a tgroup block that went with its heap.
void ResetCalsModel();

// Reads frame, colsep and rowsep of a table or informaltable element into the
// frame that the tgroups after it take.
void HandleCalsFrame();

// The handlers of the model's elements.
Status CalsColspecHandler();
Status CalsEntryHandler();
Status CalsRowHandler();
Status CalsSpanspecHandler();
Status CalsBodyHandler();
Status CalsFootHandler();
Status CalsGroupHandler();
Status CalsHeadHandler();

// The hooks: a row record was written, one was read back, the table was abandoned.
void CalsRowWritten();
void CalsRowRead();
void CalsTableEnd();

// A colspec's colwidth: terms such as "2*", "72pt" or "3pc" joined by "+".
void ReadCalsColwidth(const char* text, CalsColspec& colspec);
// The widths of every column from the tgroup's colspecs.
void ComputeCalsColumnWidths();

}  // namespace sg2prs

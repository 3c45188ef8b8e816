// The grid of the current row in the measuring pass: the models place their
// cells, the engine fills gaps with the model's default cells and starts new
// rows when one is full. Statuses: 0; 41 when a cell would pass the table's
// columns or 64 columns; a row record's failure.
#pragma once

#include <cstdint>

#include "converter/session/status.h"
#include "converter/tables/table_state.h"

namespace sg2prs {

// Puts a copy of `cell` at Column and moves past it and the joined cells
// after it. A span of 0 counts as 1; a span above 64 is refused. HTML: a
// spanning cell first makes room, and Columns grows with the row.
Status PlaceTableCell(const TableCell& cell);

// HTML: moves a spanning cell right past the columns that rows above still
// hold, filling the gap with default cells. 41 past 64 columns.
Status ResolveSpanCollisions(TableCell& cell);

// Places `count` default cells, each the default of its column, marked Filler.
Status PlaceDefaultCells(std::uint8_t count);

// Moves Column past the joined cells that start at it.
void SkipJoinedCells();

// Fills the row with default cells up to `target`, writing full rows and
// starting rows without row element on the way. kOneColumnStep makes one
// step. A target beyond Columns is refused.
Status AdvanceToColumn(std::uint8_t target);

// Completes the open row and writes its record.
Status FinishTableRow();

}  // namespace sg2prs

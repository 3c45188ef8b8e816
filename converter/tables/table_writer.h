// The table markup of the writing pass: the head with its rulings, rows and
// cells, and the end. Every piece begins with CR LF CR LF. Statuses: 0, the
// output's failure, or a row record's; the first such failure is also kept
// in TableState.Failure, which the engine returns whatever the handler says.
#pragma once

#include <cstdint>

#include "converter/session/status.h"

namespace sg2prs {

// The head line, its ruling overrides computed from the row records. The
// records are read from the start; call RewindTableScratchFile afterwards.
Status WriteTableBegin();
// One ruling override: ", L<code>(R<r1>C<c1>..R<r2>C<c2>)".
Status WriteRulingOverride(std::uint8_t code, std::int32_t row1, std::uint8_t column1, std::int32_t row2,
                           std::uint8_t column2);

// The next row record: its begin and the joined and filler cells it starts
// with. Nothing past the last row.
Status WriteNextRow();
// The joined and filler cells at Column, and at a full row whose end no
// row element gives, that row's end and the next row's begin.
Status WriteRowCells();

// "@Z_TBL_ROW_BEG =", "@Z_TBL_ROW_END =".
Status WriteRowBegin();
Status WriteRowEnd();
// "@Z_TBL_END =", then the scratch file is closed.
Status WriteTableEnd();

// A cell's start and end as the models' cell handlers call them. BeginCell
// refuses (41) a cell past the row or the last row; EndCell there, or for a
// cell not begun, does nothing.
Status BeginCell();
Status EndCell();
// The cell-begin markup alone.
Status WriteCellBegin();

// A width in 1/1200 inch as inches with at most two decimals ("6.50", "1").
// `text` gets the digits and a NUL.
void FormatWidth(std::uint16_t width, char (&text)[8]);

}  // namespace sg2prs

// The ctbl table model's own operations on the table being measured, beside
// its handlers (installed as CtblTableModel). Each works on the model's
// block and does nothing without one.
#pragma once

#include <cstdint>

#include "converter/session/status.h"

namespace sg2prs {

// A new ruling entry for row line `line`, placed before the first entry of
// that line or a later one; its code byte, or null when the table is full.
std::uint8_t* InsertRowRuling(std::uint16_t line);

// Clears the top and bottom codes of every default cell.
void ClearRowRulings();

// Gives the pending spanning subheading its span, so that the next cell
// stands at `column`; the cells placed after it move right. 41 when
// `column` lies behind the current column or past the last.
Status FinishSubhead(std::uint8_t column);

}  // namespace sg2prs

#pragma once
// The element engine's journal positions, apart from its records, for the
// stages that keep one to go back to: the instance scanner's step, the
// table engine's table.

#include <cstdint>

namespace sg2prs {

// A journal position: bytes on the undo side since the conversion began.
// Records below the lowest position that a rewind can still reach (the
// start of the instance scanner's current step, or of the table it is
// reading, which the scanner sets as the journal's floor) are dropped when
// the journal needs room, not kept: nothing will undo them, and keeping
// them would grow the journal with the document. Positions still count the
// dropped bytes, so they only rise, and a long conversion can pass 4 GiB.
using JournalPosition = std::uint64_t;

}  // namespace sg2prs

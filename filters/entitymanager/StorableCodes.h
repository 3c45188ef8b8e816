#pragma once
// The codes a binary event file holds: the DTD events of no arguments, of a
// counted text, of a string and of a 16-bit value (all but the short-reference
// mapping, whose two strings have no record), and EndOfData, the record that
// ends the file. Writer and reader share this one test, so the system never
// writes a file that it refuses to read.

#include <cstdint>

namespace vx {

bool IsStorableCode(uint16_t code);

}  // namespace vx

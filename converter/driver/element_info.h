// The class letters of the real elements, from the mapping file, and the
// list of element names by which the mapping session binds its own ids.
#pragma once

#include <cstddef>
#include <cstdint>

#include "converter/session/status.h"

namespace sg2prs {

// Opens the mapping session and fills KindLetters: 0, 2 when memory runs
// out, 36 when the mapping file cannot be opened or bound.
Status LoadElementInfo(const char* mappingPath);

// The ElementNameList: u16 count, then per real element in id order its u16
// id and NUL-terminated name, then one NUL. Its length is not capped at 16
// bits. 0, or -1 when memory runs out.
int BuildElementNameList(std::uint8_t*& list, std::size_t& length);

}  // namespace sg2prs

// The frame of the last table or informaltable element: the tgroups that
// follow take it, also one that has no such element around it.
#pragma once

#include <cstdint>

namespace sg2prs {

struct CalsFrame {
  std::uint8_t TopLeft;      // top ruling in bits 0-2, left in bits 3-5
  std::uint8_t BottomRight;  // bottom ruling in bits 0-2, right in bits 3-5
  std::uint8_t Separators;   // row separator bits 0-2, column separator bits 3-5
};

// The frame itself is kept in the table engine's record (table_state.h).

}  // namespace sg2prs

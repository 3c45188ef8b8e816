// What the CALS handlers share: the numbers of the attributes they read and
// the levels of the elements they test.
#pragma once

#include <cstdint>
#include <string_view>

#include "converter/tables/table_state.h"

namespace sg2prs {

enum CalsAttribute : std::uint8_t {
  kCalsColname = 0,
  kCalsColnum = 1,
  kCalsCols = 2,
  kCalsColsep = 3,
  kCalsColwidth = 4,
  kCalsFrame = 5,
  kCalsMorerows = 6,
  kCalsNameend = 7,
  kCalsNamest = 8,
  kCalsRowsep = 9,
  kCalsSpanname = 10,
};

// The levels of thead and tfoot in OpenLevels.
inline constexpr std::uint16_t kCalsHeadOpen = (1u << 4) | (1u << 2);

// The value of the attribute NextTableAttribute returned last.
inline std::string_view CalsValue() { return {Tables->AttributeValue, Tables->ValueLength}; }

// Ruling fields of a cell edge byte.
inline constexpr std::uint8_t kLowRule = 0x07;          // top in Before, bottom in After
inline constexpr std::uint8_t kHighRule = 0x38;         // left in Before, right in After
inline constexpr std::uint8_t kRowSeparator = 0x01;     // single bottom rule
inline constexpr std::uint8_t kColumnSeparator = 0x08;  // single right rule

}  // namespace sg2prs

// The places where the converter's element structure differs from the
// reference parser's by design, read from expected_differences.txt: each
// entry names the DTD, the two events at which the structures part, and the
// reason.
#pragma once

#include <string>
#include <vector>

#include "tests/reference/structure.h"

namespace reference {

struct ExpectedDifference {
  std::string Dtd;        // a row of the DTD table
  std::string Reference;  // onsgmls's event there: "(NAME", ")NAME", or "(*" / ")*" for any name
  std::string Converter;  // the converter's event there, in the same form
  std::string Reason;
};

const std::vector<ExpectedDifference>& ExpectedDifferences();

// The entry that covers the first difference at `index`, or null.
const ExpectedDifference* CoveringEntry(const std::string& dtd, const Structure& expected, const Structure& actual,
                                        long index);

}  // namespace reference

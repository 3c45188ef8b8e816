// The places where the converter's element structure differs from the
// reference parser's by design, read from expected_differences.txt: each
// entry names the DTD, the element at which the two part, and the reason.
#pragma once

#include <string>
#include <vector>

#include "tests/reference/structure.h"

namespace reference {

struct ExpectedDifference {
  std::string Dtd;      // a row of the DTD table, or "*"
  std::string Element;  // upper case: the element of the first diverging event on either side
  std::string Reason;
};

const std::vector<ExpectedDifference>& ExpectedDifferences();

// The entry that covers the first difference at `index`, or null.
const ExpectedDifference* CoveringEntry(const std::string& dtd, const Structure& expected, const Structure& actual,
                                        long index);

}  // namespace reference

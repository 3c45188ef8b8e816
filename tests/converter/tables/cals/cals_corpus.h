// Tgroups the CALS model refuses, written with every end tag, each marked
// with whether the fixture DTD accepts it: most refusals are about what
// CALS means (names, column numbers), which no DTD can say.
#pragma once

#include <string>
#include <vector>

namespace cals_test {

struct RefusedTable {
  std::string markup;
  bool validSgml;  // for tests/fixtures/cals/cals.dtd
};

std::vector<RefusedTable> RefusedCalsTables();

}  // namespace cals_test

// Whole conversions of CALS documents: the fixture LGC description and
// mapping (tests/fixtures/cals) go through the builders, the document
// through SGMLToPressling, and the output's bytes come back.
#pragma once

#include <string>
#include <string_view>

namespace cals_test {

struct CalsConversion {
  int status = -1;
  std::string output;
};

// `document` is the instance alone: the conversion reads no prolog.
CalsConversion ConvertCals(std::string_view document);

}  // namespace cals_test

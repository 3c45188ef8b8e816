#pragma once
// Where the declarations of a binary event file deliberately differ in
// number from those that ospam finds in the original DTD, each with its
// reason.

#include <string>
#include <vector>

#include "DeclarationCounts.h"

namespace roundtrip {

struct ExpectedDifference {
  std::string dtd;   // a row of RoundTripDtds()
  std::string kind;  // "elements", "attribute lists", "entities", "notations"
  long change;       // added to ospam's count
  std::string reason;
};

const std::vector<ExpectedDifference>& ExpectedDifferences();

// `reference` with every listed difference of `dtd` applied.
DeclarationCounts WithExpectedDifferences(const std::string& dtd, DeclarationCounts reference);

}  // namespace roundtrip

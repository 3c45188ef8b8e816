#include "ExpectedDifferences.h"

namespace roundtrip {

const std::vector<ExpectedDifference>& ExpectedDifferences() {
  static const std::vector<ExpectedDifference> differences = {};
  return differences;
}

DeclarationCounts WithExpectedDifferences(const std::string& dtd, DeclarationCounts reference) {
  for (const ExpectedDifference& difference : ExpectedDifferences()) {
    if (difference.dtd != dtd) continue;
    if (difference.kind == "elements") reference.elements += difference.change;
    if (difference.kind == "attribute lists") reference.attributeLists += difference.change;
    if (difference.kind == "entities") reference.entities += difference.change;
    if (difference.kind == "notations") reference.notations += difference.change;
  }
  return reference;
}

}  // namespace roundtrip

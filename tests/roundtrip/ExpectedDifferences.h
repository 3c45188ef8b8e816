#pragma once
// What deliberately differs between a real DTD and the DTD written back from
// its events, each with its reason: the number of declarations of a kind
// (the event file against ospam's reading of the original), and the ESIS of
// a document.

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

// A document whose ESIS deliberately differs between the original DTD and
// the written one.
struct ExpectedEsisDifference {
  std::string dtd;
  std::string document;  // as the row names it
  std::string reason;
};

// The reason why `document` parses differently against the written DTD, or
// null when it must not.
const std::string* EsisDifferenceReason(const std::string& dtd, const std::string& document);

// `reference` with every listed difference of `dtd` applied.
DeclarationCounts WithExpectedDifferences(const std::string& dtd, DeclarationCounts reference);

}  // namespace roundtrip

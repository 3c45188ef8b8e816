// Element structure: the sequence of element starts and ends of a document,
// as the reference parser reports it and as the converter infers it, and
// their comparison.
#pragma once

#include <string>
#include <vector>

namespace reference {

struct ElementEvent {
  bool Start;
  std::string Name;  // upper case: both sides fold general names
  bool operator==(const ElementEvent&) const = default;
};

using Structure = std::vector<ElementEvent>;

// "(NAME" or ")NAME".
std::string Show(const ElementEvent& event);

// The starts and ends of an ESIS stream ("(" and ")" lines).
Structure StructureOfEsis(const std::string& esis);

// The first index at which the two differ; the common length when one is a
// prefix of the other; -1 when they are equal.
long FirstDifference(const Structure& expected, const Structure& actual);

// The events around `index` on both sides, and the elements open at that
// point on the reference side, for a failure message.
std::string DescribeDifference(const Structure& expected, const Structure& actual, long index);

}  // namespace reference

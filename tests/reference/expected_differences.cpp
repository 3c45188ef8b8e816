#include "tests/reference/expected_differences.h"

#include <sstream>

#include "tests/support/scratch_directory.h"

namespace reference {

// One entry a line: DTD, element and reason separated by " | "; "#" starts a
// comment line.
const std::vector<ExpectedDifference>& ExpectedDifferences() {
  static const std::vector<ExpectedDifference> entries = [] {
    std::vector<ExpectedDifference> read;
    std::istringstream lines(testing_support::ReadWhole(REFERENCE_SOURCE_DIR "/expected_differences.txt"));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '#') continue;
      const std::size_t first = line.find(" | "), second = line.find(" | ", first + 3);
      if (first == std::string::npos || second == std::string::npos) continue;
      read.push_back({line.substr(0, first), line.substr(first + 3, second - first - 3), line.substr(second + 3)});
    }
    return read;
  }();
  return entries;
}

const ExpectedDifference* CoveringEntry(const std::string& dtd, const Structure& expected, const Structure& actual,
                                        long index) {
  std::vector<std::string> names;
  if (index < static_cast<long>(expected.size())) names.push_back(expected[index].Name);
  if (index < static_cast<long>(actual.size())) names.push_back(actual[index].Name);
  for (const ExpectedDifference& entry : ExpectedDifferences())
    for (const std::string& name : names)
      if ((entry.Dtd == "*" || entry.Dtd == dtd) && entry.Element == name) return &entry;
  return nullptr;
}

}  // namespace reference

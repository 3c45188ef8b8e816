#include "tests/reference/expected_differences.h"

#include <sstream>

#include "tests/support/scratch_directory.h"

namespace reference {

namespace {

// "(NAME" or ")NAME" against an event; "*" stands for any name, and an event
// past the end of a structure matches nothing.
bool Matches(const std::string& pattern, const Structure& events, long index) {
  if (index >= static_cast<long>(events.size()) || pattern.size() < 2) return false;
  const ElementEvent& event = events[index];
  if ((pattern[0] == '(') != event.Start) return false;
  return pattern.substr(1) == "*" || pattern.substr(1) == event.Name;
}

}  // namespace

// One entry a line: DTD, onsgmls's event, the converter's event and the
// reason, separated by " | "; "#" starts a comment line.
const std::vector<ExpectedDifference>& ExpectedDifferences() {
  static const std::vector<ExpectedDifference> entries = [] {
    std::vector<ExpectedDifference> read;
    std::istringstream lines(testing_support::ReadWhole(REFERENCE_SOURCE_DIR "/expected_differences.txt"));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> fields;
      for (std::size_t from = 0;;) {
        const std::size_t bar = fields.size() < 3 ? line.find(" | ", from) : std::string::npos;
        fields.push_back(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 3;
      }
      if (fields.size() == 4) read.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return read;
  }();
  return entries;
}

const ExpectedDifference* CoveringEntry(const std::string& dtd, const Structure& expected, const Structure& actual,
                                        long index) {
  for (const ExpectedDifference& entry : ExpectedDifferences())
    if (entry.Dtd == dtd && Matches(entry.Reference, expected, index) && Matches(entry.Converter, actual, index))
      return &entry;
  return nullptr;
}

}  // namespace reference

/*
 * Reduces an ESIS stream to its element start and end events, with names in upper case, and
 * compares two such sequences for a test's failure message. StructureOfEsis keeps only the lines
 * that start with "(" or ")". FirstDifference finds where the expected and actual sequences part.
 * DescribeDifference rebuilds the elements open on the expected side up to that point and shows a
 * window of events on each side, each event drawn with Show.
 */
#include "tests/reference/structure.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace reference {

namespace {

// The cast to unsigned char comes before toupper because a negative char is undefined there;
// "para" becomes "PARA".
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Window(const Structure& events, long index) {
  std::string text;
  // The window holds four events before the index and four after. For index 2 in ten events, from
  // is 0 and to is 7. Both bounds are clamped, so an index past the end still shows the tail.
  const long from = std::max(0L, index - 4), to = std::min(static_cast<long>(events.size()), index + 5);
  for (long i = from; i < to; ++i) text += (i == index ? " [" : " ") + Show(events[i]) + (i == index ? "]" : "");
  // An index at or past the end marks where the shorter side stopped, since there is no event
  // there to bracket.
  if (index >= static_cast<long>(events.size())) text += " [end]";
  return text;
}

}  // namespace

std::string Show(const ElementEvent& event) { return (event.Start ? "(" : ")") + event.Name; }

Structure StructureOfEsis(const std::string& esis) {
  Structure events;
  std::istringstream lines(esis);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && (line[0] == '(' || line[0] == ')')) events.push_back({line[0] == '(', Upper(line.substr(1))});
  return events;
}

long FirstDifference(const Structure& expected, const Structure& actual) {
  // The four-iterator mismatch stops at the end of the shorter sequence, so a prefix yields the
  // common length. With 5 expected events and 3 equal actual ones, the result is 3.
  const auto [left, right] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  if (left == expected.end() && right == actual.end()) return -1;
  return static_cast<long>(left - expected.begin());
}

std::string DescribeDifference(const Structure& expected, const Structure& actual, long index) {
  std::string open;
  std::vector<std::string> stack;
  // Replays the expected events before the index as a stack: a start pushes and an end pops, and
  // an end with nothing open is ignored. For (A (B )B (C at index 4, the open elements are A C.
  for (long i = 0; i < index && i < static_cast<long>(expected.size()); ++i) {
    if (expected[i].Start)
      stack.push_back(expected[i].Name);
    else if (!stack.empty())
      stack.pop_back();
  }
  for (const std::string& name : stack) open += " " + name;
  return "first difference at event " + std::to_string(index) + "\n  open:     " + open +
         "\n  onsgmls:  " + Window(expected, index) + "\n  converter:" + Window(actual, index);
}

}  // namespace reference

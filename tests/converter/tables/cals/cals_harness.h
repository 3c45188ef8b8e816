// Drives the CALS model as the table engine does, without a document: a
// list of element starts and ends (with their attributes) and cell texts is
// handed to the model's handlers through the engine's match and state
// machine, in the measuring pass and again in the writing pass, and the
// table markup lands in an output file of a conversion heap of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cals_document.h"
#include "tests/converter/conversion_scope.h"
#include "tests/support/scratch_directory.h"

namespace cals_test {

struct Event {
  enum Kind { kStart, kEnd, kText } kind;
  std::string name;  // the element, or the text
  Attributes attributes;
};
using Events = std::vector<Event>;

// The events of a tgroup, in a table element with these attributes when
// `table` is not empty ("table" or "informaltable").
Events TgroupEvents(const CalsTgroup& tgroup, const std::string& table = "", const Attributes& tableAttributes = {});

// The events of markup written with every end tag: `<name a="v" b=v>`,
// `</name>`, and text between tags (white space alone is dropped). An EMPTY
// element (colspec, spanspec) gets its end right after its start.
Events EventsFromMarkup(std::string_view markup);

struct RunResult {
  std::uint32_t status = 0;  // the first failure of a step, 0 when none
  int abandoned = 0;         // tables refused and left to the rules
  std::string output;
};

class CalsHarness {
 public:
  CalsHarness();
  CalsHarness(const CalsHarness&) = delete;
  CalsHarness& operator=(const CalsHarness&) = delete;

  // Runs the events; a refused table is abandoned and its remaining events
  // skipped. The output is every byte written, flushed.
  RunResult Run(const Events& events);

  // Blocks the conversion heap still holds (the harness's own excluded).
  std::size_t LiveModelBlocks() const;

 private:
  testing_support::ScratchDirectory dir_;
  sg2prs::ConversionScope state_;
};

}  // namespace cals_test

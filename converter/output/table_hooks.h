// Where the table engine plugs into the output element stack. Every output
// entry of a real element is offered to the installed steps when the LGC
// file offers table models; a step that takes the element decides what is
// written, and the rules are not run for it. With nothing installed every
// element goes to the rules. The table engine also says here how the input
// is being read, for the output stack and the scanner to follow.
#pragma once

#include <cstdint>

#include "converter/session/status.h"

namespace sg2prs {

struct OutputEntry;

// A table step that has rewound the input and the element engine answers
// this, and the output stack stops at once: what it had compared is stale.
// It lies outside every status family and never leaves the conversion.
inline constexpr Status kRestartDispatch = static_cast<Status>(0xFFFFFF00u);

struct OutputTableSteps {
  // After the entry is pushed. Sets `taken` when the table engine handles
  // the element; its status is then the open's result.
  Status (*ElementStart)(OutputEntry& entry, bool& taken);
  // For the top entry before it closes. When it sets `taken` it has removed
  // the entry itself (DropTopOutputEntry, or PopOutputToDepth when the end
  // of a measured table goes back to its start); its status is then the
  // close's result.
  Status (*ElementEnd)(OutputEntry& entry, bool& taken);
};

// Null members: no table engine installed.
extern OutputTableSteps TableSteps;

// How the input is being read.
enum TablePass : std::uint8_t { kNoTablePass = 0, kMeasuringPass = 1, kWritingPass = 2 };

// What the stages the table engine plugs into need to know of the table
// being read. The table engine keeps it; the output stack and the instance
// scanner only read it.
struct TableReadingState {
  TablePass Pass;
  // A cell's "@Table Text = " has been written and its end not yet: record
  // ends are content only there.
  bool InCellText;
};

extern TableReadingState TableReading;

// The measuring pass reads everything the writing pass will, and sends the
// same events, but writes no byte and runs no rules.
inline bool InMeasuringPass() { return TableReading.Pass == kMeasuringPass; }

}  // namespace sg2prs

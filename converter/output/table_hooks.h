// Where the table engine plugs into the output element stack. Every output
// entry of a real element is offered to the installed steps when the LGC
// file offers table models; a step that takes the element decides what is
// written, and the rules are not run for it. With nothing installed every
// element goes to the rules.
#pragma once

#include "converter/session/status.h"

namespace sg2prs {

struct OutputEntry;

// A table step that has rewound the input and the element engine answers
// this, and the output stack stops at once: what it had compared is stale.
// It lies outside every status family and never leaves the conversion.
inline constexpr Status kRestartDispatch = 0xFFFFFF00u;

struct OutputTableSteps {
  // After the entry is pushed. Sets `taken` when the table engine handles
  // the element; its status is then the open's result.
  Status (*ElementStart)(OutputEntry& entry, bool& taken);
  // For the top entry before it closes. When it sets `taken` it has removed
  // the entry itself (DropTopOutputEntry or PopOutputToTableDepth); its
  // status is then the close's result.
  Status (*ElementEnd)(OutputEntry& entry, bool& taken);
};

// Null members: no table engine installed.
extern OutputTableSteps TableSteps;

}  // namespace sg2prs

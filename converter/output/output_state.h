// The output stage's process-wide state in one record: the wanted and the
// output element stacks, what the stacks' comparison keeps from one event to
// the next, the first-paragraph flag and the conversion's remembered
// attributes. Beside it stand the ElementProperties (Props) and the hook
// records through which the table engine plugs in (output/table_hooks.h).
// Other stages reach the record through the functions of output_stack.h and
// attribute_lists.h.
#pragma once

#include <cstdint>

#include "converter/engine/engine_state.h"
#include "converter/output/attribute_lists.h"
#include "converter/output/output_stack.h"

namespace sg2prs {

// The element and tag number of the last start tag: the entry that matches
// both is the tag's own, whenever it opens, and takes the tag's attributes.
// Every other entry is implied.
struct TagRecord {
  std::uint16_t Element;
  std::uint32_t TagNumber;
  TagAttributeList Attributes;
};

// Every field has its start value as its initializer.
struct OutputState {
  // Both stacks bottom first, every entry above a top free; a top is -1
  // when its stack is empty.
  WantedEntry WantedStack[kOutputCapacity];
  int WantedTop = -1;
  OutputEntry OutputStack[kOutputCapacity];
  int OutputTop = -1;
  std::uint32_t SequenceCounter = 0;
  TagRecord LastStartTag = {kFreeEntry, 0, {}};
  // What the last build of the wanted stack read: per engine level, how many
  // wanted entries lie below it, up to the depth the build read (-1: none,
  // the next build reads the whole stack).
  int WantedBelow[kStackEntries + 1] = {};
  int BuiltDepth = -1;
  // The output stack equals the wanted stack below this index: the lowest
  // index opened or popped since an alignment brought the two into line whole
  // (0 while an alignment runs, and after one that failed).
  int OutputLowWater = 0;
  // Set when a refused allocation has cost the output an element's attribute
  // list, a remembered value or an answer to the rules. DispatchElementEvent
  // then ends the conversion with status 2.
  bool OutputMemoryRefused = false;
  // The first paragraph tag written while the output is still empty gets no
  // line breaks before it.
  bool FirstParagraph = true;
  // The remembered attributes of the conversion, in definition order (see
  // AdoptCurrentAttributes); null and 0 when the file defines none.
  CurrentAttributeEntry* CurrentAttributeList = nullptr;
  std::uint16_t CurrentAttributeCount = 0;
};

extern OutputState Output;

}  // namespace sg2prs

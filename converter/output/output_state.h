// The output stage's process-wide state in one record: the output element
// stack, what following the engine's stack keeps from one event to the next,
// the first-paragraph flag and the conversion's remembered attributes.
// Beside it stand the ElementProperties (Props) and the hook records through
// which the table engine plugs in (output/table_hooks.h). Other stages reach
// the record through the functions of output_stack.h and attribute_lists.h.
#pragma once

#include <cstdint>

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
  // Bottom first, every entry above the top free; the top is -1 when the
  // stack is empty.
  OutputEntry OutputStack[kOutputCapacity];
  int OutputTop = -1;
  std::uint32_t SequenceCounter = 0;
  TagRecord LastStartTag = {kFreeEntry, 0, {}};
  // The output entries below this index mirror the engine's entries as the
  // last alignment left them: the lowest index opened or popped outside an
  // alignment since one brought the stacks into line whole (0 before the
  // first, and after one that failed).
  int OutputLowWater = 0;
  // Set when a refused allocation has cost the output an element's attribute
  // list, a remembered value or an answer to the rules. DispatchElementEvent
  // then ends the conversion with status 2.
  bool OutputMemoryRefused = false;
  // The first paragraph tag written while the output is still empty gets no
  // line breaks before it.
  bool FirstParagraph = true;
  // Whether any element's class letter writes a span, found at the first
  // element of an instance (the letters are set before it is scanned), so
  // that a conversion without such letters looks none up.
  enum : std::uint8_t { kSpanLettersUnknown, kNoSpanLetters, kSomeSpanLetters } SpanLetters = kSpanLettersUnknown;
  // The remembered attributes of the conversion, in definition order (see
  // AdoptCurrentAttributes); null and 0 when the file defines none.
  CurrentAttributeEntry* CurrentAttributeList = nullptr;
  std::uint16_t CurrentAttributeCount = 0;
};

extern OutputState Output;

}  // namespace sg2prs

// The table conversion state of a conversion. The driver makes it zeroed
// before the mapping file is bound and releases it in the teardown.
#pragma once

#include <cstdint>

namespace sg2prs {

// An attribute whose value carries over from one element to the next: one
// per attribute definition with default kind 2.
struct CurrentAttributeEntry {
  std::uint16_t Attribute;
  const char* Name;
  std::uint32_t NameLength;  // with the NUL
  char* Value;               // null until the document specifies one
  std::uint32_t ValueLength;
};

struct TableState {
  std::uint32_t StepInput;  // input offset just past the first byte of the current step
  std::uint8_t* AttributeBuffer;
  std::uint16_t CurrentAttributeCount;
  CurrentAttributeEntry* CurrentAttributeList;
};

extern TableState* Tables;

}  // namespace sg2prs

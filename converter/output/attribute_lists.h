// The attribute list of an output element, which the rule actions read:
// the attributes given in its tag, then those whose value last given in the
// document is remembered (#CURRENT), then those with a declared default.
#pragma once

#include <cstdint>
#include <string_view>

#include "converter/output/output_stack.h"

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

// The remembered attributes of the conversion, in definition order: the
// driver makes the list from the conversion heap before the scan and hands
// it over here.
void AdoptCurrentAttributes(CurrentAttributeEntry* list, std::uint16_t count);
// Frees the list and the values remembered in it: the conversion's end.
void ReleaseCurrentAttributes();

// Fills the entry's Attributes from `tag`, the list of the entry's own start
// tag (empty for an element opened on the way, which gets the remembered
// and default values alone). A lack of memory leaves the entry without a
// list, and a remembered value as it was.
void BuildAttributeList(OutputEntry& entry, TagAttributeList tag);

// The value of the named attribute (ASCII case folded) of the open element
// with that sequence number; null when there is none.
const char* FindAttributeValue(std::uint32_t sequence, std::string_view name);

// The remembered value of an attribute definition of default kind 2.
CurrentAttributeEntry* FindCurrentAttribute(std::uint16_t attribute);

}  // namespace sg2prs

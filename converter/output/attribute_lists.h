// The attribute list of an output element, which the rule actions read:
// the attributes given in its tag, then those whose value last given in the
// document is remembered (#CURRENT), then those with a declared default.
#pragma once

#include <cstdint>
#include <string_view>

#include "converter/tables/table_state.h"

namespace sg2prs {

struct OutputEntry;

// Fills the entry's Attributes. Only the tag's own element takes the tag's
// attributes (`ownTag`); an element opened on the way gets the remembered
// and default values alone. A lack of memory leaves the entry without a
// list, and a remembered value as it was.
void BuildAttributeList(OutputEntry& entry, bool ownTag);

// The value of the named attribute (ASCII case folded) of the open element
// with that sequence number; null when there is none.
const char* FindAttributeValue(std::uint32_t sequence, std::string_view name);

// The remembered value of an attribute definition of default kind 2.
CurrentAttributeEntry* FindCurrentAttribute(std::uint16_t attribute);

}  // namespace sg2prs

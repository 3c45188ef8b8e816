// The element names of a loaded LGC file by their case-folded form. Start
// and end tags look their element up by name, so a lookup is one hash probe
// instead of a folded compare against every name in the file.
#pragma once

#include <cstdint>
#include <string_view>

#include "converter/lgc/lgc_descriptor.h"

namespace sg2prs {

// Builds the index of the real elements (FirstRealElement up to the element
// count) into the descriptor, one block of the conversion heap that
// FreeLgcDescriptor frees; false without the memory for it. A descriptor
// without an index (one made by hand) is served by a scan of the names.
bool BuildElementNameIndex(LgcDescriptor& descriptor);

// Whether the descriptor has an index of the ids from `first` to `end` - 1.
bool HasElementNameIndex(const LgcDescriptor& descriptor, std::uint16_t first, std::uint16_t end);

// Through the descriptor's index: the lowest indexed id whose name equals
// `name` when both are folded and cut to their first kMaxNameCompare bytes,
// which is the id a scan over the indexed ids finds first.
bool FindIndexedElement(const LgcDescriptor& descriptor, std::string_view name, std::uint16_t& element);

}  // namespace sg2prs

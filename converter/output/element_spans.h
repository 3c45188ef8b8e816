// The kind-letter spans of the mapping file's element classes: 'W' "<$!",
// 'Y' "<$N", '^' "<$F", each closed by ">". An element inside a span of its
// kind (or, for 'Y' and '^', inside any span) writes none, so every element
// closes exactly the span it opened.
#pragma once

#include <cstdint>

namespace sg2prs {

// At the start, right after the entry is pushed; at the end, before it is
// popped. Writes nothing for an element that is not a real element.
void WriteElementSpan(std::uint16_t element, bool start);

}  // namespace sg2prs

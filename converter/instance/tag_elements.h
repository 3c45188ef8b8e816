// The element a tag's name names, remembered for the rest of the scan (in
// the scanner's record, which a conversion starts empty).
#pragma once

#include <cstdint>

namespace sg2prs {

// FindElementIndex(element, name), with `element` the hint as there.
// Within one scan the answer depends on the name and the hint alone (the
// compiled DTD is loaded before the instance and only read while it is
// scanned), and a document names few elements, so each pair of a name and
// a hint is looked up once and then answered from a small table.
bool FindTagElement(std::uint16_t& element, const char* name);

}  // namespace sg2prs

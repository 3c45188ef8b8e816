#pragma once
// Classifications of element ids: pure functions of the id and the element
// count of the loaded compiled DTD.

#include <cstdint>

namespace sg2prs {

// No element record: the pseudo ids and every id at or beyond the element
// count, except 32760 (an undeclared name), which the engine handles itself.
bool IsSpecialElementId(std::uint16_t id);
// Not the document, the any element or a real element: internal groups and
// every id at or beyond the element count.
bool IsUnmappedElementId(std::uint16_t id);
// A declared element of the DTD.
bool IsRealElementId(std::uint16_t id);
// One of the pseudo elements 32764 to 32767.
bool IsPseudoElementId(std::uint16_t id);

}  // namespace sg2prs

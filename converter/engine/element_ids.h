#pragma once
// Classifications of element ids: pure functions of the id and the element
// count of the loaded compiled DTD. Inline, since the engine asks them at
// every step of a content-model walk.

#include <cstdint>

#include "converter/engine/engine_state.h"
#include "converter/lgc/lgc_views.h"

namespace sg2prs {

// No element record: the pseudo ids and every id at or beyond the element
// count, except 32760 (an undeclared name), which the engine handles itself.
// The count is tested first: most ids asked about are those of records.
inline bool IsSpecialElementId(std::uint16_t id) {
  return id >= LgcElementCount() && id > kAnyElement && id != kUndeclaredElement;
}

// A declared element of the DTD.
inline bool IsRealElementId(std::uint16_t id) {
  return Lgc && id >= Lgc->FirstRealElement && id >= 2 && id < LgcElementCount();
}

// Not the document, the any element or a real element: internal groups and
// every id at or beyond the element count.
inline bool IsUnmappedElementId(std::uint16_t id) { return !IsRealElementId(id) && id > kAnyElement; }

// One of the pseudo elements 32764 to 32767.
inline bool IsPseudoElementId(std::uint16_t id) { return id >= kPcdataAlias && id <= kPcdataElement; }

}  // namespace sg2prs

#include "converter/engine/element_ids.h"

#include "converter/engine/engine_lgc.h"
#include "converter/engine/engine_state.h"

namespace sg2prs {

bool IsSpecialElementId(std::uint16_t id) {
  if (id == kDocumentElement || id == kAnyElement || id == kUndeclaredElement) return false;
  return id >= engine::ElementCount();
}

bool IsUnmappedElementId(std::uint16_t id) {
  if (id == kDocumentElement || id == kAnyElement) return false;
  return !IsRealElementId(id);
}

bool IsRealElementId(std::uint16_t id) {
  return id >= engine::FirstRealElement() && id >= 2 && id < engine::ElementCount();
}

bool IsInternalGroupId(std::uint16_t id) { return id >= 2 && id < engine::FirstRealElement(); }

bool IsPseudoElementId(std::uint16_t id) { return id >= kPcdataAlias && id <= kPcdataElement; }

}  // namespace sg2prs

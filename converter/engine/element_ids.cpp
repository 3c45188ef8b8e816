/*
 * Classifies element ids by the loaded compiled DTD's element count, after first setting aside the
 * document, any and undeclared ids.
 */
#include "converter/engine/element_ids.h"

#include "converter/engine/engine_state.h"
#include "converter/lgc/lgc_views.h"

namespace sg2prs {

bool IsSpecialElementId(std::uint16_t id) {
  if (id == kDocumentElement || id == kAnyElement || id == kUndeclaredElement) return false;
  return id >= LgcElementCount();
}

bool IsUnmappedElementId(std::uint16_t id) {
  if (id == kDocumentElement || id == kAnyElement) return false;
  return !IsRealElementId(id);
}

bool IsRealElementId(std::uint16_t id) {
  // Ids 0 and 1 are never real; without a loaded DTD no id is.
  return Lgc && id >= Lgc->FirstRealElement && id >= 2 && id < LgcElementCount();
}

bool IsPseudoElementId(std::uint16_t id) { return id >= kPcdataAlias && id <= kPcdataElement; }

}  // namespace sg2prs

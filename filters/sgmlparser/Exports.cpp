// The three exports of the DTD parser library. Nothing leaves them by an
// exception: a failure that no check foresaw ends the run with message 9.
#include <cstdint>

#include "EventCodes.h"
#include "Export.h"
#include "MessageObject.h"
#include "SgmlParser.h"
#include "vx/vxparser.h"

using vx::sgml::SgmlParser;

VX_EXPORT void* vxOpen(void* environment) noexcept {
  try {
    return SgmlParser::Create(static_cast<vx::MessageObject*>(environment));
  } catch (...) {
    return nullptr;
  }
}

VX_EXPORT uint16_t vxParse(void* instance) noexcept {
  if (!instance) return vx::EventCode::ParseDone;
  auto* parser = static_cast<SgmlParser*>(instance);
  try {
    return parser->ParseStep();
  } catch (...) {
    return parser->ReportInternalError();
  }
}

VX_EXPORT void vxClose(void* instance) noexcept { delete static_cast<SgmlParser*>(instance); }

// The three exports of the DTD parser library. Nothing leaves them by an
// exception: a failure that no check foresaw ends the run with message 9.
//
// An instance's handle is its address, which the host reads and writes as
// the event record. Every export looks the handle up among the live
// instances first: one that is closed or was never made gets ParseDone from
// vxParse and is ignored by vxClose, never followed. Instances live at
// addresses never used before, so a closed one's handle never names a newer
// instance.
#include <cstdint>

#include "EventCodes.h"
#include "Export.h"
#include "LiveObjects.h"
#include "MessageObject.h"
#include "SgmlParser.h"
#include "vx/vxparser.h"

using vx::sgml::SgmlParser;

namespace {

vx::LiveObjects& LiveParsers() {
  static vx::LiveObjects parsers;
  return parsers;
}

}  // namespace

VX_EXPORT void* vxOpen(void* environment) noexcept {
  try {
    SgmlParser* parser = SgmlParser::Create(static_cast<vx::MessageObject*>(environment));
    if (parser != nullptr && !LiveParsers().Add(vx::AddressHandle(parser), parser, 0)) {
      delete parser;
      return nullptr;
    }
    return parser;
  } catch (...) {
    return nullptr;
  }
}

VX_EXPORT uint16_t vxParse(void* instance) noexcept {
  auto* parser = static_cast<SgmlParser*>(LiveParsers().Find(vx::AddressHandle(instance), 0));
  // Without a live instance there is no run to go on with.
  if (parser == nullptr) return vx::EventCode::ParseDone;
  try {
    return parser->ParseStep();
  } catch (...) {
    return parser->ReportInternalError();
  }
}

VX_EXPORT void vxClose(void* instance) noexcept {
  delete static_cast<SgmlParser*>(LiveParsers().Remove(vx::AddressHandle(instance), 0));
}

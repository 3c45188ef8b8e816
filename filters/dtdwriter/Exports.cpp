// The library's three exports. Nothing is thrown across them: a failure to
// make the instance is a null result, and a step that runs out of memory is
// answered with the error reply. A handle that is not a live instance (one
// closed, or never made) gets ParseDone from vxParse and is ignored by
// vxClose, never followed.

#include "Exports.h"

#include <cstdint>
#include <memory>
#include <new>

#include "EventCodes.h"
#include "Export.h"
#include "LiveObjects.h"
#include "WriterInstance.h"

using vx::dtd::BinaryEventParser;
using vx::dtd::DtdWriter;

namespace {

// The instances made and not yet closed, under their addresses.
vx::LiveObjects& LiveInstances() {
  static vx::LiveObjects instances;
  return instances;
}

}  // namespace

VX_EXPORT void* vxOpen(void* environment) noexcept {
  auto* instance = new (std::nothrow) BinaryEventParser{};
  if (instance == nullptr) return nullptr;
  instance->record.Reserved = reinterpret_cast<std::uintptr_t>(instance);
  try {
    std::unique_ptr<DtdWriter> writer =
        DtdWriter::Create(static_cast<vx::MessageObject*>(environment), instance->record);
    instance->writer = writer.release();
  } catch (...) {
    instance->writer = nullptr;
  }
  if (instance->writer == nullptr || !LiveInstances().Add(vx::AddressHandle(instance), instance, 0)) {
    delete instance->writer;
    delete instance;
    return nullptr;
  }
  return instance;
}

VX_EXPORT std::uint16_t vxParse(void* instance) noexcept {
  auto* parser = static_cast<BinaryEventParser*>(LiveInstances().Find(vx::AddressHandle(instance), 0));
  // Without a live instance there is no run to go on with.
  if (parser == nullptr) return vx::EventCode::ParseDone;
  return parser->writer->Step();
}

VX_EXPORT void vxClose(void* instance) noexcept {
  auto* parser = static_cast<BinaryEventParser*>(LiveInstances().Remove(vx::AddressHandle(instance), 0));
  if (parser == nullptr) return;
  delete parser->writer;
  delete parser;
}

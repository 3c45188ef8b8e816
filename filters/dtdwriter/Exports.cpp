// The library's three exports. Nothing is thrown across them: a failure to
// make the instance is a null result, and a step that runs out of memory is
// answered with the error reply.

#include "Exports.h"

#include <cstdint>
#include <memory>
#include <new>

#include "EventCodes.h"
#include "Export.h"
#include "WriterInstance.h"

using vx::dtd::BinaryEventParser;
using vx::dtd::DtdWriter;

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
  if (instance->writer == nullptr) {
    delete instance;
    return nullptr;
  }
  return instance;
}

VX_EXPORT std::uint16_t vxParse(void* instance) noexcept {
  // Without an instance there is no run to go on with.
  if (instance == nullptr) return vx::EventCode::ParseDone;
  return static_cast<BinaryEventParser*>(instance)->writer->Step();
}

VX_EXPORT void vxClose(void* instance) noexcept {
  if (instance == nullptr) return;
  auto* parser = static_cast<BinaryEventParser*>(instance);
  delete parser->writer;
  delete parser;
}

// The library's exports: streams made and given out under handles, each
// handle looked up among the live streams and handed to its virtual
// operations.

#include <cstdint>
#include <new>
#include <string>

#include "BinaryInputStream.h"
#include "BinaryOutputStream.h"
#include "EntityManagerEnvironment.h"
#include "EntityManagerOptions.h"
#include "Export.h"
#include "ExternalIdentifier.h"
#include "StreamRegistry.h"
#include "StringBufferAdapter.h"
#include "TextInputStream.h"
#include "TextOutputStream.h"
#include "vxeman.h"

namespace vx {
namespace {

// A null or empty path answers null before anything is made. The nothrow new turns a lack of
// memory into null instead of an exception, and a stream whose Open answers anything but 1 is
// deleted, so the caller gets only an opened stream or null.
template <typename Stream, typename... A>
Stream* OpenStream(const char* path, A... construction) {
  if (path == nullptr || *path == 0) return nullptr;
  auto* stream = new (std::nothrow) Stream(construction...);
  if (stream == nullptr) return nullptr;
  if (stream->Open(path) != 1) {
    delete stream;
    return nullptr;
  }
  return stream;
}

// Records the new stream as live and gives its handle; one that cannot be
// recorded is not handed out.
template <typename Base>
std::uintptr_t Publish(Base* stream, StreamKind kind) {
  if (stream == nullptr) return 0;
  const std::uintptr_t handle = RegisterStream(stream, kind);
  // A handle of 0 means the registry did not take the stream; it is deleted here, since nobody
  // else holds it.
  if (handle == 0) delete stream;
  return handle;
}

vxInputStream* CreateInput(const EntityManagerOptions& options, const char* path) {
  InputStream* stream = nullptr;
  if (options.binary) {
    // A binary stream gets the library's buffer size in words; a record longer than that grows the
    // buffer as it is read.
    stream = OpenStream<BinaryInputStream>(path, kBinaryInputWords);
  } else {
    stream = OpenStream<TextInputStream>(path);
  }
  // The registry's handle goes out under the opaque type; every later export looks it up again by
  // kind before touching the stream.
  return reinterpret_cast<vxInputStream*>(Publish(stream, StreamKind::Input));
}

vxOutputStream* CreateOutput(const EntityManagerOptions& options, const char* path) {
  OutputStream* stream = nullptr;
  if (options.binary) {
    stream = OpenStream<BinaryOutputStream>(path);
  } else {
    stream = OpenStream<TextOutputStream>(path);
  }
  return reinterpret_cast<vxOutputStream*>(Publish(stream, StreamKind::Output));
}

// Asks the registry for the handle under the input kind; a null answer makes the calling export
// answer 0.
InputStream* LiveInput(vxInputStream* handle) {
  return static_cast<InputStream*>(FindStream(reinterpret_cast<std::uintptr_t>(handle), StreamKind::Input));
}

OutputStream* LiveOutput(vxOutputStream* handle) {
  return static_cast<OutputStream*>(FindStream(reinterpret_cast<std::uintptr_t>(handle), StreamKind::Output));
}

}  // namespace
}  // namespace vx

using vx::EntityManagerOptions;

// Parse may throw std::bad_alloc; the export is noexcept, so every exception ends here as a null
// stream.
VX_EXPORT vxInputStream* vxCreateStdIn(const char* options, const char* path) noexcept {
  try {
    return vx::CreateInput(EntityManagerOptions::Parse(options), path);
  } catch (...) {
    return nullptr;
  }
}

VX_EXPORT vxOutputStream* vxCreateStdOut(const char* options, const char* path) noexcept {
  try {
    return vx::CreateOutput(EntityManagerOptions::Parse(options), path);
  } catch (...) {
    return nullptr;
  }
}

VX_EXPORT vxInputStream* vxCreateInput(uintptr_t /*reserved*/, const char* options, const char16_t* publicId,
                                       const char16_t* systemId) noexcept {
  try {
    const EntityManagerOptions parsed = EntityManagerOptions::Parse(options);
    // The path that resolution yields; when it is empty, OpenStream answers null and no stream is
    // made.
    const std::string path = vx::ResolveExternalIdentifier(parsed, publicId, systemId);
    return vx::CreateInput(parsed, path.c_str());
  } catch (...) {
    return nullptr;
  }
}

VX_EXPORT vxOutputStream* vxCreateOutput(uintptr_t /*reserved*/, const char* options, const char16_t* publicId,
                                         const char16_t* systemId) noexcept {
  try {
    const EntityManagerOptions parsed = EntityManagerOptions::Parse(options);
    const std::string path = vx::ResolveExternalIdentifier(parsed, publicId, systemId);
    return vx::CreateOutput(parsed, path.c_str());
  } catch (...) {
    return nullptr;
  }
}

// The stream leaves the registry before it is deleted; when the registry answers null, the delete
// does nothing.
VX_EXPORT void vxCloseInput(vxInputStream* stream) noexcept {
  delete static_cast<vx::InputStream*>(
      vx::UnregisterStream(reinterpret_cast<std::uintptr_t>(stream), vx::StreamKind::Input));
}

VX_EXPORT void vxCloseOutput(vxOutputStream* stream) noexcept {
  delete static_cast<vx::OutputStream*>(
      vx::UnregisterStream(reinterpret_cast<std::uintptr_t>(stream), vx::StreamKind::Output));
}

VX_EXPORT int32_t vxRead(vxInputStream* stream, void* record) noexcept {
  vx::InputStream* input = vx::LiveInput(stream);
  // The record goes to the stream unchecked; what a null record does is left to the stream's Read.
  return input == nullptr ? 0 : input->Read(static_cast<vx::EventRecord*>(record));
}

VX_EXPORT int32_t vxRewind(vxInputStream* stream) noexcept {
  vx::InputStream* input = vx::LiveInput(stream);
  return input == nullptr ? 0 : input->Rewind();
}

VX_EXPORT int32_t vxGetProgress(vxInputStream* stream, int16_t scale) noexcept {
  vx::InputStream* input = vx::LiveInput(stream);
  return input == nullptr ? 0 : input->GetProgress(scale);
}

VX_EXPORT int32_t vxInputDesc(vxInputStream* stream, StringBufferRecord* buffer) noexcept {
  vx::InputStream* input = vx::LiveInput(stream);
  if (input == nullptr || buffer == nullptr) return 0;
  // The adapter wraps the host's buffer only for this call, and Describe writes through it.
  vx::StringBufferAdapter adapter(buffer);
  return input->Describe(&adapter);
}

VX_EXPORT int32_t vxWrite(vxOutputStream* stream, void* record) noexcept {
  vx::OutputStream* output = vx::LiveOutput(stream);
  return output == nullptr ? 0 : output->Write(static_cast<vx::EventRecord*>(record));
}

VX_EXPORT int32_t vxOutputDesc(vxOutputStream* stream, StringBufferRecord* buffer) noexcept {
  vx::OutputStream* output = vx::LiveOutput(stream);
  if (output == nullptr || buffer == nullptr) return 0;
  vx::StringBufferAdapter adapter(buffer);
  return output->Describe(&adapter);
}

VX_EXPORT void vxSetEManEnv(void* environment) noexcept {
  // The environment is raised by 1 and kept; null releases the one kept before.
  vx::SetEntityManagerEnvironment(static_cast<vx::MessageObject*>(environment));
}

// The outcome numbers handed to the visitor are the enum's values cast, so they must equal the
// header's constants; this fails the build when the two drift apart.
static_assert(static_cast<int32_t>(vx::CatalogOutcome::Read) == vxCatalogRead &&
              static_cast<int32_t>(vx::CatalogOutcome::Unreadable) == vxCatalogUnreadable &&
              static_cast<int32_t>(vx::CatalogOutcome::TooDeep) == vxCatalogTooDeep &&
              static_cast<int32_t>(vx::CatalogOutcome::Delegated) == vxCatalogDelegated);

VX_EXPORT int32_t vxCatalogChain(const char* options, vxCatalogVisitor visit, void* context) noexcept {
  // No visitor, or no catalog named in the options, answers 0 without walking.
  if (visit == nullptr) return 0;
  try {
    const EntityManagerOptions parsed = EntityManagerOptions::Parse(options);
    if (parsed.catalog.empty()) return 0;
    // The strings handed to the visitor point into the CatalogVisit, so they are valid only during
    // that call; an empty namedIn reaches the visitor as null.
    vx::WalkCatalogChain(parsed, [&](const vx::CatalogVisit& file) {
      visit(context, file.path.c_str(), file.namedIn.empty() ? nullptr : file.namedIn.c_str(),
            static_cast<int32_t>(file.outcome), file.error);
    });
    return 1;
  } catch (...) {
    return 0;
  }
}

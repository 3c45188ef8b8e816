#include "StreamRegistry.h"

#include <unordered_map>

namespace vx {
namespace {

std::unordered_map<const void*, StreamKind>& LiveStreams() {
  static std::unordered_map<const void*, StreamKind> streams;
  return streams;
}

// The live stream found last: a host reads or writes one stream many times
// in a row, and each call checks its handle.
constinit const void* lastFound = nullptr;
constinit StreamKind lastFoundKind = StreamKind::Input;

}  // namespace

bool RegisterStream(const void* stream, StreamKind kind) noexcept {
  try {
    return LiveStreams().emplace(stream, kind).second;
  } catch (...) {
    return false;
  }
}

bool IsLiveStream(const void* stream, StreamKind kind) noexcept {
  if (stream == nullptr) return false;
  if (stream == lastFound) return kind == lastFoundKind;
  const auto found = LiveStreams().find(stream);
  if (found == LiveStreams().end()) return false;
  lastFound = stream;
  lastFoundKind = found->second;
  return found->second == kind;
}

bool UnregisterStream(const void* stream, StreamKind kind) noexcept {
  if (!IsLiveStream(stream, kind)) return false;
  LiveStreams().erase(stream);
  if (lastFound == stream) lastFound = nullptr;
  return true;
}

}  // namespace vx

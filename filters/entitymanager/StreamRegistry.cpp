#include "StreamRegistry.h"

#include <unordered_map>

namespace vx {
namespace {

std::unordered_map<const void*, StreamKind>& LiveStreams() {
  static std::unordered_map<const void*, StreamKind> streams;
  return streams;
}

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
  const auto found = LiveStreams().find(stream);
  return found != LiveStreams().end() && found->second == kind;
}

bool UnregisterStream(const void* stream, StreamKind kind) noexcept {
  if (!IsLiveStream(stream, kind)) return false;
  LiveStreams().erase(stream);
  return true;
}

}  // namespace vx

/*
 * Hands out unique stream handles from an atomic counter and keeps the live streams in one
 * process-wide table keyed by handle and kind.
 */
#include "StreamRegistry.h"

#include <atomic>

#include "LiveObjects.h"

namespace vx {
namespace {

constexpr std::uintptr_t kFirstHandle = 0x10000;

LiveObjects& LiveStreams() {
  // A function-local static, so the table exists before its first use.
  static LiveObjects streams;
  return streams;
}

constinit std::atomic<std::uintptr_t> nextHandle{kFirstHandle};

unsigned KindOf(StreamKind kind) { return static_cast<unsigned>(kind); }

}  // namespace

std::uintptr_t RegisterStream(void* stream, StreamKind kind) noexcept {
  std::uintptr_t handle = nextHandle.load();
  // The last handle stays ungiven, so the count never wraps round.
  do {
    if (handle == UINTPTR_MAX) return 0;
  } while (!nextHandle.compare_exchange_weak(handle, handle + 1));
  return LiveStreams().Add(handle, stream, KindOf(kind)) ? handle : 0;
}

void* FindStream(std::uintptr_t handle, StreamKind kind) noexcept { return LiveStreams().Find(handle, KindOf(kind)); }

void* UnregisterStream(std::uintptr_t handle, StreamKind kind) noexcept {
  return LiveStreams().Remove(handle, KindOf(kind));
}

}  // namespace vx

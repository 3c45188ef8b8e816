#include "ValueStack.h"

#include "Allocation.h"

namespace vx {
namespace {

constexpr std::int16_t kMinimumChunkWords = 10;

// Word 0 of a chunk, which holds the base of the chunk before it.
std::uintptr_t* ChunkOf(std::uintptr_t* base) { return base - 1; }

}  // namespace

ValueStack::ValueStack(std::int16_t chunkWords) noexcept
    : chunkWords_(chunkWords < kMinimumChunkWords ? kMinimumChunkWords : chunkWords) {}

ValueStack::~ValueStack() { Clear(); }

void ValueStack::PushChunk(std::uintptr_t value) noexcept {
  auto* chunk =
      static_cast<std::uintptr_t*>(AllocateBlock(static_cast<std::size_t>(chunkWords_) * sizeof(std::uintptr_t)));
  if (chunk == nullptr) return;
  chunk[0] = reinterpret_cast<std::uintptr_t>(base_);
  base_ = chunk + 1;
  top_ = base_;
  limit_ = chunk + chunkWords_ - 1;
  *top_ = value;
}

std::uintptr_t ValueStack::PopChunk() noexcept {
  // An empty stack: users keep a marker at the bottom, but a crafted input can
  // still ask for more values than were pushed.
  if (top_ == nullptr) return 0;
  const std::uintptr_t value = *top_;
  std::uintptr_t* chunk = ChunkOf(base_);
  auto* previousBase = reinterpret_cast<std::uintptr_t*>(chunk[0]);
  FreeBlock(chunk);
  base_ = previousBase;
  limit_ = previousBase != nullptr ? previousBase + chunkWords_ - 2 : nullptr;
  top_ = limit_;
  return value;
}

void ValueStack::Clear() noexcept {
  while (base_ != nullptr) {
    std::uintptr_t* chunk = ChunkOf(base_);
    base_ = reinterpret_cast<std::uintptr_t*>(chunk[0]);
    FreeBlock(chunk);
  }
  top_ = nullptr;
  limit_ = nullptr;
}

}  // namespace vx

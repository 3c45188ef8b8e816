#include "platform/heap.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/test_hooks.h"

namespace platform {

// Each block carries a header that links it into its heap's list; the list
// lets Destroy release what the owner never freed.
struct alignas(std::max_align_t) Heap::BlockHeader {
  BlockHeader* prev;
  BlockHeader* next;
  std::size_t size;
};

namespace {

std::size_t liveHeaps = 0;
std::size_t liveBlocksAll = 0;
std::uint64_t attempts = 0;

// The failure hook: attempts numbered [failFirst, failLast] after arming fail.
std::uint64_t armedAttempts = 0;
std::uint64_t failFirst = 0;
std::uint64_t failLast = 0;

// Counts one attempt and says whether the hook refuses it.
bool AttemptRefused() {
  ++attempts;
  ++armedAttempts;
  return failFirst != 0 && armedAttempts >= failFirst && armedAttempts <= failLast;
}

}  // namespace

Heap* Heap::Create() {
  if (AttemptRefused()) return nullptr;
  Heap* heap = new (std::nothrow) Heap;
  if (heap) ++liveHeaps;
  return heap;
}

void Heap::Destroy(Heap* heap) {
  if (!heap) return;
  delete heap;
  --liveHeaps;
}

Heap::~Heap() {
  while (first_) {
    BlockHeader* header = first_;
    Unlink(header);
    std::free(header);
  }
}

void Heap::Link(BlockHeader* header) {
  header->prev = nullptr;
  header->next = first_;
  if (first_) first_->prev = header;
  first_ = header;
  ++liveBlocks_;
  ++liveBlocksAll;
  liveBytes_ += header->size;
}

void Heap::Unlink(BlockHeader* header) {
  if (header->prev)
    header->prev->next = header->next;
  else
    first_ = header->next;
  if (header->next) header->next->prev = header->prev;
  --liveBlocks_;
  --liveBlocksAll;
  liveBytes_ -= header->size;
}

void* Heap::Allocate(std::size_t size) {
  if (AttemptRefused() || size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (!header) return nullptr;
  header->size = size;
  Link(header);
  return header + 1;
}

void* Heap::AllocateZeroed(std::size_t size) {
  void* block = Allocate(size);
  if (block) std::memset(block, 0, size);
  return block;
}

void* Heap::Reallocate(void* block, std::size_t size, bool zeroNew) {
  if (!block) return zeroNew ? AllocateZeroed(size) : Allocate(size);
  if (AttemptRefused() || size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  auto* header = static_cast<BlockHeader*>(block) - 1;
  const std::size_t oldSize = header->size;
  // Unlink first: realloc may move the header, and the neighbours must then
  // point at its new place.
  Unlink(header);
  auto* moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + size));
  if (!moved) {
    Link(header);
    return nullptr;
  }
  moved->size = size;
  Link(moved);
  if (zeroNew && size > oldSize) std::memset(reinterpret_cast<char*>(moved + 1) + oldSize, 0, size - oldSize);
  return moved + 1;
}

void Heap::FreeBlock(void* block) {
  auto* header = static_cast<BlockHeader*>(block) - 1;
  Unlink(header);
  std::free(header);
}

std::size_t Heap::SizeOf(const void* block) const { return (static_cast<const BlockHeader*>(block) - 1)->size; }

HeapStats GetHeapStats() { return {liveHeaps, liveBlocksAll, attempts}; }

void FailAllocations(std::uint64_t nth, std::uint64_t count) {
  armedAttempts = 0;
  failFirst = count == 0 ? 0 : nth;
  failLast = nth + count - 1 < nth ? UINT64_MAX : nth + count - 1;
}

std::uint64_t AttemptsSinceArmed() { return armedAttempts; }

}  // namespace platform

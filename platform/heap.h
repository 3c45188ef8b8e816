// A private heap: every block is tracked, so destroying the heap releases
// whatever its owner did not free. Blocks come from the ordinary allocator,
// one allocation each, so the sanitizers still see overruns and leaks.
//
// Tests steer the allocator through a process-wide hook (test_hooks.h), and
// the live counts show what a run left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace platform {

class Heap {
 public:
  // A new, empty heap; null when the allocation hook refuses it.
  static Heap* Create();
  // Frees every block still allocated, then the heap. Null does nothing.
  static void Destroy(Heap* heap);

  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // A block of `size` bytes (a size of 0 gives a valid, distinct block), or
  // null when memory runs out. Blocks are aligned for any scalar type.
  void* Allocate(std::size_t size);
  void* AllocateZeroed(std::size_t size);
  // Resizes a block, keeping its leading bytes; bytes added are zeroed when
  // `zeroNew` is set. Null when memory runs out: the block is then untouched.
  // A null block is allocated afresh.
  void* Reallocate(void* block, std::size_t size, bool zeroNew = false);
  // Returns a block to the heap. Null does nothing, here: the converter
  // frees an entry's attribute list and a rule's leftovers at every element,
  // and most of those are null.
  void Free(void* block) {
    if (block) FreeBlock(block);
  }
  // The size that a block was last given.
  std::size_t SizeOf(const void* block) const;

  std::size_t LiveBlocks() const { return liveBlocks_; }
  std::size_t LiveBytes() const { return liveBytes_; }

  // Zero-filled records: `count` objects of a trivially copyable type whose
  // all-zero bytes are its empty state.
  // T may be a pointer type, for an array of pointers.
  // NOLINTBEGIN(bugprone-sizeof-expression)
  template <class T>
  T* New(std::size_t count = 1) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    if (count > SIZE_MAX / sizeof(T)) return nullptr;
    return static_cast<T*>(AllocateZeroed(count * sizeof(T)));
  }
  // NOLINTEND(bugprone-sizeof-expression)

 private:
  struct BlockHeader;
  Heap() = default;
  ~Heap();
  void Link(BlockHeader* header);
  void Unlink(BlockHeader* header);
  void FreeBlock(void* block);

  BlockHeader* first_ = nullptr;
  std::size_t liveBlocks_ = 0;
  std::size_t liveBytes_ = 0;
};

struct HeapDeleter {
  void operator()(Heap* heap) const { Heap::Destroy(heap); }
};
using UniqueHeap = std::unique_ptr<Heap, HeapDeleter>;

// Process-wide figures over every heap.
struct HeapStats {
  std::size_t LiveHeaps;
  std::size_t LiveBlocks;
  std::uint64_t Attempts;  // allocation attempts since the process started
};
HeapStats GetHeapStats();

}  // namespace platform

// A standard allocator over the foundation's allocation pair, for the
// containers that only grow while the scanner's tables are built. It throws
// std::bad_alloc when a block cannot be had (the builder catches it and
// reports a failed build), and lets the foundation's test hook reach every
// allocation of the build.
#pragma once

#include <cstddef>
#include <new>

#include "Allocation.h"

namespace vx::sgml {

template <typename T>
struct BlockAllocator {
  using value_type = T;

  BlockAllocator() = default;
  template <typename U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* block = AllocateBlock(n * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t) noexcept { FreeBlock(block); }

  template <typename U>
  bool operator==(const BlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace vx::sgml

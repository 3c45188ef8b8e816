#pragma once
// The one allocation pair of the foundation. Nothing here throws: a failed
// allocation is a null result that the caller turns into a refused operation.
// Each library that builds the foundation in has its own copy, hook included.

#include <cstddef>
#include <cstdint>

namespace vx {

// A block of `bytes` bytes, or null when memory is exhausted or the test hook
// fails this call.
void* AllocateBlock(std::size_t bytes) noexcept;

// Frees a block from AllocateBlock; null is ignored.
void FreeBlock(void* block) noexcept;

// Test hook: the `n`th allocation from now fails (1 is the next one), then the
// hook disarms itself. 0 disarms it at once.
void FailNthAllocation(std::uint32_t n) noexcept;

}  // namespace vx

#include "Allocation.h"

#include <new>

namespace vx {
namespace {

// Calls left before the hook fails one; 0 when disarmed.
constinit std::uint32_t allocationsUntilFailure = 0;

}  // namespace

void* AllocateBlock(std::size_t bytes) noexcept {
  if (allocationsUntilFailure != 0 && --allocationsUntilFailure == 0) return nullptr;
  return ::operator new(bytes, std::nothrow);
}

void FreeBlock(void* block) noexcept { ::operator delete(block); }

void FailNthAllocation(std::uint32_t n) noexcept { allocationsUntilFailure = n; }

}  // namespace vx

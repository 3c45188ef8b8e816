// Memory whose addresses serve once in a process: no block handed out here
// ever has the address of an earlier one, freed or not. A library whose
// handles are the addresses of its objects (the event record at the head of
// a parser instance, which the host reads and writes) takes them from here,
// so that the handle of an object that is gone never names a newer one.
//
// Blocks are whole pages cut in order from address space reserved for them.
// A freed block gives its memory back to the system and keeps its
// addresses: they stay mapped, reading zeros, so a host's stray write into a
// closed instance lands in memory that nothing uses. Under the address
// sanitizer a freed block, and the part of a block past the size asked for,
// is poisoned, as the heap's blocks are.
#pragma once

#include <cstddef>
#include <new>

namespace platform {

// A zero-filled block of at least `size` bytes, aligned for any object, at
// addresses that no block had before; null without memory or address space.
void* AllocateSingleUse(std::size_t size) noexcept;

// Gives back the memory of a block of `size` bytes from AllocateSingleUse;
// its addresses are never handed out again. Null is ignored.
void FreeSingleUse(void* block, std::size_t size) noexcept;

// A base that puts the objects of `Object` in single-use memory. They are
// made with new (std::nothrow), which gives null without memory, and
// deleted as usual.
template <typename Object>
struct SingleUseObject {
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateSingleUse(size); }
  static void operator delete(void* block, std::size_t size) noexcept { FreeSingleUse(block, size); }
  // For a constructor that throws.
  static void operator delete(void* block, const std::nothrow_t&) noexcept { FreeSingleUse(block, sizeof(Object)); }
};

}  // namespace platform

#pragma once
// Pointer-sized argument slots, as carried by event records and messages. A
// 16-bit value lives in the low 16 bits of its slot; a reader ignores the high
// bits, and a writer of a 16-bit value may leave them as they were.

#include <cstdint>
#include <type_traits>

namespace vx {

constexpr std::uint16_t SlotLow16(std::uintptr_t slot) noexcept { return static_cast<std::uint16_t>(slot & 0xFFFFu); }

constexpr void SetSlotLow16(std::uintptr_t& slot, std::uint16_t value) noexcept {
  slot = (slot & ~std::uintptr_t{0xFFFF}) | value;
}

// A pointer carried in a slot.
template <typename T>
T* SlotPointer(std::uintptr_t slot) noexcept {
  return reinterpret_cast<T*>(slot);
}

// Packs one argument into a slot: pointers by address, integers and
// enumerations converted.
template <typename A>
std::uintptr_t ToSlot(A value) noexcept {
  if constexpr (std::is_null_pointer_v<A>) {
    return 0;
  } else if constexpr (std::is_pointer_v<A>) {
    return reinterpret_cast<std::uintptr_t>(value);
  } else {
    static_assert(std::is_integral_v<A> || std::is_enum_v<A>, "a slot carries a pointer, an integer or an enumeration");
    return static_cast<std::uintptr_t>(value);
  }
}

}  // namespace vx

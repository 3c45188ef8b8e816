#pragma once
// A service object: a message object whose table of plain service functions
// sits at kServiceTableOffset, where clients in other libraries read it.

#include <cstdint>

#include "MessageObject.h"

namespace vx {

// The table behind an object's header; null for a null object.
template <typename T>
T* ServiceTable(MessageObject* object) noexcept {
  if (object == nullptr) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(object) + kServiceTableOffset);
}

template <typename T>
const T* ServiceTable(const MessageObject* object) noexcept {
  return ServiceTable<T>(const_cast<MessageObject*>(object));
}

// Makers derive from this (or use it as it is). The table is the first own
// member, aligned to a pointer so that the ABI cannot place it in the
// header's tail padding.
template <typename T>
class ServiceObject : public MessageObject {
 public:
  constexpr explicit ServiceObject(const T& contents, MessageObject* ownedBy = nullptr) noexcept
      : MessageObject(ownedBy), table(contents) {}

  // Whether the table lands where clients read it (checked by every maker's
  // tests; the layout cannot be checked at compile time on a polymorphic class).
  bool TableInPlace() const noexcept { return ServiceTable<T>(this) == &table; }

  alignas(T) alignas(void*) T table;
};

}  // namespace vx

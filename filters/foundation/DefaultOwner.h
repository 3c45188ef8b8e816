#pragma once
// The owner that each library keeps for the objects it hands out: told that a
// child's count reached zero (message 1), it deletes the child. The instance
// is constant-initialised with no owner, so it exists before any code of the
// library runs and is destroyed after every function-local static.

#include <cstdint>

#include "MessageObject.h"

namespace vx {

class DefaultOwner : public MessageObject {
 public:
  constexpr DefaultOwner() noexcept : MessageObject(nullptr) {}
  ~DefaultOwner() override = default;

  std::int32_t HandleMessage(std::uint16_t message, const std::uintptr_t* args, std::uint32_t argCount) override;
  // Deletes a child through its virtual destructor; null is ignored.
  virtual void DeleteChild(MessageObject* child);
};

// This library's DefaultOwner, the owner of every object it makes for others.
MessageObject* LibraryOwner() noexcept;

}  // namespace vx

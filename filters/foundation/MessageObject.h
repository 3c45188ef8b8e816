#pragma once
// The reference-counted header through which objects cross library
// boundaries. A client never deletes one: it releases its reference, and when
// the count reaches zero the object's owner (in the library that made it) is
// sent message 1 with the object and deletes it. An object without an owner
// is never deleted by a release; it lives until its library unloads.
//
// Every message goes through the object's `dispatch` procedure, a plain
// function, with its arguments as an array of pointer-sized slots and their
// count. A receiver given fewer slots than it reads answers 0 with no effect.

#include <cstddef>
#include <cstdint>

#include "Slots.h"

namespace vx {

class MessageObject;
class TextString;

using DispatchProc = std::int32_t (*)(MessageObject* object, std::int32_t message, const std::uintptr_t* args,
                                      std::uint32_t argCount);

// Hands the message to the object's HandleMessage; 0 for a null object.
std::int32_t DefaultDispatch(MessageObject* object, std::int32_t message, const std::uintptr_t* args,
                             std::uint32_t argCount);

class MessageObject {
 public:
  // Raises the owner's count when there is one.
  constexpr explicit MessageObject(MessageObject* ownedBy) noexcept
      : owner(ownedBy), dispatch(&DefaultDispatch), refCount(1) {
    if (owner != nullptr) owner->AddRef();
  }
  // Clears dispatch and count, then releases the owner.
  virtual ~MessageObject();

  MessageObject(const MessageObject&) = delete;
  MessageObject& operator=(const MessageObject&) = delete;

  // Handlers compare the message number as a 16-bit value. The base answers 0.
  virtual std::int32_t HandleMessage(std::uint16_t message, const std::uintptr_t* args, std::uint32_t argCount);

  constexpr void AddRef() noexcept { ++refCount; }
  // A count of 0 is left alone; the last reference goes to FinalRelease.
  void Release() noexcept {
    if (refCount > 1) {
      --refCount;
    } else if (refCount == 1) {
      FinalRelease();
    }
  }
  // Sets the count to 0 and tells the owner, which deletes this object.
  void FinalRelease() noexcept;
  // Called on the owner: sends it message 1 with the child.
  void NotifyOwner(MessageObject* child) noexcept;

  MessageObject* owner;
  DispatchProc dispatch;
  std::uint32_t refCount;
};

// A service object's table of functions sits right behind the header.
inline constexpr std::size_t kServiceTableOffset = 32;
static_assert(sizeof(MessageObject) == kServiceTableOffset, "the header is vptr, owner, dispatch and a 32-bit count");

// The one way to send a message: 0 for a null object or one whose dispatch was
// cleared, else the procedure's result.
template <typename... A>
std::int32_t Dispatch(MessageObject* object, std::int32_t message, A... args) {
  if (object == nullptr || object->dispatch == nullptr) return 0;
  const std::uintptr_t slots[sizeof...(A) + 1] = {ToSlot(args)..., 0};
  return object->dispatch(object, message, slots, sizeof...(A));
}

// Asks a context for the service named by a formal public identifier; the
// result is already counted for the caller. Null when the context answers 0.
MessageObject* QueryService(MessageObject* context, const char* identifier, void* extra = nullptr);

// Asks a factory for a new object (count 1); null when it makes none.
MessageObject* CreateInstance(MessageObject* factory);

// Gives a caseless matcher its pattern; the matcher's answer (1 when stored).
std::int32_t SetMatcherPattern(MessageObject* matcher, const TextString& pattern);

}  // namespace vx

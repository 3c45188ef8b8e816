/*
 * Implements the default dispatch, the teardown and release path of a message object, and three
 * request helpers built on Dispatch. Each helper sends message 1 with its own arguments.
 */
#include "MessageObject.h"

#include "TextString.h"

namespace vx {

std::int32_t DefaultDispatch(MessageObject* object, std::int32_t message, const std::uintptr_t* args,
                             std::uint32_t argCount) {
  if (object == nullptr) return 0;
  // Handlers see the message number as 16 bits: 0x10001 is message 1.
  return object->HandleMessage(static_cast<std::uint16_t>(message), args, argCount);
}

MessageObject::~MessageObject() {
  dispatch = nullptr;
  refCount = 0;
  if (owner != nullptr) owner->Release();
  owner = nullptr;
}

std::int32_t MessageObject::HandleMessage(std::uint16_t, const std::uintptr_t*, std::uint32_t) { return 0; }

void MessageObject::FinalRelease() noexcept {
  // The count drops to 0 before the owner hears, so a Release that arrives while the owner deletes
  // this object does nothing.
  refCount = 0;
  if (owner != nullptr) owner->NotifyOwner(this);
}

void MessageObject::NotifyOwner(MessageObject* child) noexcept { Dispatch(this, 1, child); }

MessageObject* QueryService(MessageObject* context, const char* identifier, void* extra) {
  MessageObject* result = nullptr;
  // A receiver may write a result and still answer 0: the answer decides.
  if (Dispatch(context, 1, &result, identifier, extra) == 0) return nullptr;
  return result;
}

MessageObject* CreateInstance(MessageObject* factory) {
  MessageObject* result = nullptr;
  // The answer is ignored: a factory that makes nothing leaves result null.
  Dispatch(factory, 1, &result);
  return result;
}

std::int32_t SetMatcherPattern(MessageObject* matcher, const TextString& pattern) {
  return Dispatch(matcher, 1, pattern.Data(), pattern.Length());
}

}  // namespace vx

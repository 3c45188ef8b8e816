#include "DefaultOwner.h"

namespace vx {
namespace {

// Constant-initialised: it exists before any dynamic initialiser of the
// library runs, and its destructor is registered before any function-local
// static is built, so it dies after all of them.
constinit DefaultOwner libraryOwner;
constinit MessageObject* const libraryOwnerWord = &libraryOwner;

}  // namespace

std::int32_t DefaultOwner::HandleMessage(std::uint16_t message, const std::uintptr_t* args, std::uint32_t argCount) {
  if (message != 1) return MessageObject::HandleMessage(message, args, argCount);
  if (argCount < 1) return 0;
  DeleteChild(SlotPointer<MessageObject>(args[0]));
  return 0;
}

void DefaultOwner::DeleteChild(MessageObject* child) { delete child; }

MessageObject* LibraryOwner() noexcept { return libraryOwnerWord; }

}  // namespace vx

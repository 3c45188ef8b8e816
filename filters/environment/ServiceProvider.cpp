// The message handlers of providers, factories and caseless matchers.

#include <cstdint>
#include <new>

#include "DefaultOwner.h"
#include "Services.h"
#include "Slots.h"

namespace vx::env {

// Message 1 with at least three slots is a lookup; anything else goes to the base handler. Returns
// 1 when Lookup found a service, else 0, with the slot then holding null.
int32_t ServiceProvider::HandleMessage(uint16_t message, const uintptr_t* args, uint32_t argCount) {
  if (message != 1 || argCount < 3) return MessageObject::HandleMessage(message, args, argCount);
  auto** result = SlotPointer<MessageObject*>(args[0]);
  // A null result slot refuses the request before Lookup runs, so no reference is counted.
  if (result == nullptr) return 0;
  *result = Lookup(SlotPointer<const char>(args[1]), SlotPointer<void>(args[2]));
  return *result != nullptr ? 1 : 0;
}

int32_t ServiceFactory::HandleMessage(uint16_t message, const uintptr_t* args, uint32_t argCount) {
  // Only the result slot is needed; 0 reports that Create returned null.
  if (message != 1 || argCount < 1) return MessageObject::HandleMessage(message, args, argCount);
  auto** result = SlotPointer<MessageObject*>(args[0]);
  if (result == nullptr) return 0;
  *result = Create();
  return *result != nullptr ? 1 : 0;
}

CaselessMatcher::CaselessMatcher(MessageObject* ownedBy, decltype(Matcher::Match) match) noexcept
    : ServiceObject(CaselessMatcherTable{{match, 0}, nullptr}, ownedBy) {
  // The base was built with a null pattern pointer, because this member did not exist yet;
  // MatchCaselessPrefix reaches the pattern through this pointer.
  table.pattern = &pattern;
}

int32_t CaselessMatcher::HandleMessage(uint16_t message, const uintptr_t* args, uint32_t argCount) {
  if (message != 1 || argCount < 2) return MessageObject::HandleMessage(message, args, argCount);
  const auto* units = SlotPointer<const char16_t>(args[0]);
  const uint16_t count = SlotLow16(args[1]);
  // A pattern that is not stored leaves the matcher empty, matching nothing.
  pattern.Clear();
  table.matcher.MinimumLength = 0;
  if (units == nullptr) return 0;
  pattern.AssignBuffer(nullptr, units, count);
  // A stored length other than count is treated as a failed copy, leaving the matcher empty.
  if (pattern.Length() != count) {
    pattern.Clear();
    return 0;
  }
  // A pattern of 3 units sets 1; an empty pattern keeps 0 yet still returns 1.
  table.matcher.MinimumLength = count != 0 ? 1 : 0;
  return 1;
}

// Nothrow new gives null on exhaustion, which HandleMessage reports as 0.
MessageObject* CaselessMatcherFactory::Create() { return new (std::nothrow) CaselessMatcher(LibraryOwner(), match); }

}  // namespace vx::env

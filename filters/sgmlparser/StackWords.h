// The two value-stack operations the parser needs beyond push and pop: a push
// that says whether the word went on (the stack drops it without memory) and
// a look at the top word (0 from an empty stack, as from its sentinel).
#pragma once

#include <cstdint>

#include "ValueStack.h"

namespace vx::sgml {

inline bool PushWord(ValueStack& stack, uintptr_t word) {
  const uintptr_t* before = stack.Top();
  stack.Push(word);
  return stack.Top() != before;
}

inline uintptr_t PeekWord(const ValueStack& stack) { return stack.Top() ? *stack.Top() : 0; }

}  // namespace vx::sgml

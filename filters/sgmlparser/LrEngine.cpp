#include "LrEngine.h"

#include <algorithm>

namespace vx::sgml {

bool LrEngine::Init(const GrammarDescriptor* grammar, int size) {
  if (grammar) grammar_ = grammar;
  if (size > 0 || !stack_) {
    const int entries = std::max(size, kMinimumEntries);
    std::unique_ptr<int16_t[], FreeStack> fresh(static_cast<int16_t*>(AllocateBlock(sizeof(int16_t) * entries)));
    if (!fresh) return false;
    stack_ = std::move(fresh);
    size_ = entries;
  }
  top_ = 0;
  stack_[0] = 0;
  keepActions_ = false;
  ClearPending();
  return true;
}

int LrEngine::Lookup(int base, int key) const {
  if (base == 0) return -1;
  const int slot = base + key;
  if (slot < 0 || slot > grammar_->tableSize || grammar_->check[slot] != key) return -1;
  return grammar_->table[slot];
}

bool LrEngine::CanRead(int state, int token) const {
  // Above the last token code a slot may belong to a goto row, whose keys
  // are states: no token there is readable.
  if (token < 0 || token > kMaxTokenCode || grammar_->defaultReduction[state] != 0) return false;
  return Lookup(grammar_->shiftBase[state], token) >= 0 || Lookup(grammar_->reduceBase[state], token) >= 0;
}

void LrEngine::ClearPending() {
  terminator_ = size_ - 1;
  cursor_ = terminator_;
  stack_[terminator_] = -1;
}

int LrEngine::ReduceFrom(int rule, bool stopAtAccept) {
  // The stack's top and the list's terminator stay in locals for the whole
  // chain, which is most of the engine's work.
  const GrammarDescriptor& g = *grammar_;
  int16_t* const stack = stack_.get();
  int top = top_;
  int terminator = terminator_;
  int result = 0;
  for (;;) {
    const int length = g.ruleLength[rule];
    const int lhs = g.lhs[rule];
    const int code = g.actionCode[rule];
    const int exposed = top - length;
    // After the code goes in, the pushed state must stay below the
    // terminator; a reduction that would not fit changes nothing.
    if (lhs < 0 || exposed < 0 || exposed + 1 >= (code ? terminator - 1 : terminator)) {
      result = kStackFull;
      break;
    }
    if (code) {
      stack[terminator] = static_cast<int16_t>(code);
      stack[--terminator] = -1;
    }
    const int below = stack[exposed];
    const bool accepted = below == 0 && lhs == 0;
    int next;
    if (accepted) {
      next = g.finalState;
    } else {
      next = Lookup(g.gotoBase[lhs], below);
      if (next < 0) next = g.defaultGoto[lhs];
    }
    top = exposed + 1;
    stack[top] = static_cast<int16_t>(next);
    if (accepted && stopAtAccept) {
      result = 1;
      break;
    }
    rule = g.defaultReduction[next];
    if (rule == 0) break;
  }
  top_ = top;
  terminator_ = terminator;
  return result;
}

int LrEngine::DefaultReductions() {
  if (!stack_) return kStackFull;
  ClearPending();
  keepActions_ = true;
  const int rule = grammar_->defaultReduction[stack_[top_]];
  return rule == 0 || ReduceFrom(rule, false) >= 0 ? kShifted : kStackFull;
}

int LrEngine::Process(int token) {
  if (!stack_) return kStackFull;
  // After a syntax error or DefaultReductions the list goes on where it ends.
  if (!keepActions_) ClearPending();
  keepActions_ = false;
  if (token < 0) token = 0;
  const GrammarDescriptor& g = *grammar_;
  const bool known = token <= kMaxTokenCode;
  for (;;) {
    const int state = stack_[top_];
    int rule = g.defaultReduction[state];
    if (rule == 0) {
      const int target = known ? Lookup(g.shiftBase[state], token) : -1;
      if (target >= 0) {
        if (top_ + 1 >= terminator_) return kStackFull;
        stack_[++top_] = static_cast<int16_t>(target);
        return kShifted;
      }
      rule = known ? Lookup(g.reduceBase[state], token) : -1;
      if (rule < 0) {
        if (state == g.finalState && token == 0) return kShifted;
        keepActions_ = true;
        return kSyntaxError;
      }
    }
    // Accepting the input ends the token 0 (the end of input) here.
    const int reduced = ReduceFrom(rule, token == 0);
    if (reduced < 0) return kStackFull;
    if (reduced > 0) return kShifted;
  }
}

int LrEngine::FindRecovery(int token, std::span<const int16_t> list) const {
  if (!stack_) return 0;
  const int state = stack_[top_];
  for (const int16_t entry : list) {
    if (entry == 0) break;
    if (entry < 0 ? -entry == token : CanRead(state, entry)) return entry;
  }
  return 0;
}

int LrEngine::NextPendingAction() {
  if (!stack_ || cursor_ <= terminator_) return -1;
  return stack_[cursor_--];
}

LrEngine::View LrEngine::Inspect() const {
  return {std::span<const int16_t>(stack_.get(), stack_ ? size_ : 0), top_, terminator_, cursor_};
}

}  // namespace vx::sgml

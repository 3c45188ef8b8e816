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

bool LrEngine::Reduce(int rule, bool& accepted) {
  const int length = grammar_->ruleLength[rule];
  const int lhs = grammar_->lhs[rule];
  const int code = grammar_->actionCode[rule];
  const int exposed = top_ - length;
  if (lhs < 0 || exposed < 0) return false;
  // After the code goes in, the pushed state must stay below the terminator.
  const int limit = code ? terminator_ - 1 : terminator_;
  if (exposed + 1 >= limit) return false;
  if (code) {
    stack_[terminator_] = static_cast<int16_t>(code);
    --terminator_;
    stack_[terminator_] = -1;
  }
  const int below = stack_[exposed];
  int next;
  accepted = below == 0 && lhs == 0;
  if (accepted) {
    next = grammar_->finalState;
  } else {
    next = Lookup(grammar_->gotoBase[lhs], below);
    if (next < 0) next = grammar_->defaultGoto[lhs];
  }
  top_ = exposed + 1;
  stack_[top_] = static_cast<int16_t>(next);
  return true;
}

bool LrEngine::ReduceDefaults() {
  bool accepted = false;
  while (const int rule = grammar_->defaultReduction[stack_[top_]]) {
    if (!Reduce(rule, accepted)) return false;
  }
  return true;
}

int LrEngine::DefaultReductions() {
  if (!stack_) return kStackFull;
  ClearPending();
  keepActions_ = true;
  return ReduceDefaults() ? kShifted : kStackFull;
}

int LrEngine::Process(int token) {
  if (!stack_) return kStackFull;
  // After a syntax error or DefaultReductions the list goes on where it ends.
  if (!keepActions_) ClearPending();
  keepActions_ = false;
  if (token < 0) token = 0;
  for (;;) {
    const int state = stack_[top_];
    int rule = grammar_->defaultReduction[state];
    if (rule == 0) {
      const bool known = token <= kMaxTokenCode;
      const int target = known ? Lookup(grammar_->shiftBase[state], token) : -1;
      if (target >= 0) {
        if (top_ + 1 >= terminator_) return kStackFull;
        stack_[++top_] = static_cast<int16_t>(target);
        return kShifted;
      }
      rule = known ? Lookup(grammar_->reduceBase[state], token) : -1;
      if (rule < 0) {
        if (state == grammar_->finalState && token == 0) return kShifted;
        keepActions_ = true;
        return kSyntaxError;
      }
    }
    do {
      bool accepted = false;
      if (!Reduce(rule, accepted)) return kStackFull;
      if (accepted && token == 0) return kShifted;
      rule = grammar_->defaultReduction[stack_[top_]];
    } while (rule != 0);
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

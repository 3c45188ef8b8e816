// The table-driven LALR(1) engine of the DTD parser.
//
// The engine runs the automaton of grammar/GrammarTables on one token at a
// time. It calls no semantic code: each reduction appends its rule's action
// code to a pending list that the parse step reads back (NextPendingAction)
// and runs. States and pending codes share one array: states grow upwards
// from entry 0, the list grows downwards from the last entry, each code
// followed by a -1 terminator below it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Allocation.h"
#include "grammar/GrammarTables.h"

namespace vx::sgml {

class LrEngine {
 public:
  // Results of Process and DefaultReductions.
  static constexpr int kShifted = 1;      // shifted, or the input accepted
  static constexpr int kSyntaxError = 0;  // stack and recorded codes untouched
  static constexpr int kStackFull = -1;   // states and codes would meet

  static constexpr int kMinimumEntries = 10;

  // No stack until Init gives one a size.
  explicit LrEngine(const GrammarDescriptor& grammar = kGrammar) : grammar_(&grammar) {}

  // Takes the grammar when one is given; with a size, replaces the stack by
  // one of max(size, 10) entries (without memory nothing changes and false
  // comes back); then empties the stack: state 0 alone, no pending codes.
  // Init(nullptr, 0) is the reset between runs.
  bool Init(const GrammarDescriptor* grammar, int size);

  // Reduces while the current state reduces without a token, starting a
  // fresh pending list that the next Process continues.
  int DefaultReductions();

  // Runs the automaton on one token (a negative token counts as 0, the end
  // of input). After a syntax error the next Process continues the pending
  // list, so codes reduced before the error are kept.
  int Process(int token);

  // The first entry of list (up to a 0 or the span's end) that fits: a
  // positive x when the current state shifts or reduces on x, a negative x
  // when -x is the token. 0 when none fits.
  int FindRecovery(int token, std::span<const int16_t> list) const;

  int CurrentState() const { return stack_ ? stack_[top_] : 0; }

  // The next pending action code, or -1 at the list's end (where it stays).
  int NextPendingAction();
  // Whether NextPendingAction has a code to give.
  bool HasPendingActions() const { return cursor_ > terminator_; }

  // The raw array, for tests that check its invariants.
  struct View {
    std::span<const int16_t> entries;
    int top;         // index of the current state
    int terminator;  // index of the pending list's -1
    int cursor;      // index of the next code NextPendingAction reads
  };
  View Inspect() const;

 private:
  // The table entry of (base, key), or -1 when the slot is not the key's.
  int Lookup(int base, int key) const;
  bool CanRead(int state, int token) const;
  void ClearPending();
  // Reduces by the rule, then by the default reduction of each state that
  // leads to: pops each rule's symbols, appends its code and pushes the goto
  // state. kStackFull when a reduction would not fit (it changes nothing;
  // those before it stay made); 1 when the start symbol was reduced from
  // state 0 and stopAtAccept holds, the chain then ending there; else 0.
  int ReduceFrom(int rule, bool stopAtAccept);

  struct FreeStack {
    void operator()(int16_t* entries) const { FreeBlock(entries); }
  };

  const GrammarDescriptor* grammar_;
  std::unique_ptr<int16_t[], FreeStack> stack_;
  int size_ = 0;
  int top_ = 0;
  int terminator_ = 0;
  int cursor_ = 0;
  bool keepActions_ = false;
};

}  // namespace vx::sgml

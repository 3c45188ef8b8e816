// Random sentences of the grammar, for the engine's tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "grammar/GrammarTables.h"

namespace vx::sgml {
namespace rules {
#include "GrammarRules.inc"
}  // namespace rules

// A sentence of the grammar with the action codes its derivation runs, in
// post-order (children before their rule), which is the order of an LR
// parser's reductions.
struct Derivation {
  std::vector<int> tokens;
  std::vector<int> codes;
};

// Expands from the start symbol. Below the depth bound a nonterminal takes an
// alternative not used yet when it has one, else a random one; past the bound
// the alternative that ends soonest, so every sentence is finite.
class SentenceGenerator {
 public:
  SentenceGenerator(uint64_t seed, int depthBound) : random_(seed), depthBound_(depthBound) {
    used_[0] = true;
    byLhs_.resize(kNonterminalCount);
    for (int r = 1; r < kRuleCount; ++r) byLhs_[rules::kRuleLhs[r]].push_back(r);
    // height[n]: the least depth of a finished subtree of n.
    std::vector<int> height(kNonterminalCount, kUnknown);
    for (bool changed = true; changed;) {
      changed = false;
      for (int r = 1; r < kRuleCount; ++r) {
        int h = 1;
        for (int s : Symbols(r)) {
          if (s >= rules::kNonterminalBase) h = std::max(h, height[s - rules::kNonterminalBase] + 1);
        }
        const int lhs = rules::kRuleLhs[r];
        if (h < height[lhs]) {
          height[lhs] = h;
          shortest_[lhs] = r;
          changed = true;
        }
      }
    }
  }

  Derivation Next() {
    Derivation d;
    Expand(0, 0, d);
    return d;
  }

  int UnusedRules() const {
    int n = 0;
    for (bool u : used_) n += u ? 0 : 1;
    return n;
  }

 private:
  static constexpr int kUnknown = 1 << 20;

  static std::vector<int> Symbols(int rule) {
    return {rules::kRuleSymbols.begin() + rules::kRuleStart[rule],
            rules::kRuleSymbols.begin() + rules::kRuleStart[rule + 1]};
  }

  int Choose(int nonterminal, int depth) {
    if (depth >= depthBound_) return shortest_[nonterminal];
    std::vector<int> fresh;
    for (int r : byLhs_[nonterminal]) {
      if (!used_[r]) fresh.push_back(r);
    }
    const std::vector<int>& from = fresh.empty() ? byLhs_[nonterminal] : fresh;
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random_)];
  }

  void Expand(int nonterminal, int depth, Derivation& d) {
    const int rule = Choose(nonterminal, depth);
    used_[rule] = true;
    for (int s : Symbols(rule)) {
      if (s >= rules::kNonterminalBase)
        Expand(s - rules::kNonterminalBase, depth + 1, d);
      else
        d.tokens.push_back(s);
    }
    if (kGrammar.actionCode[rule] != 0) d.codes.push_back(kGrammar.actionCode[rule]);
  }

  std::mt19937_64 random_;
  int depthBound_;
  std::array<bool, kRuleCount> used_{};
  std::array<int, kNonterminalCount> shortest_{};
  std::vector<std::vector<int>> byLhs_;
};

}  // namespace vx::sgml

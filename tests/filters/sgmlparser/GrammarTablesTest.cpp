// The generated tables are internally consistent: every entry the engine can
// read is in range for what it indexes.
#include <gtest/gtest.h>

#include "grammar/GrammarTables.h"

namespace vx::sgml {
namespace {

// The generated descriptor under test, shared by every check below.
const GrammarDescriptor& g = kGrammar;

TEST(GrammarTables, RulesAndDefaultsInRange) {
  // Rule 0 alone has no left-hand side (-1); every other rule's lhs must index a nonterminal, so
  // the loop starts at 1.
  EXPECT_EQ(g.lhs[0], -1);
  for (int r = 1; r < kRuleCount; ++r) {
    EXPECT_GE(g.lhs[r], 0) << "rule " << r;
    EXPECT_LT(g.lhs[r], kNonterminalCount) << "rule " << r;
    EXPECT_GE(g.ruleLength[r], 0) << "rule " << r;
  }
  for (int s = 0; s < kStateCount; ++s) {
    EXPECT_GE(g.defaultReduction[s], 0) << "state " << s;
    EXPECT_LT(g.defaultReduction[s], kRuleCount) << "state " << s;
    if (g.defaultReduction[s] != 0) {
      // A state that reduces without a token has nothing else to do.
      EXPECT_EQ(g.shiftBase[s], 0) << "state " << s;
      EXPECT_EQ(g.reduceBase[s], 0) << "state " << s;
    }
  }
  for (int n = 0; n < kNonterminalCount; ++n) {
    EXPECT_GE(g.defaultGoto[n], 0);
    EXPECT_LT(g.defaultGoto[n], kStateCount);
  }
  // tableSize is the last usable slot index, one below the slot count, which is why slot loops run
  // up to it inclusively.
  EXPECT_EQ(g.tableSize, kTableSlots - 1);
  EXPECT_EQ(g.finalState, 1);
}

// Walks every slot of a row; each must hold a value valid for the row kind.
template <typename Check>
void ForEachSlot(int base, int lowKey, int highKey, Check check) {
  // A base of 0 marks a row with no entries in the packed table.
  if (base == 0) return;
  for (int key = lowKey; key <= highKey; ++key) {
    const int slot = base + key;
    // In the packed table a key's entry sits at base plus key and belongs to this row only when
    // check at that slot equals the key. With base 40, key 3 reads slot 43 only if check[43] is 3;
    // slots outside 0 to tableSize are skipped.
    if (slot >= 0 && slot <= g.tableSize && g.check[slot] == key) check(key, g.table[slot]);
  }
}

TEST(GrammarTables, EveryRowEntryIsAValidStateOrRule) {
  for (int s = 0; s < kStateCount; ++s) {
    // Shift and goto targets must be states other than 0, and reduce entries rules other than 0.
    ForEachSlot(g.shiftBase[s], 0, kMaxTokenCode, [&](int key, int target) {
      EXPECT_GT(target, 0) << "shift " << s << " on " << key;
      EXPECT_LT(target, kStateCount) << "shift " << s << " on " << key;
    });
    ForEachSlot(g.reduceBase[s], 0, kMaxTokenCode, [&](int key, int rule) {
      EXPECT_GT(rule, 0) << "reduce " << s << " on " << key;
      EXPECT_LT(rule, kRuleCount) << "reduce " << s << " on " << key;
    });
  }
  for (int n = 0; n < kNonterminalCount; ++n) {
    // Goto rows are keyed by the state being left, so their keys cover every state.
    ForEachSlot(g.gotoBase[n], 0, kStateCount - 1, [&](int key, int target) {
      EXPECT_GT(target, 0) << "goto " << n << " from " << key;
      EXPECT_LT(target, kStateCount) << "goto " << n << " from " << key;
    });
  }
  for (int slot = 0; slot <= g.tableSize; ++slot) EXPECT_GE(g.check[slot], -1) << "slot " << slot;
}

TEST(GrammarTables, ScannerTablesInRange) {
  for (int s = 0; s < kStateCount; ++s) {
    EXPECT_GE(kStateMode[s], 0) << "state " << s;
    EXPECT_LT(kStateMode[s], kScanModeCount) << "state " << s;
    EXPECT_GE(kStateReservedSet[s], -1) << "state " << s;
    EXPECT_LE(kStateReservedSet[s], 8) << "state " << s;
  }
  for (const ScanMode& mode : kScanModes) {
    EXPECT_LE(mode.delimiterCount, mode.delimiters.size());
    // Only the first delimiterCount entries of a mode are active, and each must be a token that
    // has a name.
    for (int i = 0; i < mode.delimiterCount; ++i) EXPECT_NE(kTokenNames[mode.delimiters[i]], nullptr);
  }
  for (const ReservedSet& set : kReservedSets) {
    for (int i = 0; i < set.count; ++i) {
      EXPECT_GE(set.tokens[i], token::ANY);
      EXPECT_LE(set.tokens[i], token::YES);
    }
  }
}

TEST(GrammarTables, TokenNamesFollowTheCodes) {
  EXPECT_STREQ(kTokenNames[token::Name], "Name");
  EXPECT_STREQ(kTokenNames[token::CDATA], "CDATA");
  EXPECT_STREQ(kTokenNames[token::NAME], "NAME");
  EXPECT_STREQ(kTokenNames[token::VI], "VI");
  EXPECT_STREQ(kTokenNames[token::YES], "YES");
  for (int unused : {278, 311, 323, 324, 380}) EXPECT_EQ(kTokenNames[unused], nullptr);
}

}  // namespace
}  // namespace vx::sgml

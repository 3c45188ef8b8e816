// The engine on the real grammar: random sentences of the grammar parse with
// their action codes in derivation order, syntax errors keep what was
// recorded, and nesting past the stack stops cleanly.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "Allocation.h"
#include "LrEngine.h"
#include "SentenceGenerator.h"
#include "grammar/GrammarActions.h"
#include "grammar/GrammarTables.h"
#include "tests/support/test_seed.h"

namespace vx::sgml {
namespace {

constexpr std::array<int16_t, 9> kRecovery = {263, -263, 293, 301, 289, 290, -289, -290, 0};

void ReadPending(LrEngine& engine, std::vector<int>& codes) {
  for (int code; (code = engine.NextPendingAction()) >= 0;) codes.push_back(code);
}

TEST(LrEngine, RandomSentencesParseWithTheirCodesInDerivationOrder) {
  const testing_support::TestSeed seed(20261215);
  SentenceGenerator generator(seed, 14);
  LrEngine engine;
  ASSERT_TRUE(engine.Init(&kGrammar, 20000));
  for (int sentence = 0; sentence < 400; ++sentence) {
    const Derivation d = generator.Next();
    ASSERT_TRUE(engine.Init(nullptr, 0));
    std::vector<int> read;
    for (size_t i = 0; i < d.tokens.size(); ++i) {
      ASSERT_EQ(engine.DefaultReductions(), LrEngine::kShifted);
      ASSERT_EQ(engine.Process(d.tokens[i]), LrEngine::kShifted)
          << "sentence " << sentence << ", token " << i << " (" << kTokenNames[d.tokens[i]] << ") in state "
          << engine.CurrentState();
      ReadPending(engine, read);
    }
    ASSERT_EQ(engine.DefaultReductions(), LrEngine::kShifted);
    ASSERT_EQ(engine.Process(0), LrEngine::kShifted) << "sentence " << sentence;
    ReadPending(engine, read);
    EXPECT_EQ(engine.CurrentState(), kGrammar.finalState);
    ASSERT_EQ(read, d.codes) << "sentence " << sentence;
  }
  EXPECT_EQ(generator.UnusedRules(), 0);
}

// Feeds tokens the way the parse step does; returns the last result.
int Feed(LrEngine& engine, std::initializer_list<int> tokens) {
  for (int t : tokens) {
    int result = engine.DefaultReductions();
    if (result == LrEngine::kShifted) result = engine.Process(t);
    if (result != LrEngine::kShifted) return result;
    std::vector<int> ignored;
    ReadPending(engine, ignored);
  }
  return LrEngine::kShifted;
}

TEST(LrEngine, EndOfSourceFirstIsAnErrorMendedByASeparator) {
  LrEngine engine;
  ASSERT_TRUE(engine.Init(&kGrammar, 300));
  ASSERT_EQ(engine.DefaultReductions(), LrEngine::kShifted);
  EXPECT_EQ(engine.Process(token::EndOfSource), LrEngine::kSyntaxError);
  EXPECT_EQ(engine.FindRecovery(token::EndOfSource, kRecovery), token::Separator);
}

TEST(LrEngine, NameGroupNeedsNoSeparatorBeforeMinimization) {
  // <!ELEMENT (a|b)- O (#PCDATA)>: the group's GRPC ends it, as after a
  // name a separator does.
  LrEngine engine;
  ASSERT_TRUE(engine.Init(&kGrammar, 300));
  EXPECT_EQ(Feed(engine, {token::MdoElement, token::Separator, token::GRPO, token::Name, token::OR, token::Name,
                          token::GRPC, token::MINUS, token::Separator, token::O, token::Separator, token::GRPO,
                          token::RNI, token::PCDATA, token::GRPC, token::MDC}),
            LrEngine::kShifted);
  // After a name the separator is still required: "a-" would be one name.
  ASSERT_TRUE(engine.Init(nullptr, 0));
  ASSERT_EQ(Feed(engine, {token::MdoElement, token::Separator, token::Name}), LrEngine::kShifted);
  ASSERT_EQ(engine.DefaultReductions(), LrEngine::kShifted);
  EXPECT_EQ(engine.Process(token::MINUS), LrEngine::kSyntaxError);
  EXPECT_EQ(engine.FindRecovery(token::MINUS, kRecovery), token::Separator);
}

TEST(LrEngine, InsertedTokenContinuesThePendingList) {
  // <!ELEMENT a) : the name reduces (KeepName, StartList) before the error.
  LrEngine engine;
  ASSERT_TRUE(engine.Init(&kGrammar, 300));
  ASSERT_EQ(Feed(engine, {token::MdoElement, token::Separator, token::Name}), LrEngine::kShifted);
  ASSERT_EQ(engine.DefaultReductions(), LrEngine::kShifted);
  EXPECT_EQ(engine.Process(token::GRPC), LrEngine::kSyntaxError);
  EXPECT_EQ(engine.FindRecovery(token::GRPC, kRecovery), token::Separator);
  EXPECT_EQ(engine.Process(token::Separator), LrEngine::kShifted);
  std::vector<int> codes;
  ReadPending(engine, codes);
  EXPECT_EQ(codes, (std::vector<int>{action::KeepName, action::StartList}));
}

TEST(LrEngine, RecoveryListIsReadOnlyToItsEnd) {
  LrEngine engine;
  ASSERT_TRUE(engine.Init(&kGrammar, 300));
  ASSERT_EQ(engine.DefaultReductions(), LrEngine::kShifted);
  // No terminating 0: the search stops at the span's end.
  const std::array<int16_t, 2> unterminated = {token::MDC, token::PIC};
  EXPECT_EQ(engine.FindRecovery(token::EndOfSource, unterminated), 0);
  const std::array<int16_t, 3> dropping = {token::MDC, -token::EndOfSource, token::Separator};
  EXPECT_EQ(engine.FindRecovery(token::EndOfSource, dropping), -token::EndOfSource);
  EXPECT_EQ(engine.FindRecovery(token::EndOfSource, {}), 0);
}

TEST(LrEngine, TokensOutsideTheCodesAreSyntaxErrors) {
  LrEngine engine;
  ASSERT_TRUE(engine.Init(&kGrammar, 300));
  ASSERT_EQ(engine.DefaultReductions(), LrEngine::kShifted);
  const int state = engine.CurrentState();
  for (int t : {425, 500, 855, 3000, 32767}) {
    EXPECT_EQ(engine.Process(t), LrEngine::kSyntaxError) << t;
    EXPECT_EQ(engine.CurrentState(), state);
    EXPECT_EQ(engine.FindRecovery(0, std::array<int16_t, 2>{static_cast<int16_t>(t), 0}), 0);
  }
  // A negative token is the end of input: an error at the start too.
  EXPECT_EQ(engine.Process(-5), LrEngine::kSyntaxError);
}

// <!ELEMENT a ((((... : every group nests one level deeper.
int GroupsUntilFull(int stackSize) {
  LrEngine engine;
  EXPECT_TRUE(engine.Init(&kGrammar, stackSize));
  EXPECT_EQ(Feed(engine, {token::MdoElement, token::Separator, token::Name, token::Separator}), LrEngine::kShifted);
  for (int groups = 1; groups <= 1000; ++groups) {
    const int result = Feed(engine, {token::GRPO});
    const LrEngine::View view = engine.Inspect();
    EXPECT_EQ(view.entries[0], 0);
    EXPECT_LT(view.top, view.terminator);
    EXPECT_EQ(view.entries[view.terminator], -1);
    if (result == LrEngine::kStackFull) {
      // Stays full, without writing: the same token fails the same way.
      EXPECT_EQ(engine.Process(token::GRPO), LrEngine::kStackFull);
      EXPECT_EQ(engine.Inspect().top, view.top);
      return groups;
    }
    EXPECT_EQ(result, LrEngine::kShifted);
  }
  return 0;
}

TEST(LrEngine, NestingPastTheStackStopsTheOperation) {
  const int small = GroupsUntilFull(10);
  EXPECT_GT(small, 0);
  EXPECT_LE(small, 5);
  const int parser = GroupsUntilFull(300);
  EXPECT_GT(parser, 50);
  EXPECT_LE(parser, 150);
  // Fewer than 10 entries are never allocated.
  EXPECT_EQ(GroupsUntilFull(1), small);
}

TEST(LrEngine, ResetEmptiesStackAndList) {
  LrEngine engine;
  ASSERT_TRUE(engine.Init(&kGrammar, 300));
  ASSERT_EQ(Feed(engine, {token::MdoElement, token::Separator, token::Name}), LrEngine::kShifted);
  ASSERT_EQ(engine.DefaultReductions(), LrEngine::kShifted);
  ASSERT_TRUE(engine.Init(nullptr, 0));
  EXPECT_EQ(engine.CurrentState(), 0);
  EXPECT_EQ(engine.NextPendingAction(), -1);
  EXPECT_EQ(engine.Inspect().entries.size(), 300u);
}

TEST(LrEngine, FailedInitKeepsTheOldStack) {
  LrEngine engine;
  ASSERT_TRUE(engine.Init(&kGrammar, 300));
  ASSERT_EQ(Feed(engine, {token::MdoElement, token::Separator}), LrEngine::kShifted);
  const int state = engine.CurrentState();
  FailNthAllocation(1);
  EXPECT_FALSE(engine.Init(nullptr, 5000));
  FailNthAllocation(0);
  // Nothing changed: the run can go on.
  EXPECT_EQ(engine.Inspect().entries.size(), 300u);
  EXPECT_EQ(engine.CurrentState(), state);
  EXPECT_EQ(Feed(engine, {token::Name, token::Separator}), LrEngine::kShifted);
  // A new engine whose first stack cannot be had refuses everything.
  LrEngine other;
  FailNthAllocation(1);
  EXPECT_FALSE(other.Init(&kGrammar, 300));
  FailNthAllocation(0);
  EXPECT_EQ(other.Process(token::Separator), LrEngine::kStackFull);
}

TEST(LrEngine, WithoutAStackEveryOperationIsRefused) {
  LrEngine engine;
  EXPECT_EQ(engine.DefaultReductions(), LrEngine::kStackFull);
  EXPECT_EQ(engine.Process(token::Separator), LrEngine::kStackFull);
  EXPECT_EQ(engine.FindRecovery(0, kRecovery), 0);
  EXPECT_EQ(engine.NextPendingAction(), -1);
  EXPECT_EQ(engine.CurrentState(), 0);
}

}  // namespace
}  // namespace vx::sgml

// The seeded form of the token-stream fuzz target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <vector>

#include "SentenceGenerator.h"
#include "TokenStreamFuzz.h"
#include "tests/support/test_seed.h"

namespace vx::sgml {
namespace {

TEST(TokenStreamFuzz, RandomStreamsKeepTheEngineSound) {
  const testing_support::TestSeed seed(424242);
  std::mt19937_64 random(seed);
  SentenceGenerator sentences(seed, 16);
  auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  for (int run = 0; run < 3000; ++run) {
    std::vector<uint8_t> bytes;
    if (run % 2 == 0) {
      // Noise: mostly known tokens, some raw codes.
      bytes.resize(below(600));
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    } else {
      // A sentence of the grammar with a few bytes changed, inserted or
      // dropped: the engine gets deep before the errors come.
      bytes = EncodeTokens(sentences.Next().tokens);
      for (size_t edits = below(4); edits > 0 && !bytes.empty(); --edits) {
        const size_t at = below(bytes.size());
        switch (below(3)) {
          case 0: bytes[at] = static_cast<uint8_t>(random()); break;
          case 1: bytes.insert(bytes.begin() + at, static_cast<uint8_t>(random())); break;
          default: bytes.erase(bytes.begin() + at); break;
        }
      }
    }
    for (int stack : {10, 300}) {
      const std::string fault = RunTokenStream(bytes, stack);
      ASSERT_EQ(fault, "") << "run " << run << ", stack " << stack;
    }
  }
}

}  // namespace
}  // namespace vx::sgml

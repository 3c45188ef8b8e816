// The seeded fuzz run: mutated and spliced DTDs, each run checked for its
// properties. The same seed gives the same inputs, so a failure repeats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "ParserFuzz.h"
#include "tests/support/test_seed.h"

namespace vx::sgml {
namespace {

TEST(ParserFuzz, MutatedDtdsKeepTheRunProperties) {
  const char* inputs = std::getenv("VX_PARSER_FUZZ_INPUTS");
  const int count = inputs ? std::atoi(inputs) : 20000;
  const std::vector<std::string> seeds = FuzzSeeds();
  const testing_support::TestSeed seed(22);
  std::mt19937 random(seed);
  int failures = 0;
  for (int i = 0; i < count && failures < 5; ++i) {
    const std::string text = MutateDtd(seeds, random);
    const std::string problem = RunFuzzInput(text);
    if (!problem.empty()) {
      ++failures;
      ADD_FAILURE() << "input " << i << ": " << problem << "\n" << text;
    }
  }
}

}  // namespace
}  // namespace vx::sgml

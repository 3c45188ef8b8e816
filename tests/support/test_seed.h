// The seeds of the random tests. Every random test takes its seed from here,
// so that one variable replays any of them: VX_TEST_SEED=N in the
// environment gives every random test the seed N. Without it a test uses its
// own fixed seed, or a fresh one each run. Every failure inside the seed's
// scope names the seed and how to replay it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <random>
#include <source_location>
#include <string>
#include <vector>

namespace testing_support {

// The seed that VX_TEST_SEED gives (decimal, or hex with 0x), if any.
inline std::optional<std::uint32_t> GivenTestSeed() {
  const char* text = std::getenv("VX_TEST_SEED");
  if (!text || !*text) return std::nullopt;
  return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0));
}

// A list of fixed seeds for a test that runs once per seed, or only the
// given one.
inline std::vector<std::uint32_t> TestSeeds(std::initializer_list<std::uint32_t> fixed) {
  if (const auto given = GivenTestSeed()) return {*given};
  return fixed;
}

// One test's seed, named in every failure while it lives.
class TestSeed {
 public:
  // `fixed`, unless VX_TEST_SEED gives one.
  explicit TestSeed(std::uint32_t fixed, std::source_location where = std::source_location::current())
      : value_(GivenTestSeed().value_or(fixed)), trace_(where.file_name(), static_cast<int>(where.line()), Note()) {}

  // A fresh seed at every run, unless VX_TEST_SEED gives one.
  static TestSeed Fresh(std::source_location where = std::source_location::current()) {
    return TestSeed(std::random_device{}(), where);
  }

  TestSeed(const TestSeed&) = delete;
  TestSeed& operator=(const TestSeed&) = delete;

  std::uint32_t Value() const { return value_; }
  operator std::uint32_t() const { return value_; }

 private:
  std::string Note() const {
    return "random seed " + std::to_string(value_) + " (VX_TEST_SEED=" + std::to_string(value_) + " replays it)";
  }

  std::uint32_t value_;
  ::testing::ScopedTrace trace_;
};

}  // namespace testing_support

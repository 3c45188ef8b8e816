// How many random cases a test runs. Under the address and undefined-behaviour
// sanitizers a case costs five to fifteen times what it costs in the plain
// build, so there a test may run fewer of its cases: the first ones of the same
// sequence, as many as still reach every line and branch of the code under
// test that the full count reaches (or, for the prolog fuzz test, as many as
// it reached there in the time it once ran for; each test says which). The
// plain build runs the full count.
// VX_CASES in the environment chooses for any build: "full" gives the full
// counts, "fewer" the sanitizer build's (with a coverage build, it shows what
// the smaller counts reach).
#pragma once

#include <cstdlib>
#include <string_view>
#include <vector>

namespace testing_support {

// True in a build with AddressSanitizer: GCC's macro, clang's feature test.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif
#else
inline constexpr bool kSanitizerBuild = false;
#endif

// Whether this run takes the smaller counts.
inline bool FewerCases() {
  const char* text = std::getenv("VX_CASES");
  const std::string_view asked = text ? text : "";
  if (asked == "full") return false;
  if (asked == "fewer") return true;
  return kSanitizerBuild;
}

// `full`, or `fewer` where the run takes the smaller counts.
template <class Count>
Count CaseCount(Count full, Count fewer) {
  return FewerCases() && fewer < full ? fewer : full;
}

// The first CaseCount(cases.size(), fewer) of `cases`.
template <class Case>
std::vector<Case> FirstCases(std::vector<Case> cases, std::size_t fewer) {
  cases.resize(CaseCount(cases.size(), fewer));
  return cases;
}

}  // namespace testing_support

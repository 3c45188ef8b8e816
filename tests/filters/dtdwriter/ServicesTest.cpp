// Looking up the writer's services, and giving every reference back.

#include <gtest/gtest.h>

#include <vector>

#include "EnvironmentServices.h"
#include "FakeEnvironment.h"
#include "RealEnvironment.h"
#include "ServiceIds.h"

namespace vx::dtd::test {
namespace {

// The counts of the environment library's objects the services take: the
// global context, the services looked up, and the owner of the matchers.
std::vector<std::uint32_t> LibraryCounts(MessageObject* global) {
  namespace ids = service_ids;
  // The global context's own count comes first; it is read directly, so there is no reference to
  // give back.
  std::vector<std::uint32_t> counts{global->refCount};
  // The SGML context is held until the end because four lookups go through it. It is counted and
  // released last.
  MessageObject* sgml = QueryService(global, ids::kSgmlContextId);
  // A null service is expected to fail the test and is skipped, so that counts vector comes out
  // shorter and will not equal the baseline.
  const auto count = [&counts](MessageObject* object) {
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return;
    counts.push_back(object->refCount - 1);  // less the reference taken to read it
    object->Release();
  };
  count(QueryService(global, ids::kIso8859FormatId));
  count(QueryService(global, ids::kAtomLengthMetricId));
  count(QueryService(sgml, ids::kStandardFormatId));
  count(QueryService(sgml, ids::kWhiteSpaceTypeId));
  count(QueryService(sgml, ids::kAtomLengthMetricId));
  MessageObject* factory = QueryService(sgml, ids::kCaselessMatcherFactoryId);
  count(factory);
  MessageObject* matcher = CreateInstance(factory);
  EXPECT_NE(matcher, nullptr);
  if (matcher != nullptr) {
    counts.push_back(matcher->owner->refCount - 1);
    matcher->Release();
  }
  count(sgml);
  return counts;
}

TEST(EnvironmentServicesTest, TheEnvironmentLibraryServesEveryLookup) {
  RealEnvironment environment;
  ASSERT_NE(environment.Global(), nullptr);
  // Baseline taken before any services exist.
  const auto before = LibraryCounts(environment.Global());
  {
    const auto services = EnvironmentServices::Create(environment.Global());
    ASSERT_NE(services, nullptr);
    // While the services are alive their references show up in the library's counts.
    EXPECT_NE(LibraryCounts(environment.Global()), before);
  }
  // After the services are destroyed, every count must be back at the baseline.
  EXPECT_EQ(LibraryCounts(environment.Global()), before);
}

TEST(EnvironmentServicesTest, EveryServiceIsFoundAndReleased) {
  FakeEnvironment environment;
  const auto before = environment.Counts();
  {
    const auto services = EnvironmentServices::Create(environment.Global());
    ASSERT_NE(services, nullptr);
    for (const void* service :
         {static_cast<const void*>(services->atomMetric), static_cast<const void*>(services->contextAtomMetric),
          static_cast<const void*>(services->isoFormat), static_cast<const void*>(services->standardFormat),
          static_cast<const void*>(services->percentMatcher), static_cast<const void*>(services->lineEndMatcher),
          static_cast<const void*>(services->commentDelimiterMatcher),
          static_cast<const void*>(services->hyphenMatcher), static_cast<const void*>(services->whiteSpace),
          static_cast<const void*>(services->quoteMatcher), static_cast<const void*>(services->apostropheMatcher)}) {
      EXPECT_NE(service, nullptr);
    }
    EXPECT_EQ(services->outputFormat, services->standardFormat);
    EXPECT_EQ(services->errorFormat, services->standardFormat);
    EXPECT_EQ(services->space.Length(), 1);
    // One live matcher for each of the six matcher fields above.
    EXPECT_EQ(environment.LiveMatchers(), 6u);
    // Only what the services hold stays counted: the contexts are given back.
    const auto held = environment.Counts();
    EXPECT_EQ(held[0], before[0]);
    EXPECT_EQ(held[1], before[1]);
    EXPECT_EQ(held[2], before[2]);
  }
  EXPECT_EQ(environment.Counts(), before);
  EXPECT_EQ(environment.LiveMatchers(), 0u);
}

// Each lookup, matcher creation and pattern refused in turn.
TEST(EnvironmentServicesTest, AnyRefusalGivesNullAndEveryReferenceBack) {
  std::uint32_t steps = 0;
  {
    FakeEnvironment environment;
    ASSERT_NE(EnvironmentServices::Create(environment.Global()), nullptr);
    steps = environment.Steps();
  }
  // 2 + 2 + 12 + 3 = 19 steps, with two steps for each of the six matchers.
  EXPECT_EQ(steps, 2u + 2u + 6u * 2u + 3u);  // contexts, formats, matchers, the rest
  // Each step from the first to the nineteenth is refused in a fresh environment, so each refusal
  // is tested alone.
  for (std::uint32_t refused = 1; refused <= steps; ++refused) {
    SCOPED_TRACE(refused);
    FakeEnvironment environment;
    const auto before = environment.Counts();
    environment.RefuseStep(refused);
    EXPECT_EQ(EnvironmentServices::Create(environment.Global()), nullptr);
    EXPECT_EQ(environment.Steps(), refused);  // nothing is asked after a refusal
    EXPECT_EQ(environment.Counts(), before);
    EXPECT_EQ(environment.LiveMatchers(), 0u);
  }
  // A null global context gives null as well.
  EXPECT_EQ(EnvironmentServices::Create(nullptr), nullptr);
}

}  // namespace
}  // namespace vx::dtd::test

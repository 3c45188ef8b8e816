// Every service class keeps its table where clients in other libraries read
// it, right behind the message object's header.

#include <gtest/gtest.h>

#include "DefaultOwner.h"
#include "Services.h"

namespace vx::env {
namespace {

TEST(ServiceLayout, EveryTableSitsBehindTheHeader) {
  const ConcreteSyntax* syntax = nullptr;
  EXPECT_TRUE(SyntaxService(syntax).TableInPlace());
  EXPECT_TRUE(MetricService(Metric{}).TableInPlace());
  EXPECT_TRUE(TypeService(Matcher{}).TableInPlace());
  EXPECT_TRUE(CompareService(Comparer{}).TableInPlace());
  EXPECT_TRUE(SeekerService(Seeker{}).TableInPlace());
  EXPECT_TRUE(MutatorService(Mutator{}).TableInPlace());
  EXPECT_TRUE(FormatService(Format{}).TableInPlace());

  CaselessMatcher matcher(nullptr, &MatchCaselessPrefix);
  EXPECT_TRUE(matcher.TableInPlace());
  // What a client sees as the Matcher is the first member of the table that
  // also reaches the pattern.
  EXPECT_EQ(static_cast<const void*>(ServiceTable<Matcher>(&matcher)), static_cast<const void*>(&matcher.table));
  EXPECT_EQ(matcher.table.pattern, &matcher.pattern);
}

}  // namespace
}  // namespace vx::env

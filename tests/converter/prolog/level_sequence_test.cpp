// The level generator of the parameter entity table starts from seed 1 in a
// fresh process, so the same declarations always give the same table shape.
#include <gtest/gtest.h>

#include <vector>

#include "converter/prolog/symbol_table.h"

namespace sg2prs {
namespace {

TEST(LevelSequence, FirstLevelsFromSeedOne) {
  std::vector<int> levels;
  for (int i = 0; i < 10; ++i) levels.push_back(RandomLevel());
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 1, 1, 2, 2, 3, 1, 1, 1}));
}

}  // namespace
}  // namespace sg2prs

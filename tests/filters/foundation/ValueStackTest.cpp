// The chunked value stack: chunk sizes, chunk changes, emptiness and the
// pointer-sized words.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Allocation.h"
#include "ValueStack.h"

namespace vx {
namespace {

TEST(ValueStack, ChunkSizeHasAFloorOfTen) {
  const struct {
    std::int16_t asked;
    std::int16_t used;
  } cases[] = {{4, 10}, {-3, 10}, {10, 10}, {20, 20}};
  // Requests under 10, negative ones included, get 10 words per chunk.
  for (const auto& c : cases) EXPECT_EQ(ValueStack(c.asked).ChunkWords(), c.used) << c.asked;
}

TEST(ValueStack, ChunksHoldOneValueLessThanTheirWords) {
  for (std::int16_t words : {std::int16_t{4}, std::int16_t{20}}) {
    ValueStack stack(words);
    // One word of each chunk holds no value, so a 10-word chunk takes 9 values.
    const int perChunk = (words < 10 ? 10 : words) - 1;
    for (int i = 1; i <= perChunk; ++i) stack.Push(static_cast<std::uintptr_t>(i));
    const std::uintptr_t* firstBase = stack.Base();
    // Top points at the last value pushed, so in a full chunk Top equals Limit.
    EXPECT_EQ(stack.Top(), stack.Limit()) << words;
    stack.Push(999);  // the next value opens a second chunk
    EXPECT_NE(stack.Base(), firstBase) << words;
    EXPECT_EQ(stack.Top(), stack.Base()) << words;
    EXPECT_EQ(stack.Pop(), 999u);
    // Popping the only value of the second chunk returns to the first chunk, with Top on its last
    // value.
    EXPECT_EQ(stack.Base(), firstBase) << words;
    EXPECT_EQ(*stack.Top(), static_cast<std::uintptr_t>(perChunk)) << words;
  }
}

TEST(ValueStack, PopsComeBackInOrderAcrossChunks) {
  ValueStack stack(20);
  std::vector<std::unique_ptr<int>> owned;
  std::vector<std::uintptr_t> pushed;
  for (int i = 0; i < 45; ++i) {  // three chunks of 19
    owned.push_back(std::make_unique<int>(i));
    pushed.push_back(reinterpret_cast<std::uintptr_t>(owned.back().get()));
    stack.Push(pushed.back());
  }
  for (int i = 44; i >= 0; --i) {
    const std::uintptr_t value = stack.Pop();
    ASSERT_EQ(value, pushed[i]);  // heap addresses whole, not cut to 32 bits
    EXPECT_EQ(*reinterpret_cast<int*>(value), i);
  }
  // Once the last value is popped no chunk remains: Top, Base and Limit are all null.
  EXPECT_TRUE(stack.Empty());
  EXPECT_EQ(stack.Top(), nullptr);
  EXPECT_EQ(stack.Base(), nullptr);
  EXPECT_EQ(stack.Limit(), nullptr);
  EXPECT_EQ(stack.Pop(), 0u);  // an empty stack gives 0 and stays empty
  EXPECT_TRUE(stack.Empty());
  stack.Push(5);
  EXPECT_EQ(stack.Pop(), 5u);
}

TEST(ValueStack, ClearMidChunkAndReuse) {
  ValueStack stack(10);
  stack.Clear();  // empty: nothing to do
  // 13 values fill one 9-value chunk and spill into a second, so Clear has more than one chunk to
  // release.
  for (std::uintptr_t i = 0; i < 13; ++i) stack.Push(i);
  stack.Clear();
  EXPECT_TRUE(stack.Empty());
  EXPECT_EQ(stack.Limit(), nullptr);
  // PackHalves stores two 16-bit halves in one word, and LowHalf and HighHalf read them back.
  stack.Push(PackHalves(0x1234, 0xBEEF));
  const std::uintptr_t word = stack.Pop();
  EXPECT_EQ(LowHalf(word), 0x1234);
  EXPECT_EQ(HighHalf(word), 0xBEEF);
}

TEST(ValueStack, AFailedChunkDropsTheValue) {
  ValueStack stack(10);
  // Nine values fill the first chunk exactly. The tenth needs a new chunk, and that allocation is
  // the one made to fail.
  for (std::uintptr_t i = 1; i <= 9; ++i) stack.Push(i);
  FailNthAllocation(1);
  stack.Push(10);
  FailNthAllocation(0);
  // The dropped value leaves no trace: the stack still ends at 9.
  EXPECT_EQ(*stack.Top(), 9u);
  EXPECT_EQ(stack.Pop(), 9u);
}

}  // namespace
}  // namespace vx

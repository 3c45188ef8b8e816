/*
 * Exercises SegmentedArray, which stores fixed-size elements across separately allocated blocks of
 * a chosen byte size. Each test initialises an array, appends elements, reads them back by index,
 * truncates and frees it, and checks the counts, block layout and table capacity at each step.
 */
#include "converter/engine/segmented_array.h"

#include <gtest/gtest.h>

#include "tests/converter/engine/engine_heap_test.h"

namespace sg2prs {

namespace {

using SegmentedArrayTest = EngineHeapTest;

// One-byte elements in one-byte blocks: 70,000 blocks pass the 65,536 at which
// a 16-bit block count or table capacity would wrap, without 256 MiB.
TEST_F(SegmentedArrayTest, MoreThan65536Blocks) {
  SegmentedArray array;
  SegmentedArrayInit(array, 1, 1);
  const std::uint32_t n = 70000;
  for (std::uint32_t i = 0; i < n; ++i) {
    // The added i / 256 shifts the repeating pattern of i * 7 every 256 appends, so blocks 256
    // apart hold different bytes.
    std::uint8_t b = std::uint8_t(i * 7 + i / 256);
    ASSERT_TRUE(SegmentedArrayAppend(array, &b)) << i;
  }
  EXPECT_EQ(array.Count, n);
  EXPECT_EQ(array.BlockCount, n);
  EXPECT_GE(array.TableCapacity, n);
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint8_t b = 0;
    ASSERT_TRUE(SegmentedArrayGet(array, i, &b));
    ASSERT_EQ(b, std::uint8_t(i * 7 + i / 256)) << i;
  }
  EXPECT_EQ(SegmentedArrayAt(array, n), nullptr);

  EXPECT_EQ(SegmentedArrayTruncate(array, 65537), 65537u);
  EXPECT_EQ(array.BlockCount, 65537u);
  // The test expects 65537 / 64 * 64 + 64 = 65536 + 64 = 65600 after truncation.
  EXPECT_EQ(array.TableCapacity, 65537u / 64 * 64 + 64);
  std::uint8_t b = 0;
  ASSERT_TRUE(SegmentedArrayGet(array, 65536, &b));
  EXPECT_EQ(b, std::uint8_t(65536 * 7 + 65536 / 256));
  EXPECT_FALSE(SegmentedArrayGet(array, 65537, &b));
  EXPECT_EQ(SegmentedArrayTruncate(array, 70000), 65537u);  // only ever shrinks

  SegmentedArrayFree(array);
  EXPECT_EQ(array.Count, 0u);
  EXPECT_EQ(array.Blocks, nullptr);
  // Free clears the count and the block table but keeps the element size.
  EXPECT_EQ(array.ElementSize, 1u);
}

TEST_F(SegmentedArrayTest, ElementsSpreadOverBlocks) {
  SegmentedArray array;
  SegmentedArrayInit(array, 3, 8);  // two elements per block, two bytes unused
  EXPECT_EQ(array.PerBlock, 2u);
  for (std::uint8_t i = 0; i < 5; ++i) {
    std::uint8_t e[3] = {i, std::uint8_t(i + 1), std::uint8_t(i + 2)};
    ASSERT_TRUE(SegmentedArrayAppend(array, e));
  }
  EXPECT_EQ(array.BlockCount, 3u);
  // Element 3 is the second element of block 1, so it starts at byte 1 × 3 = 3.
  EXPECT_EQ(SegmentedArrayAt(array, 3), array.Blocks[1] + 3);
  EXPECT_EQ(SegmentedArrayTruncate(array, 2), 2u);
  EXPECT_EQ(array.BlockCount, 1u);
  EXPECT_EQ(array.Capacity, 2u);
  std::uint8_t e[3];
  ASSERT_TRUE(SegmentedArrayGet(array, 1, e));
  // Element 1 was appended as {1, 2, 3}.
  EXPECT_EQ(e[2], 3);
  EXPECT_EQ(SegmentedArrayTruncate(array, 0), 0u);
  EXPECT_EQ(array.BlockCount, 0u);
  SegmentedArrayFree(array);

  // The requested 4-byte block is smaller than one 16-byte element, so the test expects BlockBytes
  // to be raised to 16.
  SegmentedArrayInit(array, 16, 4);  // a block holds at least one element
  EXPECT_EQ(array.BlockBytes, 16u);
  EXPECT_EQ(array.PerBlock, 1u);
  SegmentedArrayFree(array);
}

}  // namespace

}  // namespace sg2prs

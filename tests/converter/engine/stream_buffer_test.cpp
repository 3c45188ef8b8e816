// The journal's byte stack against a model of two plain vectors.

#include "converter/engine/stream_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "converter/engine/journal.h"
#include "tests/converter/engine/engine_heap_test.h"
#include "tests/support/test_seed.h"

namespace sg2prs {

namespace {

using StreamBufferTest = EngineHeapTest;

// Seeds for the model test: a fixed list, or the one in VX_TEST_SEED.
std::vector<std::uint32_t> Seeds() { return testing_support::TestSeeds({1, 2, 20261215}); }

// The two stacks as vectors, oldest byte first.
struct Model {
  std::vector<std::uint8_t> low, high;

  std::uint8_t PopByte(std::vector<std::uint8_t>& s) {
    if (s.empty()) return 0;
    std::uint8_t b = s.back();
    s.pop_back();
    return b;
  }
  // Low words lie low byte first; high words grow downwards, so their low
  // byte is the last one pushed.
  std::uint16_t PopLowWord() {
    if (low.size() < 2) return 0;
    std::uint16_t w = std::uint16_t(low[low.size() - 2] | low.back() << 8);
    low.resize(low.size() - 2);
    return w;
  }
  std::uint16_t PopHighWord() {
    if (high.size() < 2) return 0;
    std::uint16_t w = std::uint16_t(high.back() | high[high.size() - 2] << 8);
    high.resize(high.size() - 2);
    return w;
  }
};

enum class Phase { GrowLow, ShrinkLow, GrowHigh, ShrinkHigh, Mixed };

void RunModel(std::uint32_t size, std::uint32_t block, std::uint32_t seed) {
  SCOPED_TRACE(testing::Message() << "size " << size << " block " << block);
  const testing_support::TestSeed traced(seed);
  StreamBuffer* buffer = CreateStreamBuffer(size, block);
  ASSERT_NE(buffer, nullptr);
  SelectStreamBuffer(buffer);
  Model model;
  std::mt19937 rng(seed);
  auto chance = [&](int percent) { return int(rng() % 100) < percent; };
  std::uint64_t span = buffer->DataSize * 3ull;
  std::uint32_t mostLowSpilled = 0, mostHighSpilled = 0;

  for (int round = 0; round < 60 && !testing::Test::HasFailure(); ++round) {
    Phase phase = Phase(rng() % 5);
    std::uint64_t steps = 1 + rng() % span;
    for (std::uint64_t step = 0; step < steps; ++step) {
      bool word = chance(30);
      std::uint8_t byte = std::uint8_t(rng());
      std::uint16_t value = std::uint16_t(rng());
      int action;  // 0 push low, 1 pop low, 2 push high, 3 pop high
      switch (phase) {
        case Phase::GrowLow: action = chance(85) ? 0 : 1; break;
        case Phase::ShrinkLow: action = chance(85) ? 1 : 0; break;
        case Phase::GrowHigh: action = chance(85) ? 2 : 3; break;
        case Phase::ShrinkHigh: action = chance(85) ? 3 : 2; break;
        default: action = int(rng() % 4); break;
      }
      switch (action) {
        case 0:
          if (word) {
            ASSERT_TRUE(PushLowWord(value));
            model.low.push_back(std::uint8_t(value));
            model.low.push_back(std::uint8_t(value >> 8));
          } else {
            ASSERT_TRUE(PushLowByte(byte));
            model.low.push_back(byte);
          }
          break;
        case 1:
          if (word) {
            ASSERT_EQ(PopLowWord(), model.PopLowWord()) << "step " << step;
          } else {
            ASSERT_EQ(PopLowByte(), model.PopByte(model.low)) << "step " << step;
          }
          break;
        case 2:
          if (word) {
            ASSERT_TRUE(PushHighWord(value));
            model.high.push_back(std::uint8_t(value >> 8));
            model.high.push_back(std::uint8_t(value));
          } else {
            ASSERT_TRUE(PushHighByte(byte));
            model.high.push_back(byte);
          }
          break;
        default:
          if (word) {
            ASSERT_EQ(PopHighWord(), model.PopHighWord()) << "step " << step;
          } else {
            ASSERT_EQ(PopHighByte(), model.PopByte(model.high)) << "step " << step;
          }
          break;
      }
      ASSERT_EQ(LowStackLength(*buffer), model.low.size()) << "step " << step;
      ASSERT_EQ(HighStackLength(*buffer), model.high.size()) << "step " << step;
      mostLowSpilled = std::max(mostLowSpilled, buffer->LowSpill.Count);
      mostHighSpilled = std::max(mostHighSpilled, buffer->HighSpillCount);
    }
    if (chance(30) && !model.low.empty()) {
      // A rewind moves bytes from the undo side to the redo side, and the
      // redo side is dropped right after.
      std::uint64_t count = 1 + rng() % model.low.size();
      for (std::uint64_t i = 0; i < count; ++i) {
        std::uint8_t b = PopLowByte();
        ASSERT_EQ(b, model.PopByte(model.low));
        ASSERT_TRUE(PushHighByte(b));
        model.high.push_back(b);
      }
      ASSERT_EQ(HighStackLength(*buffer), model.high.size());
      DiscardJournalRedo();
      model.high.clear();
      ASSERT_EQ(buffer->HighSpillCount, 0u);
      ASSERT_EQ(LowStackLength(*buffer), model.low.size());
    }
  }
  // Both sides went through spills and refills.
  EXPECT_GT(mostLowSpilled, 1u);
  EXPECT_GT(mostHighSpilled, 1u);
  // Everything comes back, oldest last.
  while (!model.low.empty()) ASSERT_EQ(PopLowByte(), model.PopByte(model.low));
  while (!model.high.empty()) ASSERT_EQ(PopHighByte(), model.PopByte(model.high));
  EXPECT_EQ(PopLowByte(), 0);
  EXPECT_EQ(PopHighWord(), 0);
  EXPECT_EQ(buffer->LowSpill.Count, 0u);
  EXPECT_EQ(buffer->HighSpillCount, 0u);
  SelectStreamBuffer(nullptr);
  DestroyStreamBuffer(buffer);
}

TEST_F(StreamBufferTest, MatchesTwoVectorModel) {
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{12288, 4096}, {20000, 4096}, {64, 16}};
  for (auto [size, block] : sizes)
    for (std::uint32_t seed : Seeds()) RunModel(size, block, seed);
}

TEST_F(StreamBufferTest, SizeRules) {
  struct Case {
    std::uint32_t size, block;
    std::uint64_t data, blockSize;
  } cases[] = {
      {12288, 4096, 16384, 4096},  // the journal: not above 3 blocks, so 4 blocks
      {12289, 4096, 12289, 4096},
      {20000, 4096, 20000, 4096},
      {0, 0, 16384, 4096},  // a block of 0 means 4096
      {100, 0, 16384, 4096},
      {64, 16, 64, 16},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0},  // four blocks would not fit in 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << ", " << c.block);
    EXPECT_EQ(StreamBufferDataSize(c.size, c.block), c.data);
    if (c.data == 0 || c.data > 1u << 20) continue;
    StreamBuffer* b = CreateStreamBuffer(c.size, c.block);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->DataSize, c.data);
    EXPECT_EQ(b->BlockSize, c.blockSize);
    EXPECT_EQ(b->LowTop, 0u);
    EXPECT_EQ(b->HighTop, b->DataSize);
    DestroyStreamBuffer(b);
  }
  EXPECT_EQ(CreateStreamBuffer(0xFFFFFFFFu, 0xFFFFFFFFu), nullptr);
}

// The low stack with a floor that the owner raises now and then, sometimes
// leaves standing over long runs of pushes (a table being read), and now and
// then breaks by popping below it: every byte at or above the base comes
// back as pushed, and lengths stay those of a stack that dropped nothing.
void RunFloorModel(std::uint32_t size, std::uint32_t block, std::uint32_t seed) {
  SCOPED_TRACE(testing::Message() << "size " << size << " block " << block);
  const testing_support::TestSeed traced(seed);
  StreamBuffer* buffer = SelectStreamBuffer(CreateStreamBuffer(size, block));
  ASSERT_NE(buffer, nullptr);
  std::vector<std::uint8_t> low;  // every byte by its position, dropped ones included
  std::uint64_t floor = 0;
  std::mt19937 rng(seed);
  auto chance = [&](int percent) { return int(rng() % 100) < percent; };
  auto upTo = [&](std::uint64_t n) { return rng() % (n + 1); };
  std::uint32_t mostSpilled = 0;
  for (int round = 0; round < 400 && !testing::Test::HasFailure(); ++round) {
    const std::uint64_t pushes = 1 + upTo(chance(15) ? 4ull * buffer->DataSize : buffer->DataSize / 4);
    for (std::uint64_t i = 0; i < pushes; ++i) {
      const std::uint16_t value = std::uint16_t(rng());
      if (chance(30)) {
        ASSERT_TRUE(PushLowWord(value));
        low.push_back(std::uint8_t(value));
        low.push_back(std::uint8_t(value >> 8));
      } else {
        ASSERT_TRUE(PushLowByte(std::uint8_t(value)));
        low.push_back(std::uint8_t(value));
      }
    }
    if (chance(50)) {
      // A rewind: through the redo side, which may fill the buffer too, back
      // to a point at or above the floor, or now and then below it.
      const std::uint64_t lowest = chance(10) ? LowStackBase(*buffer) : floor;
      const std::uint64_t target = lowest + upTo(low.size() - lowest);
      while (low.size() > target) {
        const std::uint8_t b = PopLowByte();
        ASSERT_EQ(b, low.back()) << "round " << round << " position " << low.size() - 1;
        low.pop_back();
        ASSERT_TRUE(PushHighByte(b));
      }
      DiscardJournalRedo();
      floor = std::min<std::uint64_t>(floor, low.size());
    }
    if (chance(60)) {
      floor += upTo(low.size() - floor);
      SetLowStackFloor(*buffer, floor);
    }
    ASSERT_EQ(LowStackLength(*buffer), low.size());
    ASSERT_LE(LowStackBase(*buffer), floor);
    mostSpilled = std::max(mostSpilled, buffer->LowSpill.Count);
  }
  // The floor dropped bytes, and a standing floor let blocks spill.
  EXPECT_GT(LowStackBase(*buffer), 0u);
  EXPECT_GT(mostSpilled, 1u);
  // Everything above the base comes back; below it the stack is empty.
  const std::uint64_t base = LowStackBase(*buffer);
  while (low.size() > base) {
    ASSERT_EQ(PopLowByte(), low.back());
    low.pop_back();
  }
  EXPECT_EQ(PopLowByte(), 0);
  EXPECT_EQ(PopLowWord(), 0);
  EXPECT_EQ(LowStackLength(*buffer), base);
  SelectStreamBuffer(nullptr);
  DestroyStreamBuffer(buffer);
}

TEST_F(StreamBufferTest, FloorDropsOnlyWhatLiesBelowIt) {
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{12288, 4096}, {64, 16}};
  for (auto [size, block] : sizes)
    for (std::uint32_t seed : Seeds()) RunFloorModel(size, block, seed);
}

TEST_F(StreamBufferTest, AFloorKeptNearTheTopNeedsNoSpill) {
  StreamBuffer* b = SelectStreamBuffer(CreateStreamBuffer(64, 16));
  for (std::uint32_t i = 0; i < 100000; ++i) {
    ASSERT_TRUE(PushLowByte(std::uint8_t(i)));
    if (i % 8 == 7) SetLowStackFloor(*b, LowStackLength(*b) - 4);
    ASSERT_EQ(b->LowSpill.Count, 0u) << i;
  }
  EXPECT_EQ(LowStackLength(*b), 100000u);
  EXPECT_GE(LowStackBase(*b), 100000u - b->DataSize);
  for (std::uint32_t i = 100000; i-- > 100000 - 4;) ASSERT_EQ(PopLowByte(), std::uint8_t(i));
  // Spilled blocks below a raised floor are freed at the next spill.
  SetLowStackFloor(*b, LowStackLength(*b));
  for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_TRUE(PushLowByte(std::uint8_t(i)));
  EXPECT_GT(b->LowSpill.Count, 10u);
  SetLowStackFloor(*b, LowStackLength(*b) - 1);
  std::uint32_t pushed = 0;
  while (b->LowSpill.Count != 0 && pushed < b->DataSize) {
    ASSERT_TRUE(PushLowByte(0xCD));
    ++pushed;
  }
  EXPECT_EQ(b->LowSpill.Count, 0u);
  EXPECT_EQ(b->LowTop, 1 + pushed);  // the byte at the floor and those after it
  EXPECT_EQ(LowStackLength(*b), 100000u - 4 + 1000 + pushed);
  while (pushed-- > 0) ASSERT_EQ(PopLowByte(), 0xCD);
  EXPECT_EQ(PopLowByte(), std::uint8_t(999));
  EXPECT_EQ(PopLowByte(), 0);  // below the base
  SelectStreamBuffer(nullptr);
  DestroyStreamBuffer(b);
}

TEST_F(StreamBufferTest, WordPopKeepsALoneByte) {
  StreamBuffer* b = SelectStreamBuffer(CreateStreamBuffer(64, 16));
  ASSERT_TRUE(PushLowByte(7));
  EXPECT_EQ(PopLowWord(), 0);
  EXPECT_EQ(LowStackLength(*b), 1u);
  EXPECT_EQ(PopLowByte(), 7);
  ASSERT_TRUE(PushHighByte(9));
  EXPECT_EQ(PopHighWord(), 0);
  EXPECT_EQ(PopHighByte(), 9);
  DestroyStreamBuffer(b);
  EXPECT_EQ(CurrentStreamBuffer(), nullptr);
}

}  // namespace

}  // namespace sg2prs

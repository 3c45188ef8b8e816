// The byte stack when the heap refuses a spill block.

#include <gtest/gtest.h>

#include <vector>

#include "converter/engine/stream_buffer.h"
#include "platform/test_hooks.h"
#include "tests/converter/engine/engine_heap_test.h"

namespace sg2prs {

namespace {

using StreamBufferFailureTest = EngineHeapTest;

// A 64-byte buffer with 16-byte blocks and what each stack should hold.
struct Stacks {
  StreamBuffer* buffer = SelectStreamBuffer(CreateStreamBuffer(64, 16));
  std::vector<std::uint8_t> low, high;
  std::uint8_t next = 1;

  ~Stacks() { DestroyStreamBuffer(buffer); }
  void Low(int n) {
    for (int i = 0; i < n; ++i, ++next) {
      ASSERT_TRUE(PushLowByte(next));
      low.push_back(next);
    }
  }
  void High(int n) {
    for (int i = 0; i < n; ++i, ++next) {
      ASSERT_TRUE(PushHighByte(next));
      high.push_back(next);
    }
  }
  std::uint32_t Gap() const { return buffer->HighTop - buffer->LowTop; }
  // Both stacks give back exactly what they were given.
  void ExpectIntact() {
    while (!high.empty()) {
      ASSERT_EQ(PopHighByte(), high.back());
      high.pop_back();
    }
    while (!low.empty()) {
      ASSERT_EQ(PopLowByte(), low.back());
      low.pop_back();
    }
  }
};

// Every push after a refused spill of the undo side is refused too.
void ExpectSealed(StreamBuffer& b) {
  EXPECT_TRUE(b.Failed);
  std::uint32_t lowTop = b.LowTop, highTop = b.HighTop;
  EXPECT_FALSE(PushLowByte(0xEE));
  EXPECT_FALSE(PushLowWord(0xEEEE));
  EXPECT_FALSE(PushHighByte(0xEE));
  EXPECT_FALSE(PushHighWord(0xEEEE));
  EXPECT_EQ(b.LowTop, lowTop);
  EXPECT_EQ(b.HighTop, highTop);
}

// A spill needs up to two allocations (the block table or the list node, and
// the block); each one refused in turn.
constexpr int kSpillAllocations = 2;

TEST_F(StreamBufferFailureTest, LowPushWhoseLowBlockCannotSpill) {
  for (int nth = 1; nth <= kSpillAllocations; ++nth) {
    SCOPED_TRACE(nth);
    Stacks s;
    s.High(3);
    s.Low(60);
    ASSERT_EQ(s.Gap(), 1u);  // the next push must spill the larger, low stack
    platform::FailAllocations(nth);
    EXPECT_FALSE(PushLowByte(0xAA));
    platform::FailAllocations(0);
    ExpectSealed(*s.buffer);
    EXPECT_EQ(s.buffer->LowSpill.Count, 0u);
    s.ExpectIntact();
  }
}

TEST_F(StreamBufferFailureTest, LowWordWhoseHighBlockCannotSpill) {
  for (int nth = 1; nth <= kSpillAllocations; ++nth) {
    SCOPED_TRACE(nth);
    Stacks s;
    s.High(40);
    s.Low(22);
    ASSERT_EQ(s.Gap(), 2u);  // a word needs a gap of 3: the high stack spills
    platform::FailAllocations(nth);
    EXPECT_FALSE(PushLowWord(0xAAAA));
    platform::FailAllocations(0);
    ExpectSealed(*s.buffer);
    EXPECT_EQ(s.buffer->HighSpillCount, 0u);
    s.ExpectIntact();
  }
}

TEST_F(StreamBufferFailureTest, RefillThatMustSpillFirst) {
  for (int nth = 1; nth <= kSpillAllocations; ++nth) {
    SCOPED_TRACE(nth);
    Stacks s;
    s.Low(40);
    s.High(22);
    s.Low(2);  // spills the oldest low block
    ASSERT_EQ(s.buffer->LowSpill.Count, 1u);
    s.High(s.buffer->HighTop - s.buffer->LowTop - 2);
    for (std::uint32_t n = s.buffer->LowTop; n > 0; --n) {
      ASSERT_EQ(PopLowByte(), s.low.back());
      s.low.pop_back();
    }
    s.High(int(s.Gap()) - 16);
    // Bringing the spilled block back needs room that only a high spill gives.
    ASSERT_EQ(s.buffer->LowTop, 0u);
    ASSERT_LE(s.Gap(), 16u);
    platform::FailAllocations(nth);
    EXPECT_EQ(PopLowByte(), 0);
    platform::FailAllocations(0);
    ExpectSealed(*s.buffer);
    EXPECT_EQ(s.buffer->LowSpill.Count, 1u);
    s.ExpectIntact();
  }
}

// The redo side is scratch: a refused push there loses that push only.
TEST_F(StreamBufferFailureTest, RefusedHighPushLeavesTheUndoSideWorking) {
  for (int nth = 1; nth <= kSpillAllocations; ++nth) {
    SCOPED_TRACE(nth);
    Stacks s;
    s.Low(3);
    s.High(60);
    ASSERT_EQ(s.Gap(), 1u);
    platform::FailAllocations(nth);
    EXPECT_FALSE(PushHighByte(0xAA));
    platform::FailAllocations(0);
    EXPECT_FALSE(s.buffer->Failed);
    EXPECT_EQ(s.buffer->HighSpillCount, 0u);
    s.Low(1);
    s.ExpectIntact();
  }
}

}  // namespace

}  // namespace sg2prs

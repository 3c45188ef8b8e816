#pragma once
// A heap of its own for the engine during one test; the test fails when the
// engine leaves a block in it.

#include <gtest/gtest.h>

#include "converter/engine/engine_heap.h"
#include "platform/heap.h"

namespace sg2prs {

class EngineHeapTest : public testing::Test {
 protected:
  void SetUp() override {
    heap_ = platform::Heap::Create();
    ASSERT_NE(heap_, nullptr);
    SetEngineHeap(heap_);
  }
  void TearDown() override {
    platform::FailAllocations(0);
    EXPECT_EQ(heap_->LiveBlocks(), 0u) << "engine blocks left in the heap";
    SetEngineHeap(nullptr);
    platform::Heap::Destroy(heap_);
  }

  platform::Heap* heap_ = nullptr;
};

}  // namespace sg2prs

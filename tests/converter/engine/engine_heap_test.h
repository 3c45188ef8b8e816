#pragma once
// A conversion heap for the engine during one test; the test fails when
// something is left in it.

#include <gtest/gtest.h>

#include "converter/session/conversion_heap.h"
#include "platform/heap.h"
#include "platform/test_hooks.h"

namespace sg2prs {

class EngineHeapTest : public testing::Test {
 protected:
  void SetUp() override {
    ConversionHeap = platform::Heap::Create();
    ASSERT_NE(ConversionHeap, nullptr);
  }
  void TearDown() override {
    platform::FailAllocations(0);
    EXPECT_EQ(ConversionHeap->LiveBlocks(), 0u) << "blocks left in the conversion heap";
    platform::Heap::Destroy(ConversionHeap);
    ConversionHeap = nullptr;
  }
};

}  // namespace sg2prs

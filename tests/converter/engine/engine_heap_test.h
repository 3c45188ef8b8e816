#pragma once
// A conversion heap for the engine during one test, in a ConversionScope;
// the test fails when something is left in it.

#include <gtest/gtest.h>

#include "converter/session/conversion_heap.h"
#include "tests/converter/conversion_scope.h"

namespace sg2prs {

class EngineHeapTest : public testing::Test {
 protected:
  void SetUp() override {
    state_.MakeHeap();
    state_.ExpectEmptyHeap();
  }
  void TearDown() override { state_.Release(); }

 private:
  ConversionScope state_;
};

}  // namespace sg2prs

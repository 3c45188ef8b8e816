// What a host that keeps an instance after vxClose meets, for the two
// parser libraries: its handle is refused (vxParse gives ParseDone, vxClose
// ignores it), nothing of the closed instance is followed (the sanitizer
// build sees no freed memory touched), and no later instance takes that
// handle, however many are made and closed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "EventCodes.h"
#include "EventRecord.h"

namespace testing_support {

template <typename Open, typename Parse, typename Close>
void ExpectClosedInstancesRefused(Open open, Parse parse, Close close, void* environment) {
  std::set<void*> given;
  void* closed = open(environment);
  ASSERT_NE(closed, nullptr);
  given.insert(closed);
  close(closed);
  for (int round = 0; round < 64; ++round) {
    void* instance = open(environment);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(given.insert(instance).second) << "round " << round << ": a closed instance's handle came back";
    auto& record = *static_cast<vx::EventRecord*>(instance);
    record.Code = vx::EventCode::StartParse;
    record.Tag = 0;
    record.ArgCount = 0;
    EXPECT_EQ(parse(instance), vx::EventCode::OpenMainInput);
    EXPECT_EQ(parse(closed), vx::EventCode::ParseDone);
    close(closed);  // a second close: ignored
    // The live instance did not see the stale calls.
    EXPECT_EQ(record.Code, vx::EventCode::OpenMainInput);
    close(instance);
    closed = instance;
  }
  // Garbage and null are refused in the same way.
  alignas(vx::EventRecord) unsigned char garbage[256] = {};
  EXPECT_EQ(parse(garbage), vx::EventCode::ParseDone);
  close(garbage);
  EXPECT_EQ(parse(nullptr), vx::EventCode::ParseDone);
  close(nullptr);
}

}  // namespace testing_support

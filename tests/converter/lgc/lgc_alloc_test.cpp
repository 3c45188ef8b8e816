// Refused allocations: every one the loader makes, in turn.
#include <gtest/gtest.h>

#include "lgc_test_support.h"
#include "platform/test_hooks.h"

namespace sg2prs::testing_lgc {
namespace {

TEST(LgcAllocation, EachRefusalGives304AndLeavesNothing) {
  LgcSandbox box;
  const std::string path = box.Write(BuildText(GoldenDescription("models") + "raw workarea 16\n").bytes);
  uint16_t code = 304;
  uint64_t n = 1;
  // Each pass refuses only the n-th allocation; code starts at 304 so the first pass runs, and the
  // loop ends once n is past the last allocation a load makes and the load stops returning 304.
  for (; code == 304; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    box.ClearMessages();
    platform::FailAllocations(n);
    code = LoadLgcFile(path.c_str(), &box.Descriptor());
    // Disarm before the checks so the test's own allocations are not refused.
    platform::FailAllocations(0);
    if (code != 304) break;
    EXPECT_EQ(box.Heap().LiveBlocks(), 0u);
    EXPECT_EQ(box.Messages(), std::vector<platform::Message>(
                                  {{"Error Loading LGC file", "Not enough memory to load LGC file\n\n" + path,
                                    platform::MessageIcon::Stop}}));
    for (const LgcSection& s : box.Descriptor().Sections) EXPECT_EQ(s.Data, nullptr);
    EXPECT_EQ(box.Descriptor().WorkArea, nullptr);
  }
  EXPECT_EQ(code, 0);
  EXPECT_GT(n, 10u);  // the work area and every stored section were refused once
  FreeLgcDescriptor(&box.Descriptor());
  EXPECT_EQ(box.Heap().LiveBlocks(), 0u);
  // A second free of the same descriptor and a free of null must leave the heap count unchanged,
  // so freeing twice is allowed.
  FreeLgcDescriptor(&box.Descriptor());
  FreeLgcDescriptor(nullptr);
  EXPECT_EQ(box.Heap().LiveBlocks(), 0u);
}

}  // namespace
}  // namespace sg2prs::testing_lgc

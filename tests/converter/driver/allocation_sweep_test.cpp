// Every allocation of a conversion refused in turn: the run recovers where
// it can (smaller buffers, no carried-over attribute list) with the same
// bytes, and otherwise stops with 2 or 36; nothing stays alive.
#include <filesystem>

#include "converter/driver/export.h"
#include "converter/engine/stream_buffer.h"
#include "converter/mapping/mapping_session.h"
#include "platform/test_hooks.h"
#include "tests/converter/driver/driver_stubs.h"

namespace sg2prs::testing {
namespace {

using testing_support::ReadWhole;

TEST_F(DriverTest, EveryRefusedAllocationEndsCleanly) {
  InstallStubs();
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>(i % 3 ? 'a' + i % 26 : 0xE9));
  const std::string document = Document(bytes), lgc = LgcFile(), mapping = MappingFile(), output = OutputPath();
  std::string expected;
  for (unsigned char byte : bytes)
    expected += byte < 128 ? std::string(1, static_cast<char>(byte)) : "<@" + std::to_string(byte) + ">";

  platform::FailAllocations(0);
  ASSERT_EQ(SGMLToPressling(document.c_str(), lgc.c_str(), mapping.c_str(), output.c_str()), 0);
  ASSERT_EQ(ReadWhole(output), expected);
  const std::uint64_t attempts = platform::AttemptsSinceArmed();
  ASSERT_GT(attempts, 8u);

  int recovered = 0;
  for (std::uint64_t nth = 1; nth <= attempts; ++nth) {
    SCOPED_TRACE(nth);
    std::filesystem::remove(output);
    const platform::HeapStats heaps = platform::GetHeapStats();
    platform::FailAllocations(nth);
    const int status = SGMLToPressling(document.c_str(), lgc.c_str(), mapping.c_str(), output.c_str());
    platform::FailAllocations(0);
    EXPECT_TRUE(status == 0 || status == 2 || status == 36) << status;
    if (status == 0) {
      ++recovered;
      EXPECT_EQ(ReadWhole(output), expected);
    }
    EXPECT_EQ(platform::GetHeapStats().LiveHeaps, heaps.LiveHeaps);
    EXPECT_EQ(platform::GetHeapStats().LiveBlocks, heaps.LiveBlocks);
  }
  // The buffers at their full size and the list of carried-over attributes,
  // with its shrink, can be refused without harm.
  EXPECT_GE(recovered, 3);
  EXPECT_EQ(Mapping.SessionTable, nullptr);
  EXPECT_EQ(CurrentStreamBuffer(), nullptr);
}

}  // namespace
}  // namespace sg2prs::testing

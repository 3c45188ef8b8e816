// The host's string buffer: what the library asks of the host's callback,
// and what it writes when the host gives less.

#include <gtest/gtest.h>

#include <vector>

#include "OwnedString.h"
#include "StreamDescription.h"
#include "StringBufferAdapter.h"

namespace vx::test {
namespace {

// A unit that the test host writes past every capacity it grants; GuardsIntact checks that the
// adapter wrote nothing beyond what it was given.
constexpr char16_t kGuard = 0xBEEF;
constexpr size_t kGuardUnits = 4;

// A host buffer that records every request and grants `grant` units (or what
// is asked, when `grant` is 0), followed by guard units.
struct RecordingHost {
  StringBufferRecord record{};
  std::vector<uint16_t> requests;
  std::vector<char16_t> storage;
  uint16_t grant = 0;

  // The cast works only because `record` is the first member, so the record's address is the
  // host's. A request of 0 is only logged and the old storage is kept. Otherwise the storage is
  // rebuilt as `given` units plus four guard units, all set to kGuard, and the capacity is
  // `given`, so the guards start right at the capacity.
  static void Grow(StringBufferRecord* record, uint16_t units) {
    auto* host = reinterpret_cast<RecordingHost*>(record);
    host->requests.push_back(units);
    if (units == 0) return;
    const uint16_t given = host->grant != 0 ? host->grant : units;
    host->storage.assign(given + kGuardUnits, kGuard);
    record->data = host->storage.data();
    record->capacity = given;
  }
  RecordingHost() { record.grow = &Grow; }

  bool GuardsIntact() const {
    for (size_t i = record.capacity; i < storage.size(); ++i) {
      if (storage[i] != kGuard) return false;
    }
    return true;
  }
};

OwnedString Description(const char16_t* text) { return OwnedString(nullptr, text); }

// An 8-unit text makes the adapter ask for 8 + 11 = 19 units. The host grants all 19, so the text
// and its 0 terminator at data[8] fit well before the guards.
TEST(StringBufferAdapterTest, AnEmptyRecordGrowsOnceToElevenUnitsMoreThanTheText) {
  RecordingHost host;
  StringBufferAdapter adapter(&host.record);
  EXPECT_EQ(DescribeInto(Description(u"abcdefgh"), &adapter), 1);
  EXPECT_EQ(host.requests, std::vector<uint16_t>{19});
  EXPECT_EQ(host.record.length, 8);
  EXPECT_EQ(std::u16string(host.record.data, 8), u"abcdefgh");
  EXPECT_EQ(host.record.data[8], 0);
  EXPECT_TRUE(host.GuardsIntact());
}

// With only 4 of the 19 units granted, the adapter leaves the record empty but still 0-terminated
// in the small buffer and answers 0.
TEST(StringBufferAdapterTest, LessRoomThanAskedIsARefusal) {
  RecordingHost host;
  host.grant = 4;
  StringBufferAdapter adapter(&host.record);
  EXPECT_EQ(DescribeInto(Description(u"abcdefgh"), &adapter), 0);
  EXPECT_EQ(host.record.length, 0);
  EXPECT_EQ(host.record.data[0], 0);
  EXPECT_TRUE(host.GuardsIntact());
  ASSERT_FALSE(host.requests.empty());
  EXPECT_EQ(host.requests.front(), 19);
}

// With no callback and no data, nothing is granted, yet Data() still gives a readable 0 unit.
TEST(StringBufferAdapterTest, ANullCallbackOrBufferProvidesNothing) {
  StringBufferRecord record{};
  StringBufferAdapter adapter(&record);
  EXPECT_EQ(DescribeInto(Description(u"abc"), &adapter), 0);
  EXPECT_EQ(record.length, 0);
  EXPECT_EQ(adapter.GetBuffer(2), nullptr);
  EXPECT_EQ(adapter.Data()[0], 0);
  // A capacity without data is no room either.
  record.capacity = 100;
  EXPECT_EQ(adapter.CapacityBytes(), 0);
  EXPECT_EQ(adapter.GetBuffer(2), nullptr);
}

// An empty description still calls the host once, asking for 0 units.
TEST(StringBufferAdapterTest, NoDescriptionLetsTheHostRelease) {
  RecordingHost host;
  StringBufferAdapter adapter(&host.record);
  EXPECT_EQ(DescribeInto(OwnedString(), &adapter), 0);
  EXPECT_EQ(host.requests, std::vector<uint16_t>{0});
}

// SetLength(500) is clamped to capacity − 1, keeping a unit for the terminator. Recount over a
// buffer with no 0 stops at that same bound. Truncate(2) sets the length to 2 and writes the
// terminator at index 2.
TEST(StringBufferAdapterTest, LengthsStayInsideTheCapacity) {
  RecordingHost host;
  StringBufferAdapter adapter(&host.record);
  ASSERT_NE(adapter.GetBuffer(8), nullptr);  // 4 units asked, 4 + 10 given
  const uint16_t capacity = host.record.capacity;
  adapter.SetLength(500);
  EXPECT_EQ(host.record.length, capacity - 1);
  for (uint16_t i = 0; i < capacity; ++i) host.record.data[i] = u'x';
  EXPECT_EQ(adapter.Recount(), capacity - 1);
  adapter.Truncate(2);
  EXPECT_EQ(host.record.length, 2);
  EXPECT_EQ(host.record.data[2], 0);
  EXPECT_TRUE(host.GuardsIntact());
}

}  // namespace
}  // namespace vx::test

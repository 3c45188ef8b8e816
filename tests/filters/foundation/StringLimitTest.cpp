// The size cap and failed allocations: requests beyond either are refused,
// the string unchanged and nothing written past a buffer.

#include <gtest/gtest.h>

#include <string>

#include "Allocation.h"
#include "OwnedString.h"
#include "StringTestSupport.h"
#include "WindowString.h"

namespace vx {
namespace {

using test::Content;
using test::Native;

class LimitTest : public ::testing::Test {
 protected:
  // Passing 0 turns the injected allocation failure off again, so a test that stops early with a
  // failure still armed cannot break the allocations of later tests.
  void TearDown() override { FailNthAllocation(0); }
};

TEST_F(LimitTest, AppendsStopAtTheCap) {
  const OwnedString block = Native(std::u16string(1000, u'k'));
  OwnedString s;
  std::u16string model;
  for (int i = 0; i < 33; ++i) {
    s.Append(block);
    // The model takes a 1000-unit block only when the whole block fits. The expected text
    // therefore shows that Append refuses an oversized block outright rather than copying the part
    // that fits: 32 blocks make 32000 units and the 33rd is dropped.
    if (model.size() + 1000 <= kMaxContentUnits) model += Content(block);
  }
  EXPECT_EQ(s.Length(), 32000u);
  EXPECT_EQ(Content(s), model);
  // Even at the cap, the unit after the content is the terminator.
  EXPECT_EQ(s.Data()[32000], 0);
  EXPECT_LE(s.Capacity(), kMaxCapacityUnits);
}

TEST_F(LimitTest, BufferRequestsBeyondTheCapAreRefused) {
  OwnedString s = Native(u"small");
  // GetBuffer and GrowBuffer take byte counts, while Reserve takes units. All three requests
  // exceed the cap and fail without touching the content.
  EXPECT_EQ(s.GetBuffer(65535), nullptr);
  EXPECT_EQ(s.GrowBuffer(1u << 20), nullptr);
  EXPECT_FALSE(s.Reserve(kMaxCapacityUnits + 1));
  EXPECT_EQ(Content(s), u"small");
  // The largest allowed byte request succeeds, gives exactly the largest capacity and keeps the
  // old text.
  ASSERT_NE(s.GetBuffer(kMaxBufferBytes), nullptr);
  EXPECT_EQ(s.Capacity(), kMaxCapacityUnits);
  EXPECT_EQ(Content(s), u"small");
}

TEST_F(LimitTest, TextOverTheCapIsRefusedWhole) {
  const std::u16string longest(kMaxContentUnits, u'l');
  OwnedString s = Native(u"before");
  // One unit over the cap refuses the whole text, not just the part past kMaxContentUnits units.
  s.AssignBuffer(nullptr, longest.data(), static_cast<std::uint16_t>(longest.size() + 1));
  EXPECT_EQ(Content(s), u"before");
  s.AssignBuffer(nullptr, longest.data(), static_cast<std::uint16_t>(longest.size()));
  EXPECT_EQ(s.Length(), kMaxContentUnits);
  const std::u16string tooLong(40000, u't');
  // The zero-terminated text is counted first and then refused as a whole.
  s.AssignEncoded(nullptr, tooLong.c_str());
  EXPECT_EQ(s.Length(), kMaxContentUnits);  // unchanged
  s.Append(Native(u"x"));
  EXPECT_EQ(s.Length(), kMaxContentUnits);
}

TEST_F(LimitTest, AWindowPastTheCapGetsNull) {
  OwnedString s = Native(std::u16string(32000, u'w'));
  s.Append(Native(u"end"));
  {
    // A 10-unit window at 100 over a 32003-unit parent leaves 31893 units in its suffix.
    WindowString w(s, 100, 10);
    EXPECT_EQ(w.GetBuffer(2u * 1000u), nullptr);  // 2 x (100 + 31,893 + 1,000)
    EXPECT_FALSE(w.Grow(1000));
    EXPECT_EQ(w.Length(), 10u);
    // This would make the parent 32993 units long.
    w.Assign(Native(std::u16string(1000, u'x')));  // refused
    EXPECT_EQ(w.Length(), 10u);
  }
  // Closing the window puts the suffix back and leaves the parent as it was.
  EXPECT_EQ(s.Length(), 32003u);
  EXPECT_EQ(Content(s).substr(31995), u"wwwwwend");
}

TEST_F(LimitTest, AFailedAllocationRefusesTheEdit) {
  const OwnedString source = Native(std::u16string(100, u's'));
  // edit is a plain function pointer, so each lambda below captures nothing and gets its target
  // and source as arguments.
  struct Case {
    const char* what;
    void (*edit)(OwnedString& target, const OwnedString& source);
    std::u16string done;
  } cases[] = {
      {"append", [](OwnedString& t, const OwnedString& s) { t.Append(s); }, u"fixed text" + std::u16string(100, u's')},
      {"self append", [](OwnedString& t, const OwnedString&) { t.Append(t); }, u"fixed textfixed text"},
      {"assign", [](OwnedString& t, const OwnedString& s) { t.Assign(s); }, std::u16string(100, u's')},
      {"assign buffer", [](OwnedString& t, const OwnedString& s) { t.AssignBuffer(nullptr, s.Data(), s.Length()); },
       std::u16string(100, u's')},
      {"window assign",
       [](OwnedString& t, const OwnedString& s) {
         // The window covers the "x" of "fixed text", so assigning 100 units into it must grow the
         // parent around the parked suffix.
         WindowString w(t, 2, 1);
         w.Assign(s);
       },
       u"fi" + std::u16string(100, u's') + u"ed text"},
  };
  for (const Case& c : cases) {
    OwnedString t = Native(u"fixed text");
    // Compacting makes the capacity exact, so every edit below has to allocate, and the armed
    // failure hits that allocation.
    t.Compact();
    FailNthAllocation(1);
    c.edit(t, source);
    FailNthAllocation(0);
    EXPECT_EQ(Content(t), u"fixed text") << c.what;
    // A refused edit still leaves the terminator in place.
    EXPECT_EQ(t.Data()[t.Length()], 0) << c.what;
    // With failures off, the same edit on the unchanged string must now give the done text.
    c.edit(t, source);
    EXPECT_EQ(Content(t), c.done) << c.what;
  }
}

}  // namespace
}  // namespace vx

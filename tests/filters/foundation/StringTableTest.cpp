// The string family's own numbers and edge cases: growth, compaction, length
// clamping, windows and the editing operations built on them.

#include <gtest/gtest.h>

#include "OwnedString.h"
#include "StringTestSupport.h"
#include "WindowString.h"

namespace vx {
namespace {

using test::Content;
using test::Native;

TEST(OwnedString, ReserveGrowsByAQuarterPlusEight) {
  OwnedString empty;
  EXPECT_EQ(empty.Capacity(), 0u);
  EXPECT_EQ(empty.Data()[0], 0);
  // A request for n units allocates n + n/4 + 8, so 1 gives 1 + 0 + 8 = 9. Before that, the empty
  // string's single unit already reads as a terminator.
  ASSERT_TRUE(empty.Reserve(1));
  EXPECT_EQ(empty.Capacity(), 9u);
  EXPECT_EQ(empty.Data()[0], 0);

  OwnedString s;
  ASSERT_TRUE(s.Reserve(10));  // 10 + 2 + 8
  ASSERT_EQ(s.Capacity(), 20u);
  // GetBuffer counts bytes, so 40 bytes are the 20 units already there. Nothing moves, and the
  // units are written without setting a length.
  char16_t* units = s.GetBuffer(40);
  for (int i = 0; i < 20; ++i) units[i] = static_cast<char16_t>(u'a' + i);
  // The length is still 0 here, so the units checked below can survive only if growth is not
  // limited to the content. 100 + 25 + 8 gives 133.
  ASSERT_TRUE(s.Reserve(100));
  EXPECT_EQ(s.Capacity(), 133u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(s.Data()[i], u'a' + i) << i;  // the whole old capacity
}

TEST(OwnedString, CompactIsExact) {
  OwnedString five = Native(u"abcde");
  // Building from text leaves spare room, and Compact cuts it down to the content plus its
  // terminator.
  EXPECT_GT(five.Capacity(), 6u);
  five.Compact();
  EXPECT_EQ(five.Capacity(), 6u);
  EXPECT_EQ(Content(five), u"abcde");
  EXPECT_EQ(five.Data()[5], 0);

  OwnedString empty = Native(u"abc");
  empty.Clear();
  // An empty string compacts to no buffer of its own. Its Data pointer is the one every new
  // OwnedString has.
  empty.Compact();
  EXPECT_EQ(empty.Capacity(), 0u);
  EXPECT_EQ(empty.Data(), OwnedString().Data());  // the shared zero unit
  EXPECT_EQ(empty.Data()[0], 0);
}

TEST(OwnedString, ReserveNeverCutsNativeContent) {
  OwnedString s = Native(u"abcdefghij");
  // A request below the current size keeps the content. The test expects the capacity to land on
  // the content plus its terminator, 11 units.
  s.Reserve(3);
  EXPECT_EQ(s.Capacity(), 11u);
  EXPECT_EQ(Content(s), u"abcdefghij");
}

TEST(OwnedString, SetLengthClampsBelowTheCapacity) {
  OwnedString s;
  ASSERT_TRUE(s.Reserve(2));
  ASSERT_EQ(s.Capacity(), 10u);
  // SetLength never goes past capacity - 1, which keeps the last unit for the terminator it
  // writes.
  s.SetLength(50);
  EXPECT_EQ(s.Length(), 9u);
  EXPECT_EQ(s.Data()[9], 0);

  OwnedString none;
  // With capacity 0 there is no room for even one unit, so the length stays 0.
  none.SetLength(5);
  EXPECT_EQ(none.Length(), 0u);
  EXPECT_EQ(none.Data()[0], 0);
}

TEST(OwnedString, RecountStopsAtTheCapacity) {
  OwnedString s;
  // Two bytes ask for one unit, and the growth rule rounds that up. The test reads back whatever
  // capacity resulted.
  char16_t* units = s.GetBuffer(2);
  const std::uint16_t capacity = s.Capacity();
  for (int i = 0; i < capacity; ++i) units[i] = u'x';  // no zero anywhere
  // With no zero in the buffer, Recount stops at the last unit and writes a terminator over it.
  EXPECT_EQ(s.Recount(), capacity - 1u);
  EXPECT_EQ(s.Data()[capacity - 1], 0);
  units[3] = 0;
  // The first zero unit ends the count.
  EXPECT_EQ(s.Recount(), 3u);
  OwnedString none;
  EXPECT_EQ(none.Recount(), 0u);
}

TEST(OwnedString, CopiesAreDeep) {
  OwnedString a = Native(u"alpha");
  OwnedString b(a);
  OwnedString c;
  c = a;
  a.Erase(0, 5);
  EXPECT_EQ(Content(b), u"alpha");
  EXPECT_EQ(Content(c), u"alpha");
  c = c;  // self-assignment keeps the content
  EXPECT_EQ(Content(c), u"alpha");
}

TEST(TextString, NullAndWideLength) {
  EXPECT_EQ(WideLength(nullptr), 0u);
  EXPECT_EQ(WideLength(u"abc"), 3u);
  std::u16string longText(70000, u'x');
  // For longer text, WideLength stops at 65535, the largest uint16_t length.
  EXPECT_EQ(WideLength(longText.c_str()), 65535u);

  OwnedString s = Native(u"abc");
  // A null text empties the string instead of keeping the old "abc".
  s.AssignEncoded(nullptr, nullptr);
  EXPECT_EQ(s.Length(), 0u);
  EXPECT_EQ(s.Data()[0], 0);
  // A null text gives an empty string, while non-null text is read up to its terminator.
  OwnedString fromNull(nullptr, nullptr);
  EXPECT_EQ(fromNull.Length(), 0u);
  OwnedString fromText(nullptr, u"zero-terminated");
  EXPECT_EQ(Content(fromText), u"zero-terminated");
}

struct EditCase {
  const char* what;
  std::u16string start;
  std::uint16_t position;
  std::uint16_t count;
  std::u16string expected;
};

TEST(TextString, EraseClampsLikeAWindow) {
  const EditCase cases[] = {
      {"middle", u"abcdef", 2, 3, u"abf"},          {"past the end", u"abcdef", 4, 100, u"abcd"},
      {"start beyond", u"abcdef", 9, 2, u"abcdef"}, {"nothing", u"abcdef", 0, 0, u"abcdef"},
      {"everything", u"abcdef", 0, 6, u""},
  };
  // A start past the end erases nothing, and a count past the end stops at the end: erasing 100
  // units at 4 from "abcdef" leaves "abcd".
  for (const EditCase& c : cases) {
    OwnedString s = Native(c.start);
    s.Erase(c.position, c.count);
    EXPECT_EQ(Content(s), c.expected) << c.what;
    EXPECT_EQ(s.Data()[s.Length()], 0) << c.what;
  }
}

TEST(TextString, AppendAndSelfAppend) {
  OwnedString s = Native(u"ab");
  s.Append(Native(u"cd"));
  EXPECT_EQ(Content(s), u"abcd");
  EXPECT_EQ(s.Data()[4], 0);
  // Appending a string to itself doubles it exactly once.
  s.Append(s);
  EXPECT_EQ(Content(s), u"abcdabcd");
  // Assigning a string to itself leaves it as it was.
  s.Assign(s);
  EXPECT_EQ(Content(s), u"abcdabcd");
}

TEST(TextString, SourceInsideTheTargetsBufferIsCopiedFirst) {
  OwnedString s = Native(u"0123456789");
  s.Compact();  // the next growth moves the buffer
  {
    // A zero-length window at the end, so assigning into it appends the parent to itself.
    WindowString end(s, 10, 0);
    end.Assign(s);  // the parent's units, read while the parent grows
  }
  EXPECT_EQ(Content(s), u"01234567890123456789");
}

TEST(WindowString, ClampsItsStartAndCount) {
  OwnedString s = Native(u"abcdef");
  {
    // A start past the end clamps to the length, 6, leaving an empty window.
    WindowString w(s, 10, 3);
    EXPECT_EQ(w.Start(), 6u);
    EXPECT_EQ(w.Length(), 0u);
  }
  {
    // A count past the end is cut to the 2 units left.
    WindowString w(s, 4, 10);
    EXPECT_EQ(w.Start(), 4u);
    EXPECT_EQ(Content(w), u"ef");
  }
  EXPECT_EQ(Content(s), u"abcdef");
}

TEST(WindowString, AdvanceTakesBeforeItSkips) {
  OwnedString s = Native(u"abcdefg");
  {
    WindowString w(s, 1, 1);  // "b", suffix "cdefg"
    // Advance returns the window's new length. The one-unit window "b" is too short to skip 3, so
    // it takes "cd" and then skips all three, leaving start 4, "efg" remaining and the parent's
    // total length still 7.
    EXPECT_EQ(w.Advance(3, 0), 0u);
    EXPECT_EQ(w.Start(), 4u);
    EXPECT_EQ(w.Remaining(), 3u);
    EXPECT_EQ(w.TotalLength(), 7u);
  }
  EXPECT_EQ(Content(s), u"abcdefg");
}

TEST(WindowString, RetreatAndResize) {
  OwnedString s = Native(u"abcdefg");
  {
    WindowString w(s, 3, 2);  // "de"
    // Retreat also returns the new length: two units of the prefix join the front.
    EXPECT_EQ(w.Retreat(2, 0), 4u);
    EXPECT_EQ(Content(w), u"bcde");
    // Giving back 3 units of "bcde" leaves "b". The given units return to the suffix, so Resize
    // and TakeRest can take them again.
    EXPECT_EQ(w.Retreat(0, 3), 1u);
    EXPECT_EQ(Content(w), u"b");
    w.Resize(3);
    EXPECT_EQ(Content(w), u"bcd");
    w.TakeRest();
    EXPECT_EQ(Content(w), u"bcdefg");
    // Truncate, unlike Retreat, deletes "cdefg" from the parent, so the assignment below replaces
    // only "b".
    w.Truncate(1);
    w.AssignBuffer(nullptr, u"XYZ", 3);
  }
  EXPECT_EQ(Content(s), u"aXYZ");
  EXPECT_EQ(s.Data()[4], 0);
}

TEST(WindowString, CompactClosesTheGapAndReopensIt) {
  OwnedString s;
  s.Reserve(200);
  s.AssignBuffer(nullptr, u"abcdef", 6);
  {
    WindowString w(s, 2, 2);
    // Compact parks the suffix and shrinks the parent to its exact size, so the window's room is
    // only its own units and a terminator.
    w.Compact();
    EXPECT_EQ(Content(w), u"cd");
    EXPECT_EQ(w.CapacityBytes(), 2u * 3u);  // exact parent: 7 units - prefix - suffix
    // Four units exceed that room, so the parent grows again and keeps the suffix after the
    // window.
    w.AssignBuffer(nullptr, u"CDCD", 4);
  }
  EXPECT_EQ(Content(s), u"abCDCDef");
}

}  // namespace
}  // namespace vx

// Strings with a format attached, through fake formats that record every call:
// a narrow one (one byte per unit: encoding halves the bytes) and a wide one
// (every unit stored twice: encoding doubles them).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Allocation.h"
#include "OwnedString.h"
#include "StringTestSupport.h"
#include "WindowString.h"

namespace vx {
namespace {

using test::Content;
using test::Native;

// One entry per callback invocation, in order; calls is shared by every test and emptied in SetUp.
struct Call {
  std::string what;
  std::uint16_t length;
  std::uint16_t capacityBytes;  // the conversions only
};
std::vector<Call> calls;

// Clamps to the largest 16-bit value, e.g. 70000 bytes becomes 65535.
std::uint16_t Saturate(std::uint32_t bytes) { return static_cast<std::uint16_t>(bytes > 0xFFFF ? 0xFFFF : bytes); }

// Narrow: zero-terminated bytes.
std::uint16_t NarrowEncode(const Format*, void* text, std::uint16_t length, std::uint16_t capacity) {
  // Converts in place: byte i sits at or below unit i's offset 2i, so writing forward never
  // overwrites a unit not yet read; capacity - 1 keeps a byte for the terminator.
  calls.push_back({"Encode", length, capacity});
  auto* units = static_cast<char16_t*>(text);
  auto* bytes = static_cast<unsigned char*>(text);
  const std::uint16_t n = std::min<std::uint16_t>(length, capacity - 1);
  for (std::uint16_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(units[i]);
  bytes[n] = 0;
  return n;
}
// Runs backwards because unit i covers bytes 2i and 2i+1, above every byte still to be read; e.g.
// a capacity of 12 bytes allows 5 units plus the terminator.
std::uint16_t NarrowDecode(const Format*, void* text, std::uint16_t length, std::uint16_t capacity) {
  calls.push_back({"Decode", length, capacity});
  auto* units = static_cast<char16_t*>(text);
  auto* bytes = static_cast<unsigned char*>(text);
  const std::uint16_t n = std::min<std::uint16_t>(length, capacity / 2 - 1);
  for (int i = n - 1; i >= 0; --i) units[i] = bytes[i];
  units[n] = 0;
  return n;
}
// Reports length + 1 bytes, one per unit plus a terminating byte, and returns the unchanged unit
// count.
std::uint16_t NarrowEncodedSize(const Format*, std::uint16_t* bytes, const void*, std::uint16_t length) {
  calls.push_back({"EncodedSize", length, 0});
  *bytes = Saturate(length + 1u);
  return length;
}
// Two bytes per unit plus a two-byte terminator, e.g. 5 units need 12 bytes.
std::uint16_t NarrowDecodedSize(const Format*, std::uint16_t* bytes, const void*, std::uint16_t length) {
  calls.push_back({"DecodedSize", length, 0});
  *bytes = Saturate(2u * length + 2u);
  return length;
}
std::uint16_t NarrowLength(const Format*, const void* text) {
  return static_cast<std::uint16_t>(std::strlen(static_cast<const char*>(text)));
}
std::uint16_t NarrowByteSize(const Format*, const void*, std::uint16_t length) { return Saturate(length + 1u); }

// Wide: every unit twice.
std::uint16_t WideEncode(const Format*, void* text, std::uint16_t length, std::uint16_t capacity) {
  calls.push_back({"Encode", length, capacity});
  auto* units = static_cast<char16_t*>(text);
  // Half the free units, less the terminator: capacity 82 bytes gives 41 units, (41 - 1) / 2 = 20
  // source units, so 40 are written; runs backwards since copies land at 2i and above.
  const int n = std::min<int>(length, (capacity / 2 - 1) / 2);
  for (int i = n - 1; i >= 0; --i) units[2 * i + 1] = units[2 * i] = units[i];
  units[2 * n] = 0;
  return static_cast<std::uint16_t>(2 * n);
}
std::uint16_t WideDecode(const Format*, void* text, std::uint16_t length, std::uint16_t capacity) {
  calls.push_back({"Decode", length, capacity});
  auto* units = static_cast<char16_t*>(text);
  // Forward is enough here because unit 2i is read before unit i, at or below it, is overwritten.
  const int n = std::min<int>(length / 2, capacity / 2 - 1);
  for (int i = 0; i < n; ++i) units[i] = units[2 * i];
  units[n] = 0;
  return static_cast<std::uint16_t>(n);
}
std::uint16_t WideEncodedSize(const Format*, std::uint16_t* bytes, const void*, std::uint16_t length) {
  calls.push_back({"EncodedSize", length, 0});
  *bytes = Saturate(4u * length + 2u);
  return length;
}
std::uint16_t WideDecodedSize(const Format*, std::uint16_t* bytes, const void*, std::uint16_t length) {
  calls.push_back({"DecodedSize", length, 0});
  *bytes = Saturate(length / 2u * 2u + 2u);
  return length;
}
std::uint16_t WideLengthOf(const Format*, const void* text) { return WideLength(static_cast<const char16_t*>(text)); }
std::uint16_t WideByteSize(const Format*, const void*, std::uint16_t length) { return Saturate(2u * length + 2u); }

std::uint16_t SaturatedEncodedSize(const Format*, std::uint16_t* bytes, const void*, std::uint16_t) {
  calls.push_back({"EncodedSize", 0, 0});
  *bytes = 0xFFFF;
  return 0;
}

const Format narrow{NarrowEncode, NarrowDecode, NarrowEncodedSize, NarrowDecodedSize, NarrowLength, NarrowByteSize};
const Format wide{WideEncode, WideDecode, WideEncodedSize, WideDecodedSize, WideLengthOf, WideByteSize};
const Format saturated{NarrowEncode,      NarrowDecode, SaturatedEncodedSize,
                       NarrowDecodedSize, NarrowLength, NarrowByteSize};

std::vector<std::string> CallNames() {
  std::vector<std::string> names;
  for (const Call& c : calls) names.push_back(c.what);
  return names;
}

// Reads the raw buffer as n bytes so encoded content can be compared byte for byte.
std::string Bytes(const TextString& s, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(s.Data()), n);
}

class FormatTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  // Resets allocation-failure injection with 0, as the tests do once past the allocation they
  // meant to fail, so none leaks into the next test.
  void TearDown() override { FailNthAllocation(0); }
};

TEST_F(FormatTest, EachConversionFollowsItsSizeQueryWithTheCapacityInBytes) {
  OwnedString s = Native(u"hello");
  calls.clear();
  s.SetFormat(&narrow);
  ASSERT_EQ(CallNames(), (std::vector<std::string>{"EncodedSize", "Encode"}));
  EXPECT_EQ(calls[1].length, 5u);
  // The capacity passed to Encode is in bytes, two per unit of the string's capacity.
  EXPECT_EQ(calls[1].capacityBytes, 2u * s.Capacity());
  EXPECT_EQ(s.Length(), 5u);
  // Five narrow bytes plus the terminator.
  EXPECT_EQ(s.ByteSize(), 6u);
  EXPECT_EQ(Bytes(s, 6), std::string("hello", 6));

  calls.clear();
  s.SetFormat(&wide);  // decode before encode
  // A string already in one format is first decoded to native, then encoded into the new one; five
  // units doubled give length 10.
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"DecodedSize", "Decode", "EncodedSize", "Encode"}));
  EXPECT_EQ(s.Length(), 10u);
  EXPECT_EQ(s.AttachedFormat(), &wide);
  // Setting the attached format again and then null must restore "hello" with its terminator at
  // unit 5.
  s.SetFormat(&wide);
  s.SetFormat(nullptr);
  EXPECT_EQ(s.AttachedFormat(), nullptr);
  EXPECT_EQ(Content(s), u"hello");
  EXPECT_EQ(s.Data()[5], 0);
}

TEST_F(FormatTest, ConversionsGrowTheBufferBothWays) {
  const std::u16string text(20, u'w');
  OwnedString s = Native(text);
  const std::uint16_t before = s.Capacity();
  s.SetFormat(&wide);  // 82 bytes wanted
  // Encoding 20 units wide needs 4 x 20 + 2 = 82 bytes, more than the native string had, so the
  // buffer grows.
  EXPECT_GT(s.Capacity(), before);
  EXPECT_GE(s.CapacityBytes(), 82u);
  EXPECT_EQ(s.Length(), 40u);
  s.SetFormat(nullptr);
  EXPECT_EQ(Content(s), text);

  // Stored bytes decode into more room than they arrived in.
  OwnedString fromBytes(&narrow, "0123456789abcdefghij");
  EXPECT_EQ(fromBytes.AttachedFormat(), nullptr);
  // 20 narrow bytes decode into 2 x 20 + 2 = 42 bytes, twice their own size, and the result
  // carries no format.
  EXPECT_EQ(Content(fromBytes), u"0123456789abcdefghij");
}

TEST_F(FormatTest, AWindowGrowsItsParentAroundTheParkedSuffix) {
  OwnedString s = Native(u"<abc>");
  s.Compact();
  {
    WindowString w(s, 1, 3);
    w.SetFormat(&wide);
    EXPECT_EQ(w.Length(), 6u);
  }
  // The window covers "abc"; encoding it wide doubles it to 6 units, and the parent's ">" after
  // the window stays behind the longer text.
  EXPECT_EQ(Content(s), u"<aabbcc>");
}

TEST_F(FormatTest, AssignEncodedAlwaysEndsNative) {
  OwnedString s = Native(u"old");
  // Text given with a format is decoded, so the string ends native whatever format it had.
  s.AssignEncoded(&narrow, "narrow text");
  EXPECT_EQ(s.AttachedFormat(), nullptr);
  EXPECT_EQ(Content(s), u"narrow text");
  s.SetFormat(&wide);
  // Only the first 3 bytes are taken, and the wide format attached before is dropped.
  s.AssignBuffer(&narrow, "abcdef", 3);
  EXPECT_EQ(s.AttachedFormat(), nullptr);
  EXPECT_EQ(Content(s), u"abc");
}

TEST_F(FormatTest, ASaturatedSizeRefusesTheFormat) {
  OwnedString s = Native(u"abc");
  calls.clear();
  s.SetFormat(&saturated);
  // Only the size query runs; Encode is never called and the text is left as it was.
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"EncodedSize"}));
  EXPECT_EQ(s.AttachedFormat(), nullptr);
  EXPECT_EQ(Content(s), u"abc");
}

TEST_F(FormatTest, EncodedTextCopiedToANativeStringKeepsItsLength) {
  const std::string bytes = "abcdefghijklmnopqrstuvwxyz0123";  // 30 bytes
  // The 30 narrow bytes plus terminator fill 31 bytes, that is units 0 to 15 of the source.
  OwnedString encoded = Native(std::u16string(bytes.begin(), bytes.end()));
  encoded.SetFormat(&narrow);
  ASSERT_EQ(encoded.Length(), 30u);
  OwnedString copy;
  copy.Assign(encoded);
  EXPECT_EQ(copy.AttachedFormat(), nullptr);
  ASSERT_EQ(copy.Length(), 30u);
  EXPECT_EQ(Bytes(copy, 31), std::string(bytes.c_str(), 31));
  // Units 16 to 30 of the copy, beyond the 31 bytes carried over, read as zero.
  for (int i = 16; i <= 30; ++i) EXPECT_EQ(copy.Data()[i], 0) << i;
}

TEST_F(FormatTest, EncodedLengthEditsWriteNothing) {
  OwnedString s = Native(std::u16string(100, u'e'));
  s.SetFormat(&narrow);
  s.Compact();
  // 100 bytes plus terminator is 101 bytes, rounded up to 51 two-byte units.
  ASSERT_EQ(s.Capacity(), 51u);  // 101 bytes
  s.Truncate(80);                // a unit written at 80 would land at byte 160
  EXPECT_EQ(s.Length(), 80u);
  // Truncating an encoded string changes the length only; all 100 bytes and the terminator stay.
  EXPECT_EQ(Bytes(s, 101), std::string(100, 'e') + '\0');
  s.SetLength(200);
  EXPECT_EQ(s.Length(), 200u);  // stored as given
  calls.clear();
  // Clear calls no format function, drops the format and empties the string.
  s.Clear();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(s.AttachedFormat(), nullptr);
  EXPECT_EQ(s.Length(), 0u);
}

TEST_F(FormatTest, NoRoomToDecodeLeavesTheStringEncoded) {
  OwnedString s = Native(u"packed");
  s.SetFormat(&narrow);
  s.Compact();
  // Decoding 6 bytes needs 2 x 6 + 2 = 14 bytes, so the first allocation grows the compacted
  // buffer; when it fails the string keeps its format and bytes.
  FailNthAllocation(1);
  s.SetFormat(nullptr);
  EXPECT_EQ(s.AttachedFormat(), &narrow);
  EXPECT_EQ(s.Length(), 6u);
  EXPECT_EQ(Bytes(s, 7), std::string("packed", 7));
}

TEST_F(FormatTest, AWindowWithoutItsBufferIsInert) {
  OwnedString s = Native(std::u16string(100, u'e'));
  s.SetFormat(&narrow);
  s.Compact();  // 51 units: a window wants 2 x 100 + 2 bytes
  FailNthAllocation(1);
  {
    WindowString w(s, 10, 20);
    FailNthAllocation(0);
    // With its buffer refused, the window reads as empty, hands out no buffer and ignores every
    // edit, while the parent keeps its capacity and bytes.
    EXPECT_TRUE(w.IsInert());
    EXPECT_EQ(w.Length(), 0u);
    EXPECT_EQ(w.Data()[0], 0);
    EXPECT_EQ(w.GetBuffer(2), nullptr);
    w.AssignBuffer(nullptr, u"xyz", 3);
    EXPECT_EQ(w.Advance(1, 5), 0u);
    EXPECT_EQ(w.Retreat(1, 0), 0u);
    EXPECT_EQ(w.Length(), 0u);
  }
  EXPECT_EQ(s.Capacity(), 51u);
  EXPECT_EQ(s.Length(), 100u);
  EXPECT_EQ(Bytes(s, 101), std::string(100, 'e') + '\0');
}

TEST_F(FormatTest, AssignEncodedIsAllOrNothing) {
  // Each of the first six allocations is failed in turn; whichever fails, the string holds either
  // the old or the new text, never a mix, and ends native.
  for (std::uint32_t failing = 1; failing <= 6; ++failing) {
    OwnedString s = Native(u"keep");
    FailNthAllocation(failing);
    s.AssignEncoded(&narrow, "a longer replacement text");
    FailNthAllocation(0);
    const std::u16string now = Content(s);
    EXPECT_TRUE(now == u"keep" || now == u"a longer replacement text") << failing;
    EXPECT_EQ(s.AttachedFormat(), nullptr);
  }
}

}  // namespace
}  // namespace vx

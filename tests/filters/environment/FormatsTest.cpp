// The numeric-reference format as strings use it: sizes first, then an
// in-place conversion in a buffer of exactly the reported size, with guard
// bytes behind it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Allocation.h"
#include "ServiceProcedures.h"
#include "tests/support/test_seed.h"

namespace vx::env {
namespace {

constexpr uint8_t kGuard = 0xA5;

uint16_t Size(const std::u16string& text) { return static_cast<uint16_t>(text.size()); }
constexpr size_t kGuardBytes = 16;

// A buffer of `bytes` usable bytes followed by guard bytes.
struct GuardedBuffer {
  explicit GuardedBuffer(size_t bytes) : size(bytes), storage((bytes + kGuardBytes + 1) / 2 + 1) {
    std::memset(storage.data(), kGuard, 2 * storage.size());
  }
  void* data() { return storage.data(); }
  bool GuardIntact() const {
    const auto* raw = reinterpret_cast<const uint8_t*>(storage.data());
    for (size_t i = size; i < size + kGuardBytes; ++i) {
      if (raw[i] != kGuard) return false;
    }
    return true;
  }
  size_t size;
  std::vector<char16_t> storage;
};

// Encodes and decodes back the way a string does, each conversion in a
// buffer of the size the format reported. With `inPlace` no scratch memory
// can be had, so both conversions work inside the buffer.
std::u16string RoundTrip(const std::u16string& text, std::string* encoded, bool inPlace = false) {
  const auto length = static_cast<uint16_t>(text.size());
  uint16_t encodeBytes = 0;
  const uint16_t encodedLength = EncodedSizeCharRefs(nullptr, &encodeBytes, text.data(), length);
  GuardedBuffer encodeBuffer(encodeBytes);
  std::memcpy(encodeBuffer.data(), text.data(), 2 * text.size());
  if (inPlace) FailNthAllocation(1);
  const uint16_t written = EncodeCharRefs(nullptr, encodeBuffer.data(), length, encodeBytes);
  FailNthAllocation(0);
  EXPECT_EQ(written, encodedLength);
  EXPECT_TRUE(encodeBuffer.GuardIntact());
  const auto* bytes = static_cast<const char*>(encodeBuffer.data());
  EXPECT_EQ(bytes[written], 0);
  EXPECT_EQ(NarrowTextLength(nullptr, bytes), written);
  *encoded = std::string(bytes, written);

  uint16_t decodeBytes = 0;
  const uint16_t decodedLength = DecodedSizeCharRefs(nullptr, &decodeBytes, bytes, written);
  EXPECT_EQ(decodeBytes, 2 * written + 2);
  GuardedBuffer decodeBuffer(decodeBytes);
  std::memcpy(decodeBuffer.data(), bytes, written + 1);
  if (inPlace) FailNthAllocation(1);
  const uint16_t units = DecodeCharRefs(nullptr, decodeBuffer.data(), written, decodeBytes);
  FailNthAllocation(0);
  EXPECT_EQ(units, decodedLength);
  EXPECT_TRUE(decodeBuffer.GuardIntact());
  const auto* result = static_cast<const char16_t*>(decodeBuffer.data());
  EXPECT_EQ(result[units], 0);
  return std::u16string(result, units);
}

TEST(NumericReferenceFormat, RandomTextsRoundTripAtTheReportedSizesWithOrWithoutScratch) {
  const testing_support::TestSeed seed = testing_support::TestSeed::Fresh();
  std::mt19937 random(seed);
  const char16_t alphabet[] = {u'&', u'#', u'0', u'7', u'9', u';', u'a', u'\t', u'\n',  u'\r', 1,
                               31,   127,  128,  137,  159,  160,  255,  256,   0x263A, 0xFFFF};
  for (int round = 0; round < 2000; ++round) {
    std::u16string text(random() % (round < 1900 ? 24 : 3000), u'x');
    for (char16_t& unit : text) {
      unit =
          random() % 3 == 0 ? static_cast<char16_t>(1 + random() % 0xFFFF) : alphabet[random() % std::size(alphabet)];
    }
    std::string encoded;
    ASSERT_EQ(RoundTrip(text, &encoded, round % 4 == 3), text) << "round " << round;
  }
}

TEST(NumericReferenceFormat, TheFifteenByteExample) {
  std::string encoded;
  EXPECT_EQ(RoundTrip(u"x\u263A&#1", &encoded), u"x\u263A&#1");
  EXPECT_EQ(encoded, "x&#9786;&#38;#1");
}

TEST(NumericReferenceFormat, ASmallerCapacityCutsAtAWholeReference) {
  const std::u16string text = u"\u263Aab\u263A";  // "&#9786;ab&#9786;": 16 bytes
  const std::pair<uint16_t, std::string> cases[] = {
      {18, "&#9786;ab&#9786;"}, {17, "&#9786;ab&#9786;"}, {16, "&#9786;ab"},
      {10, "&#9786;ab"},        {9, "&#9786;a"},          {8, "&#9786;"},
  };
  for (const auto& [capacity, expected] : cases) {
    SCOPED_TRACE(capacity);
    GuardedBuffer buffer(capacity);
    std::memcpy(buffer.data(), text.data(), 2 * text.size());
    const uint16_t written = EncodeCharRefs(nullptr, buffer.data(), 4, capacity);
    EXPECT_TRUE(buffer.GuardIntact());
    const std::string got(static_cast<const char*>(buffer.data()), written);
    EXPECT_EQ(got, expected);
  }
  // Decoding into too little room keeps whole units: seven bytes in a
  // seven-byte buffer hold two units and the terminator.
  GuardedBuffer buffer(7);
  std::memcpy(buffer.data(), "a&#66;c", 7);
  EXPECT_EQ(DecodeCharRefs(nullptr, buffer.data(), 7, 7), 2);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(buffer.data())), u"aB");
  EXPECT_TRUE(buffer.GuardIntact());
}

TEST(NumericReferenceFormat, SizesSaturateInsteadOfWrapping) {
  // 8,192 units of U+FFFF take 65,536 bytes encoded: the room saturates and
  // every string refuses it.
  const std::u16string text(8192, u'\uFFFF');
  uint16_t bytes = 0;
  EXPECT_EQ(EncodedSizeCharRefs(nullptr, &bytes, text.data(), Size(text)), 0xFFFF);
  EXPECT_EQ(bytes, 0xFFFF);
  const std::u16string smaller(4000, u'\uFFFF');
  EXPECT_EQ(EncodedSizeCharRefs(nullptr, &bytes, smaller.data(), Size(smaller)), 32000);
  EXPECT_EQ(bytes, 64002);
  EXPECT_EQ(NarrowTextByteSize(nullptr, "", 0xFFFF), 0xFFFF);
  EXPECT_EQ(NarrowTextByteSize(nullptr, "abc", 3), 4);
}

}  // namespace
}  // namespace vx::env

// The numeric-reference encoding over plain buffers: which units become
// references, what decodes back, and cuts at a whole character when the
// destination is too small, also when converting in place.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CharRefCodec.h"

namespace vx::env {
namespace {

std::string Encode(const std::u16string& units, uint32_t capacity = 1000) {
  std::vector<uint8_t> out(capacity + 8, 0xAA);
  const uint32_t n = EncodeReferences(units.data(), static_cast<uint32_t>(units.size()), out.data(), capacity);
  if (capacity > 0) {
    EXPECT_EQ(out[n], 0);
  }
  for (size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], 0xAA) << "guard " << i;
  return std::string(reinterpret_cast<const char*>(out.data()), n);
}

std::u16string Decode(const std::string& bytes, uint32_t capacity = 2000) {
  std::vector<char16_t> out(capacity / 2 + 4, 0xAAAA);
  const uint32_t n = DecodeReferences(reinterpret_cast<const uint8_t*>(bytes.data()),
                                      static_cast<uint32_t>(bytes.size()), out.data(), capacity);
  if (capacity >= 2) {
    EXPECT_EQ(out[n], 0);
  }
  for (size_t i = capacity / 2; i < out.size(); ++i) EXPECT_EQ(out[i], 0xAAAA) << "guard " << i;
  return std::u16string(out.data(), n);
}

struct EncodeCase {
  std::u16string units;
  std::string bytes;
};

TEST(CharRefCodec, EncodesAndDecodesTheTable) {
  const EncodeCase cases[] = {
      {u"x\u263A&#1", "x&#9786;&#38;#1"},  // the 15-byte example
      {u"\u007F", "\x7F"},                 // 127 stands as a byte
      {u"\u0080", "&#128;"},               // C1 controls are references
      {u"\u0089", "&#137;"},               // even where the low bits are TAB
      {u"\t\n\r", "\t\n\r"},
      {u"\u0001", "&#1;"},
      {u"&a", "&a"},    // an ampersand before a letter
      {u"&#a", "&#a"},  // ... or before # and no digit
      {u"\u00E9\u00FF", "\xE9\xFF"},
      {u"\uFFFF", "&#65535;"},
      {u"", ""},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Encode(c.units), c.bytes);
    EXPECT_EQ(EncodedByteCount(c.units.data(), static_cast<uint32_t>(c.units.size())), c.bytes.size());
    EXPECT_EQ(Decode(c.bytes), c.units);
    EXPECT_EQ(DecodedUnitCount(reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<uint32_t>(c.bytes.size())),
              c.units.size());
  }
}

struct DecodeCase {
  std::string bytes;
  std::u16string units;
};

TEST(CharRefCodec, DecodesWhatOnlyDecodingSees) {
  const DecodeCase cases[] = {
      {"&#65;", u"A"},
      {"&#65", u"A"},  // complete without its semicolon
      {"&#65x", u"Ax"},
      {"&#", u"&#"},  // no digit: text
      {"&", u"&"},
      {"&#65601;", u"A"},  // modulo 65,536
      {"&#0;", u"&#0;"},   // would be a zero unit: stays text
      {"&#65536;", u"&#65536;"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Decode(c.bytes), c.units);
  }
  // A long run of digits wraps without overflow: 10^20 mod 65,536 is 0, so
  // the reference stays text; one more 1 at the end gives 1.
  const std::string zeroes = "&#1" + std::string(20, '0') + ";";
  EXPECT_EQ(Decode(zeroes).size(), zeroes.size());
  const std::string one = "&#" + std::string(19, '0') + "1;";
  EXPECT_EQ(Decode(one), u"\u0001");
}

TEST(CharRefCodec, CutsAtAWholeCharacterWhenTheDestinationIsSmall) {
  const std::u16string text = u"ab\u263A\u263Acd";  // "ab&#9786;&#9786;cd", 18 bytes
  EXPECT_EQ(Encode(text, 19), "ab&#9786;&#9786;cd");
  EXPECT_EQ(Encode(text, 18), "ab&#9786;&#9786;c");
  EXPECT_EQ(Encode(text, 16), "ab&#9786;");
  EXPECT_EQ(Encode(text, 10), "ab&#9786;");
  EXPECT_EQ(Encode(text, 9), "ab");
  EXPECT_EQ(Encode(text, 1), "");
  EXPECT_EQ(Encode(text, 0), "");

  EXPECT_EQ(Decode("x&#65;y", 8), u"xAy");
  EXPECT_EQ(Decode("x&#65;y", 7), u"xA");
  EXPECT_EQ(Decode("x&#65;y", 2), u"");
}

TEST(CharRefCodec, InPlaceConversionNeverOverwritesUnreadText) {
  // Encoding with the units at the end of the buffer, as when no scratch
  // buffer can be had: the result is a whole-character prefix of the full
  // encoding and no byte past the buffer is touched.
  const std::u16string text = u"\u263Aabcdef\u263A&#1";
  const std::string full = Encode(text);
  for (auto capacity = static_cast<uint32_t>(2 * text.size()); capacity <= 2 * full.size() + 2; capacity += 2) {
    std::vector<uint8_t> buffer(capacity + 4, 0xAA);
    const uint32_t offset = capacity - 2 * static_cast<uint32_t>(text.size());
    std::memcpy(buffer.data() + offset, text.data(), 2 * text.size());
    const uint32_t n = EncodeReferences(reinterpret_cast<const char16_t*>(buffer.data() + offset),
                                        static_cast<uint32_t>(text.size()), buffer.data(), capacity, offset);
    const std::string got(reinterpret_cast<const char*>(buffer.data()), n);
    EXPECT_EQ(full.compare(0, n, got), 0) << capacity;
    EXPECT_EQ(buffer[capacity], 0xAA);
    if (capacity >= 2 * full.size() + 2) {
      EXPECT_EQ(got, full);
    }
  }

  const std::string bytes = "&#9786;abc&#38;#1";
  const std::u16string decoded = Decode(bytes);
  for (auto capacity = static_cast<uint32_t>(bytes.size() + 1); capacity <= 2 * bytes.size() + 2; ++capacity) {
    std::vector<uint8_t> buffer(capacity + 4, 0xAA);
    const uint32_t offset = capacity - static_cast<uint32_t>(bytes.size());
    std::memcpy(buffer.data() + offset, bytes.data(), bytes.size());
    std::vector<char16_t> units(capacity / 2 + 2);
    const uint32_t n = DecodeReferences(buffer.data() + offset, static_cast<uint32_t>(bytes.size()),
                                        reinterpret_cast<char16_t*>(buffer.data()), capacity, offset);
    std::u16string got(n, 0);
    std::memcpy(got.data(), buffer.data(), 2 * n);
    EXPECT_EQ(decoded.compare(0, n, got), 0) << capacity;
    EXPECT_EQ(buffer[capacity], 0xAA);
    if (capacity >= 2 * bytes.size() + 2) {
      EXPECT_EQ(got, decoded);
    }
  }
}

}  // namespace
}  // namespace vx::env

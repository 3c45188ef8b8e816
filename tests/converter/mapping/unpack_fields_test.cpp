/*
 * Checks UnpackFields, which walks a list of FieldItem records and stores each field it reads from
 * the source array. Each record gives a type, a byte offset, a destination and, for arrays, a
 * count. The tests cover how every type decodes, the end type stopping the walk, and the refusal
 * of unknown types and of fields that would reach past the source.
 */
#include "converter/mapping/unpack_fields.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sg2prs {
namespace {

// Bytes with the high bit set sit at odd offsets and 0xF8 sits at offset 7, so byte order and sign
// extension each show in the results.
const std::uint8_t kSource[] = {0x01, 0x82, 0x03, 0x84, 0x05, 0x86, 0x07, 0xF8,
                                0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};

TEST(UnpackFields, EveryTypeStoresWhatItNames) {
  std::uint8_t u8 = 0;
  std::uint16_t u16 = 0, u16b = 0, words[2] = {};
  std::uint32_t u32 = 0, u32b = 0, i24 = 0, u24 = 0, longs[2] = {}, i24s[2] = {}, u24s[2] = {};
  std::uint8_t bytes[3] = {};
  std::uint16_t words10[2] = {};
  std::uint32_t longs12[1] = {};
  const FieldItem items[] = {
      {kFieldU8, 1, &u8},
      {kFieldU16, 1, &u16},
      {kFieldU16Alt, 2, &u16b},
      {kFieldU32, 0, &u32},
      {kFieldU32Alt, 4, &u32b},
      {kFieldI24, 5, &i24},
      {kFieldU24, 5, &u24},
      {kFieldU8Array, 13, bytes, 3},
      {kFieldU16Array, 0, words, 2},
      {kFieldU16ArrayAlt, 8, words10, 2},
      {kFieldU32Array, 8, longs, 2},
      {kFieldU32ArrayAlt, 12, longs12, 1},
      {kFieldI24Array, 5, i24s, 2},
      {kFieldU24Array, 5, u24s, 2},
      {kFieldSkip, 99, nullptr},
  };
  // Values read little-endian, the alternate types too: U16Alt at 2 reads 03 84 as 0x8403. I24 at
  // 5 reads 86 07 F8, and since its top byte is negative the high byte fills with FF. Arrays take
  // consecutive elements, so the second I24 starts at 8. The skip item succeeds even though offset
  // 99 is past the source and its destination is null.
  ASSERT_EQ(UnpackFields(kSource, items), kMappingOk);
  EXPECT_EQ(u8, 0x82);
  EXPECT_EQ(u16, 0x0382);
  EXPECT_EQ(u16b, 0x8403);
  EXPECT_EQ(u32, 0x84038201u);
  EXPECT_EQ(u32b, 0xF8078605u);
  EXPECT_EQ(i24, 0xFFF80786u);  // high byte 0xF8: sign-extended
  EXPECT_EQ(u24, 0x00F80786u);
  EXPECT_EQ(bytes[0], 0x0E);
  EXPECT_EQ(bytes[2], 0x10);
  EXPECT_EQ(words[0], 0x8201);
  EXPECT_EQ(words[1], 0x8403);
  EXPECT_EQ(words10[1], 0x0C0B);
  EXPECT_EQ(longs[0], 0x0C0B0A09u);
  EXPECT_EQ(longs[1], 0x100F0E0Du);
  EXPECT_EQ(longs12[0], 0x100F0E0Du);
  EXPECT_EQ(i24s[0], 0xFFF80786u);
  EXPECT_EQ(i24s[1], 0x000B0A09u);
  EXPECT_EQ(u24s[0], 0x00F80786u);
}

TEST(UnpackFields, EndTypeStopsTheList) {
  std::uint8_t a = 0, b = 0;
  const FieldItem items[] = {{kFieldU8, 0, &a}, {kFieldEnd, 0, nullptr}, {kFieldU8, 1, &b}};
  EXPECT_EQ(UnpackFields(kSource, items), kMappingOk);
  EXPECT_EQ(a, 0x01);
  // b is never stored: nothing after the end item is read.
  EXPECT_EQ(b, 0);
}

// An unknown type or a field past the source stops with 13, earlier items stored.
TEST(UnpackFields, RefusesUnknownTypesAndFieldsPastTheSource) {
  std::uint32_t sink = 0;
  std::uint8_t wide[32] = {};
  const FieldItem bad[] = {
      {16, 0, &sink},          // no such type
      {kFieldU8, 16, &sink},   // one past the end
      {kFieldU16, 15, &sink},  // straddles the end
      {kFieldU32, 13, &sink},
      {kFieldU24, 14, &sink},
      {kFieldU8Array, 1, wide, 16},  // one byte too many
      {kFieldU16Array, 0, wide, 9},
      {kFieldU24Array, 11, wide, 2},
      {kFieldU32Array, 0xFFFFFFF0, wide, 0x10000000},  // offset and count that wrap 32 bits
  };
  for (const FieldItem& item : bad) {
    std::uint8_t first = 0;
    // Each bad item follows a good one, and that first field must already hold 0x01 when the call
    // fails with kMappingBadFile.
    const FieldItem items[] = {{kFieldU8, 0, &first}, item, {kFieldU8, 2, &sink}};
    EXPECT_EQ(UnpackFields(kSource, items), kMappingBadFile) << "type " << item.Type;
    EXPECT_EQ(first, 0x01);
  }
  // Fields that end exactly at the last byte pass: 15 bytes from offset 1, and four bytes from 12.
  const FieldItem exact[] = {{kFieldU8Array, 1, wide, 15}, {kFieldU32, 12, &sink}};
  EXPECT_EQ(UnpackFields(kSource, exact), kMappingOk);
}

}  // namespace
}  // namespace sg2prs

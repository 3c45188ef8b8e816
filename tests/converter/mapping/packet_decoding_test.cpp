// Packet decoding, checked against layouts copied by hand from the format's
// table of decoded packets ("width raw-offset decoded-offset"), not from the
// decoder's own code table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "converter/mapping/packet_group.h"

namespace sg2prs {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One row of the format's table: the codes that share a layout, the decoded packet size, and the
// fields as comma-separated "type raw-offset decoded-offset" items.
struct LayoutRow {
  std::vector<std::uint16_t> Codes;
  std::size_t DecodedSize;
  std::string Fields;  // "u16 5 6, u8[32] 23 36, ..."
};

// Every code from first to last, inclusive.
std::vector<std::uint16_t> Range(std::uint16_t first, std::uint16_t last) {
  std::vector<std::uint16_t> codes;
  for (std::uint16_t c = first; c <= last; ++c) codes.push_back(c);
  return codes;
}

// Fields shared by 261, 311, 322 and 297/298. k322 extends k261 with fields from raw offset 55 on,
// and the rows add further fields after that.
const std::string k261 = "u16 5 8, u16 7 12, u16 9 16, u16 11 20, u16 13 24, u8[8] 15 28, u8[32] 23 36";
const std::string k322 = k261 +
                         ", u8 55 68, u8 57 70, u8 58 71, u8 59 72, u8 60 73, u8 61 74, u8 62 75, u16 63 76, u8 65 78, "
                         "u8 66 79";

// Fields start at raw offset 5, and each moves to its own decoded offset; for example, 266's u32
// at raw 6 lands at decoded 8 in a 12-byte packet. Rows with no fields decode to a bare 6 bytes.
const LayoutRow kRows[] = {
    {{261}, 68, k261},
    {{262, 264, 265, 282, 283, 274, 288, 290, 324, 296, 302, 305, 306}, 8, "u16 5 6"},
    {{266}, 12, "u8 5 6, u32 6 8"},
    {{267, 268, 270, 285, 334, 286, 333, 287, 301, 321, 325}, 8, "u8 5 6"},
    {{269, 273, 280, 291, 292, 304, 308, 309, 313, 326, 330, 331, 332, 335, 336, 337, 338, 339, 340, 341, 342}, 6, ""},
    {{275}, 10, "u8 5 6, u8 6 7, u8 7 8, u8 8 9"},
    {{277}, 114, "u16 5 6, u16 7 8, u16 9 10, u8[101] 11 12"},
    {{279},
     94,
     "u8 5 6, u8 6 7, u8 7 8, u8 8 9, u8 9 10, u16 10 12, u16 12 14, u16 14 16, u16 16 18, "
     "u8 18 20, u16[36] 19 22"},
    {{284}, 14, "u8 5 6, u8 6 7, u8 7 8, u8 8 9, u16 9 10, u16 11 12"},
    {{289}, 12, "u8 5 6, u16 6 8, u16 8 10"},
    {{293}, 10, "u8 5 6, u16 6 8"},
    {{294, 295}, 16, "u8 5 6, u8 6 7, u16 7 8, u16 9 10, u16 11 12, u16 13 14"},
    {{297, 298}, 92, k322 + ", u16 67 80, u16 69 82, u16 71 84, u16 73 86, u8 75 88"},
    {{299, 300, 307}, 10, "u8 5 6, u8 6 7, u16 7 8"},
    {{303}, 10, "u16 5 6, u16 7 8"},
    {{311}, 76, k261 + ", u16 55 68, u16 57 70, u8 59 72"},
    {Range(314, 320), 42, "u8 5 6, u8 6 7, u16 7 8, u16[16] 9 10"},
    {{322}, 80, k322},
    {{344, 345}, 246, "u8 5 6, u8 6 7, u16 7 8, u16 9 10, u16[101] 11 12, u16[16] 213 214"},
};

// One field's byte width and its raw and decoded offsets.
struct Field {
  std::size_t Bytes, Raw, Decoded;
};

std::vector<Field> ParseFields(const std::string& text) {
  std::vector<Field> fields;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    std::stringstream words(item);
    std::string type;
    Field field{};
    words >> type >> field.Raw >> field.Decoded;
    // A prefix test on the type gives 1 byte for u8, 2 for u16 and 4 for anything else. A [n]
    // suffix multiplies the width, so u16[36] is 72 bytes.
    std::size_t width = type.rfind("u8", 0) == 0 ? 1 : type.rfind("u16", 0) == 0 ? 2 : 4;
    std::size_t count = 1;
    if (auto open = type.find('['); open != std::string::npos) count = std::stoul(type.substr(open + 1));
    field.Bytes = width * count;
    fields.push_back(field);
  }
  return fields;
}

// Little-endian: low byte first.
void PutU16(Bytes& out, std::size_t at, unsigned value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A raw group head: the code, raw length 10, and the packet count as a u16 at offset 5.
Bytes Head(std::uint16_t code, std::uint16_t count) {
  return {static_cast<std::uint8_t>(code),  static_cast<std::uint8_t>(code >> 8),  10, 0, 0,
          static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8), 0,  0, 0};
}

// Sizes and decodes a group; the decoded bytes, or empty on failure.
Bytes Decode(const Bytes& raw, MappingStatus* status = nullptr) {
  // Works in two passes. The sizing pass reports the count and the decoded total, a zeroed block
  // of that size is made, and decoding fills it; status reflects whichever pass ran last.
  std::uint16_t count = 0;
  std::uint32_t total = 0;
  MappingStatus sized = SizePacketGroup(raw, count, total);
  if (status) *status = sized;
  if (sized != kMappingOk) return {};
  Bytes block(total, 0);
  std::uint16_t length = 0;
  MappingStatus decoded = DecodePacketGroup(raw, block, length);
  if (status) *status = decoded;
  // The length the decoder reports must equal the sizing pass's total.
  EXPECT_EQ(length, total);
  return decoded == kMappingOk ? block : Bytes{};
}

// Uses head 256 unless another is given; the count is the number of packets passed.
Bytes Group(const std::vector<Bytes>& packets, std::uint16_t head = 256) {
  Bytes raw = Head(head, static_cast<std::uint16_t>(packets.size()));
  for (const Bytes& packet : packets) raw.insert(raw.end(), packet.begin(), packet.end());
  return raw;
}

// Every code of every fixed layout: raw bytes 5 on hold distinct values;
// each field's bytes must land at its decoded offset, all else zero.
TEST(PacketDecoding, FixedLayoutsPlaceEveryField) {
  for (const LayoutRow& row : kRows) {
    std::vector<Field> fields = ParseFields(row.Fields);
    // The raw packet ends after its farthest field, and no earlier than its 5-byte prefix; 277's
    // u8[101] at 11 gives 112.
    std::size_t rawSize = 5;
    for (const Field& field : fields) rawSize = std::max(rawSize, field.Raw + field.Bytes);
    for (std::uint16_t code : row.Codes) {
      SCOPED_TRACE("code " + std::to_string(code));
      Bytes packet(rawSize);
      // The fill is i*7+1, and since 7 is odd, any 256 consecutive bytes differ, so each field's
      // source shows in the output.
      for (std::size_t i = 5; i < rawSize; ++i) packet[i] = static_cast<std::uint8_t>(i * 7 + 1);
      PutU16(packet, 0, code);
      PutU16(packet, 2, static_cast<unsigned>(rawSize));
      // Byte 4 is copied unchanged, while the length at 2 becomes the decoded size.
      packet[4] = 0x5A;
      Bytes expected(row.DecodedSize, 0);
      PutU16(expected, 0, code);
      PutU16(expected, 2, static_cast<unsigned>(row.DecodedSize));
      expected[4] = 0x5A;
      for (const Field& field : fields)
        std::copy_n(packet.begin() + field.Raw, field.Bytes, expected.begin() + field.Decoded);

      Bytes decoded = Decode(Group({packet}));
      // The decoded group is a 12-byte head followed by the one packet.
      ASSERT_EQ(decoded.size(), 12 + row.DecodedSize);
      EXPECT_EQ(Bytes(decoded.begin() + 12, decoded.end()), expected);

      // One byte short of the last field: refused.
      if (rawSize > 5) {
        // Dropping one byte and rewriting the length leaves the last field incomplete.
        packet.pop_back();
        PutU16(packet, 2, static_cast<unsigned>(rawSize - 1));
        MappingStatus status = kMappingOk;
        Decode(Group({packet}), &status);
        EXPECT_EQ(status, kMappingBadFile);
      }
    }
  }
}

// Parses whitespace-separated hex bytes.
Bytes Hex(const std::string& text) {
  Bytes bytes;
  std::stringstream in(text);
  unsigned value;
  while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

// Variable layouts, written out byte by byte.
TEST(PacketDecoding, VariableLayoutsFollowTheirCounts) {
  struct Row {
    const char* Name;
    std::vector<std::uint16_t> Codes;
    const char* Raw;
    const char* Decoded;
  } rows[] = {
      {"346/347 n 4: text and a zero byte",
       {346, 347},
       "5A 01 0C 00 08 02 04 00 42 6F 64 79",
       "5A 01 0F 00 08 00 02 00 04 00 42 6F 64 79 00"},
      {"281 n 2: {u8, u16} to 4-byte entries",
       {281},
       "19 01 0D 00 08 A1 02 B1 C1 C2 B2 C3 C4",
       "19 01 10 00 08 00 A1 02 B1 00 C1 C2 B2 00 C3 C4"},
      {"312 n 1: {u16, u16, u8} to 6-byte entries",
       {312},
       "38 01 13 00 08 01 00 A1 B1 B2 C1 C2 C3 C4 D1 D2 E1 E2 F1",
       "38 01 16 00 08 00 01 00 A1 00 B1 B2 C1 C2 C3 C4 D1 D2 E1 E2 F1 00"},
      {"271/310/323 L 6: three words",
       {271, 310, 323},
       "0F 01 0D 00 08 06 00 A1 A2 B1 B2 C1 C2",
       "0F 01 0E 00 08 00 06 00 A1 A2 B1 B2 C1 C2"},
      {"271 L 5: two words, decoded 8 + L",
       {271},
       "0F 01 0B 00 00 05 00 A1 A2 B1 B2",
       "0F 01 0D 00 00 00 05 00 A1 A2 B1 B2 00"},
      {"346 n 0", {346}, "5A 01 08 00 00 01 00 00", "5A 01 0B 00 00 00 01 00 00 00 00"},
  };
  // The row sizes follow from the counts. A 346 packet with n text bytes is 8 + n raw and 11 + n
  // decoded (n 4: 12 and 15), and a 281 packet with n entries is 7 + 3n raw and 8 + 4n decoded.
  for (const Row& row : rows) {
    for (std::uint16_t code : row.Codes) {
      SCOPED_TRACE(std::string(row.Name) + ", code " + std::to_string(code));
      Bytes packet = Hex(row.Raw), expected = Hex(row.Decoded);
      PutU16(packet, 0, code);
      PutU16(expected, 0, code);
      Bytes decoded = Decode(Group({packet}));
      ASSERT_EQ(decoded.size(), 12 + expected.size());
      EXPECT_EQ(Bytes(decoded.begin() + 12, decoded.end()), expected);
      // The variable part one byte short: refused.
      packet.pop_back();
      PutU16(packet, 2, static_cast<unsigned>(packet.size()));
      MappingStatus status = kMappingOk;
      Decode(Group({packet}), &status);
      EXPECT_EQ(status, kMappingBadFile);
    }
  }
}

TEST(PacketDecoding, HeadCountsOnlyDecodedPackets) {
  // Three packets announced; 258 is not a known code and is dropped.
  Bytes raw = Group({Hex("0D 01 05 00 00"), Hex("02 01 07 00 00 AA BB"), Hex("0D 01 06 00 03 FF")});
  raw[7] = 0x34;  // the head's own u16 at 7 and u8 at 9 are carried
  raw[9] = 0x56;
  Bytes decoded = Decode(raw);
  // 258 is dropped, so two 6-byte packets follow the 12-byte head. The third packet's extra byte
  // FF is not carried, while its byte 4, 03, is.
  ASSERT_EQ(decoded.size(), 12u + 6 + 6);
  // In the decoded head, the count sits at 6 (2) and the group's total size at 8 (0x18 = 24, which
  // is 12 + 6 + 6).
  EXPECT_EQ(Bytes(decoded.begin(), decoded.begin() + 12), Hex("00 01 0C 00 00 00 02 00 18 00 56 00"));
  EXPECT_EQ(Bytes(decoded.begin() + 12, decoded.end()), Hex("0D 01 06 00 00 00 0D 01 06 00 03 00"));
  // 257 and 259 are accepted as heads too, while 258 is refused as one below.
  for (std::uint16_t head : std::initializer_list<std::uint16_t>{257, 259}) {
    Bytes other = Group({Hex("0D 01 05 00 00")}, head);
    EXPECT_EQ(Decode(other).size(), 18u) << head;
  }
}

TEST(PacketDecoding, MalformedGroupsAreRefused) {
  struct Row {
    const char* Name;
    Bytes Raw;
  } rows[] = {
      {"empty", {}},
      {"first packet not a head", Group({}, 258)},
      {"head shorter than its fields", Hex("00 01 09 00 00 00 00 00 00")},
      {"raw length 0", Group({Hex("0D 01 00 00 00")})},
      {"raw length 4", Group({Hex("0D 01 04 00 00")})},
      {"unknown code of length 4", Group({Hex("02 01 04 00 00")})},
      {"packet past the group", Group({Hex("0D 01 06 00 00")})},
      {"N too high",
       [] {
         Bytes raw = Group({Hex("0D 01 05 00 00")});
         // A count of 2 with only one packet behind the head.
         raw[5] = 2;
         return raw;
       }()},
      {"277 of raw length 111",
       [] {
         // 277 needs 112 raw bytes for its u8[101] at offset 11, so 111 is one short.
         Bytes packet(111, 0);
         PutU16(packet, 0, 277);
         PutU16(packet, 2, 111);
         return Group({packet});
       }()},
      {"346 whose n passes its packet", Group({Hex("5A 01 0A 00 00 02 03 00 41 42")})},
  };
  // Each malformed group must be refused as a bad file by one pass or the other.
  for (const Row& row : rows) {
    MappingStatus status = kMappingOk;
    Decode(row.Raw, &status);
    EXPECT_EQ(status, kMappingBadFile) << row.Name;
  }
  // Bytes after the N + 1 packets are ignored.
  Bytes trailing = Group({Hex("0D 01 05 00 00")});
  trailing.insert(trailing.end(), {0xEE, 0xEE, 0xEE});
  // Only the head and one 6-byte packet are decoded: 12 + 6.
  EXPECT_EQ(Decode(trailing).size(), 18u);
}

// A 346 packet carrying n filler bytes: u8 2 at 5, n as a u16 at 6, and a raw length of 8 + n.
Bytes Text346(std::size_t n) {
  Bytes packet(8 + n, 'x');
  PutU16(packet, 0, 346);
  PutU16(packet, 2, static_cast<unsigned>(8 + n));
  packet[4] = 0;
  packet[5] = 2;
  PutU16(packet, 6, static_cast<unsigned>(n));
  return packet;
}

// The decoded sum is never cut to 16 bits: 65,535 is the largest group.
TEST(PacketDecoding, DecodedSizeAbove65535IsRefused) {
  // 12 + 11 + 65,512 = 65,535 exactly.
  Bytes fits = Decode(Group({Text346(65512)}));
  EXPECT_EQ(fits.size(), 65535u);
  // The head's total at offset 8 states the whole 65,535.
  EXPECT_EQ(fits[8] | fits[9] << 8, 65535);
  MappingStatus status = kMappingOk;
  Decode(Group({Text346(65513)}), &status);
  EXPECT_EQ(status, kMappingBadFile);

  // 64 packets of 281 with n = 255: 49,418 raw bytes, 65,804 decoded.
  Bytes wide(7 + 3 * 255, 0x11);
  PutU16(wide, 0, 281);
  PutU16(wide, 2, static_cast<unsigned>(wide.size()));
  wide[6] = 255;
  Bytes raw = Group(std::vector<Bytes>(64, wide));
  EXPECT_EQ(raw.size(), 10u + 64 * 772);
  Decode(raw, &status);
  EXPECT_EQ(status, kMappingBadFile);
}

// A block smaller than the sizing pass said is never overrun.
TEST(PacketDecoding, DecodingChecksItsBlock) {
  Bytes raw = Group({Text346(4)});
  // Text346(4) needs 12 + 15 = 27 bytes, so this block is one short, and decoding must fail
  // instead of writing past it.
  Bytes block(12 + 14, 0);
  std::uint16_t length = 0;
  EXPECT_EQ(DecodePacketGroup(raw, block, length), kMappingBadFile);
}

}  // namespace
}  // namespace sg2prs

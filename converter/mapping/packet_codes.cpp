/*
 * Maps each action-packet code from 256 to 347 that the decoder handles to a constexpr layout
 * giving every field's type, raw offset and decoded offset. A layout may name a base whose fields
 * come first, and may end in a counted run of entries. kCodes is folded at compile time into
 * kByCode, indexed by code minus 256. FixedRawExtent and ShapeOf derive, from a layout and for
 * counted layouts from the packet's count field, the raw bytes a packet spans and the decoded
 * bytes it needs.
 */
#include "converter/mapping/packet_codes.h"

#include <algorithm>
#include <array>

#include "converter/mapping/little_endian.h"
#include "converter/mapping/unpack_fields.h"

namespace sg2prs {
namespace {

constexpr std::uint8_t U8 = kFieldU8, U16 = kFieldU16, U32 = kFieldU32, Bytes = kFieldU8Array, Words = kFieldU16Array;
// A CountType of 0 marks a layout with no variable part, so ShapeOf returns its fixed sizes
// unchanged.
constexpr PacketEntries kNoEntries{};

// Heads 256, 257, 259: packet count, byte length, one byte.
constexpr PacketField kHeadFields[] = {{U16, 5, 6, 0}, {U16, 7, 8, 0}, {U8, 9, 10, 0}};
constexpr PacketLayout kHead{nullptr, 12, kHeadFields, kNoEntries};

// 261: five 16-bit values widened into 32-bit slots, 8 bytes, 32 bytes.
constexpr PacketField k261Fields[] = {{U16, 5, 8, 0},   {U16, 7, 12, 0},    {U16, 9, 16, 0},    {U16, 11, 20, 0},
                                      {U16, 13, 24, 0}, {Bytes, 15, 28, 8}, {Bytes, 23, 36, 32}};
// Raw fields end at 23 + 32 = 55 and decoded ones at 36 + 32 = 68, which is where layouts built on
// 261 place their own fields.
constexpr PacketLayout k261{nullptr, 68, k261Fields, kNoEntries};

constexpr PacketField k311Fields[] = {{U16, 55, 68, 0}, {U16, 57, 70, 0}, {U8, 59, 72, 0}};
// FixedRawExtent takes the furthest end over the chain: 261 ends at 55 and the byte at 59 ends at
// 60, so a 311 packet needs 60 raw bytes.
constexpr PacketLayout k311{&k261, 76, k311Fields, kNoEntries};

constexpr PacketField k322Fields[] = {{U8, 55, 68, 0}, {U8, 57, 70, 0}, {U8, 58, 71, 0}, {U8, 59, 72, 0},
                                      {U8, 60, 73, 0}, {U8, 61, 74, 0}, {U8, 62, 75, 0}, {U16, 63, 76, 0},
                                      {U8, 65, 78, 0}, {U8, 66, 79, 0}};
constexpr PacketLayout k322{&k261, 80, k322Fields, kNoEntries};

constexpr PacketField k297Fields[] = {
    {U16, 67, 80, 0}, {U16, 69, 82, 0}, {U16, 71, 84, 0}, {U16, 73, 86, 0}, {U8, 75, 88, 0}};
// Two levels of base: 261, then 322, then these fields, whose raw start 67 and decoded start 80
// are where 322 ends.
constexpr PacketLayout k297{&k322, 92, k297Fields, kNoEntries};

constexpr PacketField kWordFields[] = {{U16, 5, 6, 0}};
constexpr PacketLayout kWord{nullptr, 8, kWordFields, kNoEntries};

constexpr PacketField kByteFields[] = {{U8, 5, 6, 0}};
constexpr PacketLayout kByte{nullptr, 8, kByteFields, kNoEntries};

// Header only: the fixed extent is the 5 header bytes and the decoded packet is 6 bytes.
constexpr PacketLayout kBare{nullptr, 6, {}, kNoEntries};

constexpr PacketField k266Fields[] = {{U8, 5, 6, 0}, {U32, 6, 8, 0}};
constexpr PacketLayout k266{nullptr, 12, k266Fields, kNoEntries};

// 271, 310, 323: a byte length L, then L / 2 16-bit values.
constexpr PacketField kWordEntry[] = {{U16, 0, 0, 0}};
// The field at 5 is the byte length L, read as the count at two units per entry; L = 6 gives 3
// entries, a raw extent of 7 + 3 * 2 = 13 and a decoded size of 8 + 6 = 14.
constexpr PacketLayout kWordList{nullptr, 8, kWordFields, {U16, 5, 2, 7, 2, 8, 1, 2, kWordEntry}};

constexpr PacketField k275Fields[] = {{U8, 5, 6, 0}, {U8, 6, 7, 0}, {U8, 7, 8, 0}, {U8, 8, 9, 0}};
constexpr PacketLayout k275{nullptr, 10, k275Fields, kNoEntries};

// 277: fields, levels, instance, a NUL-terminated attribute name.
constexpr PacketField k277Fields[] = {{U16, 5, 6, 0}, {U16, 7, 8, 0}, {U16, 9, 10, 0}, {Bytes, 11, 12, 101}};
constexpr PacketLayout k277{nullptr, 114, k277Fields, kNoEntries};

constexpr PacketField k279Fields[] = {{U8, 5, 6, 0},    {U8, 6, 7, 0},    {U8, 7, 8, 0},      {U8, 8, 9, 0},
                                      {U8, 9, 10, 0},   {U16, 10, 12, 0}, {U16, 12, 14, 0},   {U16, 14, 16, 0},
                                      {U16, 16, 18, 0}, {U8, 18, 20, 0},  {Words, 19, 22, 36}};
constexpr PacketLayout k279{nullptr, 94, k279Fields, kNoEntries};

// 281: n entries of {u8, u16}, widened to 4 bytes each.
constexpr PacketField k281Fields[] = {{U8, 5, 6, 0}, {U8, 6, 7, 0}};
constexpr PacketField k281Entry[] = {{U8, 0, 0, 0}, {U16, 1, 2, 0}};
// The byte at 6 counts entries directly; 2 entries give a raw extent of 7 + 2 * 3 = 13 and a
// decoded size of 8 + 2 * 4 = 16.
constexpr PacketLayout k281{nullptr, 8, k281Fields, {U8, 6, 1, 7, 3, 8, 4, 4, k281Entry}};

constexpr PacketField k284Fields[] = {{U8, 5, 6, 0}, {U8, 6, 7, 0},   {U8, 7, 8, 0},
                                      {U8, 8, 9, 0}, {U16, 9, 10, 0}, {U16, 11, 12, 0}};
constexpr PacketLayout k284{nullptr, 14, k284Fields, kNoEntries};

constexpr PacketField k289Fields[] = {{U8, 5, 6, 0}, {U16, 6, 8, 0}, {U16, 8, 10, 0}};
constexpr PacketLayout k289{nullptr, 12, k289Fields, kNoEntries};

constexpr PacketField k293Fields[] = {{U8, 5, 6, 0}, {U16, 6, 8, 0}};
constexpr PacketLayout k293{nullptr, 10, k293Fields, kNoEntries};

constexpr PacketField k294Fields[] = {{U8, 5, 6, 0},   {U8, 6, 7, 0},    {U16, 7, 8, 0},
                                      {U16, 9, 10, 0}, {U16, 11, 12, 0}, {U16, 13, 14, 0}};
constexpr PacketLayout k294{nullptr, 16, k294Fields, kNoEntries};

constexpr PacketField k299Fields[] = {{U8, 5, 6, 0}, {U8, 6, 7, 0}, {U16, 7, 8, 0}};
constexpr PacketLayout k299{nullptr, 10, k299Fields, kNoEntries};

constexpr PacketField k303Fields[] = {{U16, 5, 6, 0}, {U16, 7, 8, 0}};
constexpr PacketLayout k303{nullptr, 10, k303Fields, kNoEntries};

// 312: n entries of {u16, u16, u8}, widened to 6 bytes each.
constexpr PacketField k312Fields[] = {{U16, 5, 6, 0}, {U8, 7, 8, 0}, {U16, 8, 10, 0}, {U32, 10, 12, 0}};
constexpr PacketField k312Entry[] = {{U16, 0, 0, 0}, {U16, 2, 2, 0}, {U8, 4, 4, 0}};
// The fixed part ends with the 32-bit field at 10, so entries start at raw 14; a count of 3 gives
// a raw extent of 14 + 3 * 5 = 29 and a decoded size of 16 + 3 * 6 = 34.
constexpr PacketLayout k312{nullptr, 16, k312Fields, {U16, 5, 1, 14, 5, 16, 6, 6, k312Entry}};

constexpr PacketField k314Fields[] = {{U8, 5, 6, 0}, {U8, 6, 7, 0}, {U16, 7, 8, 0}, {Words, 9, 10, 16}};
constexpr PacketLayout k314{nullptr, 42, k314Fields, kNoEntries};

// 344, 345: instance at +10, 101 16-bit units, 16 more.
constexpr PacketField k344Fields[] = {{U8, 5, 6, 0},   {U8, 6, 7, 0},        {U16, 7, 8, 0},
                                      {U16, 9, 10, 0}, {Words, 11, 12, 101}, {Words, 213, 214, 16}};
// The first array spans raw 11 to 213 and decoded 12 to 214, where the second starts; its 16 units
// end at 245 raw and 246 decoded.
constexpr PacketLayout k344{nullptr, 246, k344Fields, kNoEntries};

// 346, 347: a kind byte, a text length n, n bytes; the decoded text is
// followed by a zero byte.
constexpr PacketField k346Fields[] = {{U8, 5, 6, 0}, {U16, 6, 8, 0}};
constexpr PacketField kByteEntry[] = {{U8, 0, 0, 0}};
// Entries start at decoded 10, so with n = 4 the text fills 10 to 13 and the decoded size 11 + 4 =
// 15 leaves byte 14 for the zero.
constexpr PacketLayout k346{nullptr, 11, k346Fields, {U16, 6, 1, 8, 1, 10, 1, 1, kByteEntry}};

constexpr std::uint16_t kFirstCode = 256;
constexpr std::uint16_t kLastCode = 347;

struct CodeLayout {
  std::uint16_t Code;
  const PacketLayout* Layout;
};

// Codes inside the range but absent here, such as 258 or 343, keep a null layout and are dropped.
constexpr CodeLayout kCodes[] = {
    {256, &kHead}, {257, &kHead}, {259, &kHead}, {261, &k261},  {262, &kWord}, {264, &kWord},     {265, &kWord},
    {266, &k266},  {267, &kByte}, {268, &kByte}, {269, &kBare}, {270, &kByte}, {271, &kWordList}, {273, &kBare},
    {274, &kWord}, {275, &k275},  {277, &k277},  {279, &k279},  {280, &kBare}, {281, &k281},      {282, &kWord},
    {283, &kWord}, {284, &k284},  {285, &kByte}, {286, &kByte}, {287, &kByte}, {288, &kWord},     {289, &k289},
    {290, &kWord}, {291, &kBare}, {292, &kBare}, {293, &k293},  {294, &k294},  {295, &k294},      {296, &kWord},
    {297, &k297},  {298, &k297},  {299, &k299},  {300, &k299},  {301, &kByte}, {302, &kWord},     {303, &k303},
    {304, &kBare}, {305, &kWord}, {306, &kWord}, {307, &k299},  {308, &kBare}, {309, &kBare},     {310, &kWordList},
    {311, &k311},  {312, &k312},  {313, &kBare}, {314, &k314},  {315, &k314},  {316, &k314},      {317, &k314},
    {318, &k314},  {319, &k314},  {320, &k314},  {321, &kByte}, {322, &k322},  {323, &kWordList}, {324, &kWord},
    {325, &kByte}, {326, &kBare}, {330, &kBare}, {331, &kBare}, {332, &kBare}, {333, &kByte},     {334, &kByte},
    {335, &kBare}, {336, &kBare}, {337, &kBare}, {338, &kBare}, {339, &kBare}, {340, &kBare},     {341, &kBare},
    {342, &kBare}, {344, &k344},  {345, &k344},  {346, &k346},  {347, &k346},
};

// The table above, indexed by code.
constexpr auto kByCode = [] {
  std::array<const PacketLayout*, kLastCode - kFirstCode + 1> byCode{};
  // An entry outside 256 to 347 would index past the array, which constant evaluation rejects at
  // compile time; a repeated code keeps its last layout.
  for (const CodeLayout& entry : kCodes) byCode[entry.Code - kFirstCode] = entry.Layout;
  return byCode;
}();

// Width of one element: 2 for 16-bit scalars and arrays, 4 for 32-bit, 1 for bytes and byte
// arrays.
std::uint32_t RawWidth(std::uint8_t type) {
  switch (type) {
    case kFieldU16:
    case kFieldU16Array: return 2;
    case kFieldU32: return 4;
    default: return 1;
  }
}

// The end of the furthest raw field, counting every array element: 277's name array at 11 with 101
// bytes ends at 112.
std::uint32_t FieldsEnd(std::span<const PacketField> fields) {
  std::uint32_t end = 0;
  for (const PacketField& field : fields) {
    std::uint32_t count = field.Type == kFieldU8Array || field.Type == kFieldU16Array ? field.Count : 1;
    end = std::max(end, field.RawOffset + RawWidth(field.Type) * count);
  }
  return end;
}

}  // namespace

const PacketLayout* FindPacketLayout(std::uint16_t code) {
  if (code < kFirstCode || code > kLastCode) return nullptr;
  return kByCode[code - kFirstCode];
}

bool IsGroupHead(std::uint16_t code) { return code == 256 || code == 257 || code == 259; }

std::uint32_t FixedRawExtent(const PacketLayout& layout) {
  std::uint32_t end = kRawPacketHeader;
  // Starting at the header length means a bare layout still needs its 5 header bytes; the loop
  // follows Base to take in inherited fields.
  for (const PacketLayout* part = &layout; part; part = part->Base) end = std::max(end, FieldsEnd(part->Fields));
  return end;
}

PacketShape ShapeOf(const PacketLayout& layout, std::span<const std::uint8_t> packet) {
  PacketShape shape{FixedRawExtent(layout), layout.DecodedSize, 0};
  const PacketEntries& entries = layout.Entries;
  if (entries.CountType == 0) return shape;
  // The count lies in the fixed part, so reading it needs only the fixed extent the caller
  // guarantees.
  const std::uint8_t* count = packet.data() + entries.CountOffset;
  std::uint32_t units = entries.CountType == kFieldU8 ? *count : LoadU16(count);
  shape.EntryCount = units / entries.UnitsPerEntry;
  // The max keeps the fixed extent when a count of 0 adds no entries.
  shape.RawExtent = std::max<std::uint32_t>(shape.RawExtent, entries.RawStart + shape.EntryCount * entries.RawPerEntry);
  // Decoded bytes grow per count unit, not per entry, so a word list adds its byte length as it
  // stands.
  shape.DecodedSize += units * entries.DecodedPerUnit;
  return shape;
}

}  // namespace sg2prs

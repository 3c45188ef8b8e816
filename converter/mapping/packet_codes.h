// The action-packet code table: for every code the group decoder knows, where
// its fields lie in the raw packet and in the decoded one. Raw extents and
// decoded sizes follow from this table; codes not in it are dropped.
#pragma once

#include <cstdint>
#include <span>

namespace sg2prs {

// Offsets inside a packet, raw and decoded alike.
inline constexpr std::uint32_t kPacketCode = 0;    // u16
inline constexpr std::uint32_t kPacketLength = 2;  // u16: distance to the next packet
inline constexpr std::uint32_t kPacketFlags = 4;   // u8, copied
inline constexpr std::uint32_t kRawPacketHeader = 5;

// One field: a FieldType (scalar or array) and its offsets.
struct PacketField {
  std::uint8_t Type;
  std::uint8_t RawOffset;
  std::uint8_t DecodedOffset;
  std::uint8_t Count;  // array types only
};

// The variable part of a packet: a count field in the fixed part, then
// entries packed after the fixed fields. `UnitsPerEntry` is 2 where the
// count is a byte length of 16-bit entries.
struct PacketEntries {
  std::uint8_t CountType;  // kFieldU8 or kFieldU16; 0: no variable part
  std::uint8_t CountOffset;
  std::uint8_t UnitsPerEntry;
  std::uint8_t RawStart, RawPerEntry;
  std::uint8_t DecodedStart, DecodedPerUnit;  // decoded bytes added per count unit
  std::uint8_t DecodedPerEntry;
  std::span<const PacketField> Fields;  // offsets relative to the entry
};

struct PacketLayout {
  const PacketLayout* Base;   // fields decoded first ("as 261, then ..."), or null
  std::uint16_t DecodedSize;  // without the variable part
  std::span<const PacketField> Fields;
  PacketEntries Entries;
};

// The layout of a code, or null for a code that is not decoded.
const PacketLayout* FindPacketLayout(std::uint16_t code);

bool IsGroupHead(std::uint16_t code);

// The raw bytes a packet of this layout needs before its variable part.
std::uint32_t FixedRawExtent(const PacketLayout& layout);

// A packet's sizes with its variable part; `packet` holds at least the
// fixed extent.
struct PacketShape {
  std::uint32_t RawExtent;  // end of its last raw field
  std::uint32_t DecodedSize;
  std::uint32_t EntryCount;
};
PacketShape ShapeOf(const PacketLayout& layout, std::span<const std::uint8_t> packet);

}  // namespace sg2prs

/*
 * Checks and decodes a raw group of action packets. WalkPackets steps through the head and the
 * further packets whose count the head holds at raw byte 5. It checks each packet's length against
 * the bytes left and against its layout, then passes the packet to a visitor. SizePacketGroup uses
 * the walk to count decodable packets and add up their decoded sizes. DecodePacketGroup walks
 * again, unpacking each packet into `block` at a running offset, then writes the count and byte
 * length into the decoded head. Packets whose code has no layout are checked by both but produce
 * no output.
 */
#include "converter/mapping/packet_group.h"

#include <array>

#include "converter/mapping/little_endian.h"
#include "converter/mapping/packet_codes.h"
#include "converter/mapping/unpack_fields.h"

namespace sg2prs {
namespace {

// Visits the head's N + 1 raw packets, each checked against the group and
// its code's extent, with its layout (null for a code that is dropped).
template <class Visit>
MappingStatus WalkPackets(std::span<const std::uint8_t> raw, Visit visit) {
  std::uint32_t packets = 1;  // the head until its count is read
  std::size_t at = 0;
  for (std::uint32_t i = 0; i < packets; ++i) {
    // `at` only advances by lengths already checked to fit, so this subtraction cannot underflow.
    if (raw.size() - at < kRawPacketHeader) return kMappingBadFile;
    std::uint16_t code = LoadU16(raw.data() + at + kPacketCode);
    std::uint16_t length = LoadU16(raw.data() + at + kPacketLength);
    if (length < kRawPacketHeader || length > raw.size() - at) return kMappingBadFile;
    if (i == 0 && !IsGroupHead(code)) return kMappingBadFile;
    std::span<const std::uint8_t> packet = raw.subspan(at, length);
    const PacketLayout* layout = FindPacketLayout(code);
    PacketShape shape{};
    if (layout) {
      // The fixed part must fit before ShapeOf reads any variable counts from the packet.
      if (length < FixedRawExtent(*layout)) return kMappingBadFile;
      shape = ShapeOf(*layout, packet);
      if (length < shape.RawExtent) return kMappingBadFile;
    }
    // The head's count extends the loop; for example, a count of 3 makes `packets` 4, the head
    // plus three.
    if (i == 0) packets += LoadU16(packet.data() + 5);
    MappingStatus status = visit(packet, layout, shape);
    if (status != kMappingOk) return status;
    at += length;
  }
  return kMappingOk;
}

void AddItems(std::span<const PacketField> fields, std::uint8_t* out, std::uint32_t rawBase,
              std::array<FieldItem, 32>& items, std::size_t& used) {
  for (const PacketField& field : fields)
    items[used++] = {field.Type, rawBase + field.RawOffset, out + field.DecodedOffset, field.Count};
}

MappingStatus DecodePacket(std::span<const std::uint8_t> packet, const PacketLayout& layout, const PacketShape& shape,
                           std::uint8_t* out) {
  StoreU16(out + kPacketCode, LoadU16(packet.data() + kPacketCode));
  StoreU16(out + kPacketLength, static_cast<std::uint16_t>(shape.DecodedSize));
  out[kPacketFlags] = packet[kPacketFlags];
  std::array<FieldItem, 32> items{};
  std::size_t used = 0;
  // Collects the fields of the layout and of each Base layout, all at raw offset 0.
  for (const PacketLayout* part = &layout; part; part = part->Base) AddItems(part->Fields, out, 0, items, used);
  MappingStatus status = UnpackFields(packet, std::span(items.data(), used));
  const PacketEntries& entries = layout.Entries;
  for (std::uint32_t e = 0; status == kMappingOk && e < shape.EntryCount; ++e) {
    used = 0;
    // Entry e is decoded at DecodedStart + e * DecodedPerEntry and read at RawStart + e *
    // RawPerEntry; with RawStart 12 and RawPerEntry 4, entry 2 is read at raw offset 20.
    AddItems(entries.Fields, out + entries.DecodedStart + std::size_t{e} * entries.DecodedPerEntry,
             entries.RawStart + e * entries.RawPerEntry, items, used);
    status = UnpackFields(packet, std::span(items.data(), used));
  }
  return status;
}

}  // namespace

MappingStatus SizePacketGroup(std::span<const std::uint8_t> raw, std::uint16_t& packetCount, std::uint32_t& total) {
  packetCount = 0;
  total = 0;
  std::uint32_t count = 0, sum = 0;
  MappingStatus status =
      WalkPackets(raw, [&](std::span<const std::uint8_t>, const PacketLayout* layout, const PacketShape& shape) {
        if (!layout) return kMappingOk;
        ++count;
        sum += shape.DecodedSize;
        // The sum is checked at each packet so it always fits the head's u16 byte length.
        return sum > kLargestDecodedGroup ? kMappingBadFile : kMappingOk;
      });
  if (status != kMappingOk) return status;
  // `count` includes the head, so one is taken off.
  packetCount = static_cast<std::uint16_t>(count - 1);  // not the head
  total = sum;
  return kMappingOk;
}

MappingStatus DecodePacketGroup(std::span<const std::uint8_t> raw, std::span<std::uint8_t> block,
                                std::uint16_t& decodedLength) {
  decodedLength = 0;
  std::size_t end = 0;
  std::uint32_t count = 0;
  MappingStatus status =
      WalkPackets(raw, [&](std::span<const std::uint8_t> packet, const PacketLayout* layout, const PacketShape& shape) {
        if (!layout) return kMappingOk;
        // The packet must fit both the space left in `block` and the u16 group length.
        if (shape.DecodedSize > block.size() - end || end + shape.DecodedSize > kLargestDecodedGroup)
          return kMappingBadFile;
        MappingStatus decoded = DecodePacket(packet, *layout, shape, block.data() + end);
        ++count;
        end += shape.DecodedSize;
        return decoded;
      });
  if (status != kMappingOk) return status;
  // The head sits at the start of `block`, so its count and length are filled in only once every
  // packet has been placed.
  StoreU16(block.data() + kHeadPacketCount, static_cast<std::uint16_t>(count - 1));
  StoreU16(block.data() + kHeadByteLength, static_cast<std::uint16_t>(end));
  decodedLength = static_cast<std::uint16_t>(end);
  return kMappingOk;
}

}  // namespace sg2prs

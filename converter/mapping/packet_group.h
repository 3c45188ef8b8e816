// Action-packet groups: the raw run of packets on file and its decoded form.
//
// A decoded group is one block: the packets back to back, each {u16 code,
// u16 decoded length, u8 copied from raw byte 4, fields}, the head first.
// Packets after the 12-byte head lie at unaligned offsets, so their fields
// are read with the little-endian helpers.
#pragma once

#include <cstdint>
#include <span>

#include "converter/mapping/mapping_status.h"

namespace sg2prs {

using PacketGroup = std::uint8_t;  // a decoded group is bytes in this layout

// Decoded head fields.
inline constexpr std::uint32_t kHeadPacketCount = 6;  // u16: decoded packets after the head
inline constexpr std::uint32_t kHeadByteLength = 8;   // u16: bytes of the whole group
inline constexpr std::uint32_t kLargestDecodedGroup = 0xFFFF;

// The sizing pass. Checks the raw group: its first packet is a head, every
// one of the head's N + 1 packets has a raw length of at least 5 and at
// least its code's extent and lies inside `raw`. Then `packetCount` is the
// number of packets after the head that decode and `total` the decoded
// size, at most kLargestDecodedGroup. Bytes after the packets are ignored.
MappingStatus SizePacketGroup(std::span<const std::uint8_t> raw, std::uint16_t& packetCount, std::uint32_t& total);

// The decoding pass into `block`, zero-filled and as long as the sizing pass
// said; every packet is checked against it again. Sets the head's packet
// count and byte length and returns the byte length in `decodedLength`.
MappingStatus DecodePacketGroup(std::span<const std::uint8_t> raw, std::span<std::uint8_t> block,
                                std::uint16_t& decodedLength);

}  // namespace sg2prs

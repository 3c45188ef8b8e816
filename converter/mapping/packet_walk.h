// Walking a decoded packet group: the head first, then its packets, each
// found at the previous one's decoded length. The walk never leaves the
// group's stated byte length, so a group edited at run time (an inherited
// packet of another length) is walked by its new lengths.
#pragma once

#include <cstdint>

#include "converter/mapping/little_endian.h"
#include "converter/mapping/packet_codes.h"
#include "converter/mapping/packet_group.h"

namespace sg2prs {

inline std::uint16_t PacketCodeAt(const PacketGroup* group, std::uint32_t offset) {
  return LoadU16(group + offset + kPacketCode);
}
inline std::uint16_t GroupByteLength(const PacketGroup* group) { return LoadU16(group + kHeadByteLength); }

// Calls fn(offset) for each packet after the head, in order; fn may replace
// the packet at that offset by one of another length. With `withHead` the
// head comes first.
template <class Group, class F>
void ForEachPacket(Group*& group, bool withHead, F&& fn) {
  if (!group) return;
  constexpr std::uint32_t kLeast = 6;  // code, length, flags byte
  if (GroupByteLength(group) < kLeast) return;
  const std::uint32_t count = LoadU16(group + kHeadPacketCount);
  std::uint32_t offset = 0;
  if (withHead) fn(offset);
  offset = LoadU16(group + kPacketLength);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (offset + kLeast > GroupByteLength(group)) return;
    fn(offset);
    const std::uint16_t length = LoadU16(group + offset + kPacketLength);
    if (length == 0) return;
    offset += length;
  }
}

}  // namespace sg2prs

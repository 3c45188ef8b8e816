// Little-endian fields at any byte address. Mapping files pack their records
// without alignment, and decoded packet groups keep that packing, so fields
// are read and written byte by byte, never through a cast pointer.
#pragma once

#include <cstdint>

namespace sg2prs {

inline std::uint16_t LoadU16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }
inline std::uint32_t LoadU32(const std::uint8_t* at) {
  return LoadU16(at) | static_cast<std::uint32_t>(LoadU16(at + 2)) << 16;
}
inline void StoreU16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}
inline void StoreU32(std::uint8_t* at, std::uint32_t value) {
  StoreU16(at, static_cast<std::uint16_t>(value));
  StoreU16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace sg2prs

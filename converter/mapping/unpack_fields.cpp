#include "converter/mapping/unpack_fields.h"

#include <bit>
#include <cstring>

#include "converter/mapping/little_endian.h"

namespace sg2prs {
namespace {

// Decoded fields are stored in host order and read back as little-endian
// bytes (decoded packet groups keep the file's byte layout), which agree
// only on a little-endian host.
static_assert(std::endian::native == std::endian::little);

struct TypeShape {
  std::uint8_t SourceWidth;  // bytes per value in the source; 0: unknown type
  std::uint8_t StoredWidth;  // bytes per value at the destination
  bool Array;
  bool Signed;
};

constexpr TypeShape kShapes[] = {
    {0, 0, false, false},  // 0: end
    {1, 1, false, false}, {2, 2, false, false}, {2, 2, false, false}, {4, 4, false, false}, {4, 4, false, false},
    {3, 4, false, true},  {3, 4, false, false}, {1, 1, true, false},  {2, 2, true, false},  {2, 2, true, false},
    {4, 4, true, false},  {4, 4, true, false},  {3, 4, true, true},   {3, 4, true, false},
};

std::uint32_t LoadU24(const std::uint8_t* at, bool extendSign) {
  std::uint32_t value = at[0] | at[1] << 8 | static_cast<std::uint32_t>(at[2]) << 16;
  if (extendSign && (value & 0x800000)) value |= 0xFF000000;
  return value;
}

}  // namespace

MappingStatus UnpackFields(std::span<const std::uint8_t> source, std::span<const FieldItem> items) {
  for (const FieldItem& item : items) {
    if (item.Type == kFieldEnd) break;
    if (item.Type == kFieldSkip) continue;
    if (item.Type >= std::size(kShapes)) return kMappingBadFile;
    const TypeShape& shape = kShapes[item.Type];
    std::uint64_t count = shape.Array ? item.Count : 1;
    if (item.Offset + count * shape.SourceWidth > source.size()) return kMappingBadFile;
    const std::uint8_t* from = source.data() + item.Offset;
    auto* to = static_cast<std::uint8_t*>(item.Destination);
    for (std::uint64_t i = 0; i < count; ++i, from += shape.SourceWidth, to += shape.StoredWidth) {
      switch (shape.SourceWidth) {
        case 1: *to = *from; break;
        case 2: {
          std::uint16_t value = LoadU16(from);
          std::memcpy(to, &value, 2);
          break;
        }
        case 3: {
          std::uint32_t value = LoadU24(from, shape.Signed);
          std::memcpy(to, &value, 4);
          break;
        }
        case 4: {
          std::uint32_t value = LoadU32(from);
          std::memcpy(to, &value, 4);
          break;
        }
      }
    }
  }
  return kMappingOk;
}

}  // namespace sg2prs

// The two formats: the identity (content stays 16-bit units) and the
// numeric-reference format (8-bit text with "&#" digits ";" for the units
// that cannot stand as a byte).
//
// The numeric-reference conversions work from a copy of the source, so the
// result does not depend on where it lies in the buffer; only when no copy
// can be had do they convert in place from the far end of the buffer, which
// with the reported sizes gives the same result and with less room may cut
// sooner. Either way nothing is written at or past the capacity.

#include <cstdint>
#include <cstring>

#include "Allocation.h"
#include "CharRefCodec.h"
#include "Counts.h"
#include "ServiceProcedures.h"
#include "TextString.h"

namespace vx::env {

uint16_t IdentityConvert(const Format*, void*, uint16_t length, uint16_t) { return length; }

uint16_t IdentityConvertSize(const Format*, uint16_t* bytes, const void*, uint16_t length) {
  if (bytes != nullptr) *bytes = WideByteSize(length);
  return length;
}

uint16_t WideTextLength(const Format*, const void* text) { return WideLength(static_cast<const char16_t*>(text)); }

uint16_t WideTextByteSize(const Format*, const void*, uint16_t length) { return WideByteSize(length); }

uint16_t EncodeCharRefs(const Format*, void* text, uint16_t length, uint16_t capacityBytes) {
  auto* units = static_cast<char16_t*>(text);
  auto* bytes = static_cast<uint8_t*>(text);
  // Narrowing alone never overtakes the units still to be read.
  if (EncodedByteCount(units, length) == length) {
    return static_cast<uint16_t>(EncodeReferences(units, length, bytes, capacityBytes, 0));
  }
  const uint32_t sourceBytes = 2 * uint32_t{length};
  if (void* copy = AllocateBlock(sourceBytes); copy != nullptr) {
    std::memcpy(copy, units, sourceBytes);
    const uint32_t written = EncodeReferences(static_cast<const char16_t*>(copy), length, bytes, capacityBytes);
    FreeBlock(copy);
    return static_cast<uint16_t>(written);
  }
  const uint32_t offset = capacityBytes >= sourceBytes ? (capacityBytes - sourceBytes) & ~uint32_t{1} : 0;
  std::memmove(bytes + offset, units, sourceBytes);
  return static_cast<uint16_t>(
      EncodeReferences(reinterpret_cast<const char16_t*>(bytes + offset), length, bytes, capacityBytes, offset));
}

uint16_t DecodeCharRefs(const Format*, void* text, uint16_t length, uint16_t capacityBytes) {
  auto* bytes = static_cast<uint8_t*>(text);
  auto* units = static_cast<char16_t*>(text);
  if (void* copy = AllocateBlock(length); copy != nullptr) {
    std::memcpy(copy, bytes, length);
    const uint32_t written = DecodeReferences(static_cast<const uint8_t*>(copy), length, units, capacityBytes);
    FreeBlock(copy);
    return static_cast<uint16_t>(written);
  }
  const uint32_t offset = capacityBytes >= length ? capacityBytes - length : 0;
  std::memmove(bytes + offset, bytes, length);
  return static_cast<uint16_t>(DecodeReferences(bytes + offset, length, units, capacityBytes, offset));
}

uint16_t EncodedSizeCharRefs(const Format*, uint16_t* bytes, const void* units, uint16_t length) {
  // The room of the in-place conversion: twice the encoded text.
  const uint32_t encoded = EncodedByteCount(static_cast<const char16_t*>(units), length);
  if (bytes != nullptr) *bytes = Saturate16(2 * encoded + 2);
  return Saturate16(encoded);
}

uint16_t DecodedSizeCharRefs(const Format*, uint16_t* bytes, const void* text, uint16_t length) {
  if (bytes != nullptr) *bytes = WideByteSize(length);
  return Saturate16(DecodedUnitCount(static_cast<const uint8_t*>(text), length));
}

uint16_t NarrowTextLength(const Format*, const void* text) {
  const auto* bytes = static_cast<const uint8_t*>(text);
  if (bytes == nullptr) return 0;
  uint32_t length = 0;
  while (length < 0xFFFF && bytes[length] != 0) ++length;
  return static_cast<uint16_t>(length);
}

uint16_t NarrowTextByteSize(const Format*, const void*, uint16_t length) { return Saturate16(uint32_t{length} + 1); }

}  // namespace vx::env

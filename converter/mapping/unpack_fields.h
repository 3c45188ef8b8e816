// The field decoder behind every table and packet decoder: a list of items,
// each naming a field's type, its offset in the packed source and where its
// value goes, turns packed little-endian records into aligned ones.
#pragma once

#include <cstdint>
#include <span>

#include "converter/mapping/mapping_status.h"

namespace sg2prs {

enum FieldType : std::uint32_t {
  kFieldEnd = 0,  // ends the list
  kFieldU8 = 1,
  kFieldU16 = 2,
  kFieldU16Alt = 3,  // behaves as kFieldU16
  kFieldU32 = 4,
  kFieldU32Alt = 5,  // behaves as kFieldU32
  kFieldI24 = 6,     // 3 bytes, sign-extended into 32 bits
  kFieldU24 = 7,     // 3 bytes, zero-extended into 32 bits
  kFieldU8Array = 8,
  kFieldU16Array = 9,
  kFieldU16ArrayAlt = 10,
  kFieldU32Array = 11,
  kFieldU32ArrayAlt = 12,
  kFieldI24Array = 13,  // each into a 32-bit slot
  kFieldU24Array = 14,
  kFieldSkip = 15,  // consumes its item, stores nothing
};

// Where one field comes from and goes to. `Count` is read for the array
// types only. The destination holds the value in host byte order (scalars)
// or the values back to back (arrays); it need not be aligned.
struct FieldItem {
  std::uint32_t Type = kFieldEnd;
  std::uint32_t Offset = 0;
  void* Destination = nullptr;
  std::uint32_t Count = 0;
};

// Decodes the items in order until kFieldEnd or the end of the list. An
// unknown type, or a field that does not lie wholly inside `source`, stops
// the decoding with kMappingBadFile; the items before it are stored.
MappingStatus UnpackFields(std::span<const std::uint8_t> source, std::span<const FieldItem> items);

}  // namespace sg2prs

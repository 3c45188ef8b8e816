// Where each field of the mapping file's records lies on file: one field
// list per record kind, as data, read by one generic decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "converter/mapping/mapping_records.h"
#include "converter/mapping/mapping_status.h"

namespace sg2prs {

struct RecordField {
  std::uint32_t Type;          // a FieldType
  std::uint32_t RawOffset;     // in the packed record
  std::uint32_t MemberOffset;  // in the struct
  std::uint32_t Count;         // array types only
};

struct RecordLayout {
  std::uint32_t RawSize;
  std::span<const RecordField> Fields;
};

extern const RecordLayout kPrefixLayout;       // MappingFilePrefix, 18 bytes
extern const RecordLayout kDirectoryLayout;    // MappingDirectory, 122 bytes
extern const RecordLayout kRuleIndexLayout;    // kind 3, 14 bytes
extern const RecordLayout kRuleLayout;         // kind 4, 24 bytes
extern const RecordLayout kStepLayout;         // kind 5, 6 bytes
extern const RecordLayout kConditionLayout;    // kind 6, 8 bytes
extern const RecordLayout kValueLayout;        // kind 7, 4 bytes
extern const RecordLayout kPacketEntryLayout;  // kind 8, 10 bytes
extern const RecordLayout kClassLayout;        // kind 12, 4 bytes
extern const RecordLayout kKind13Layout;       // kind 13, 210 bytes

// Decodes `out.size()` records packed back to back at the start of `raw`
// into `out`. kMappingBadFile when `raw` is too short for them.
MappingStatus DecodeRecords(const RecordLayout& layout, std::span<const std::uint8_t> raw, std::size_t count, void* out,
                            std::size_t recordSize);

template <class Record>
MappingStatus DecodeRecords(const RecordLayout& layout, std::span<const std::uint8_t> raw, std::span<Record> out) {
  return DecodeRecords(layout, raw, out.size(), out.data(), sizeof(Record));
}

}  // namespace sg2prs

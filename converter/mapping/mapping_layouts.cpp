/*
 * Describes each record kind of the mapping file as a table of fields and decodes packed bytes
 * through those tables. Each field entry gives a type, an offset in the packed record, the offset
 * of the matching struct member and an array length. FIELD and ARRAY build the entries with
 * offsetof, and COUNTED and UNCOUNTED expand one directory slot into its pieces. Each exported
 * RecordLayout pairs a packed size with one table. DecodeRecords aims one FieldItem per field at a
 * record's struct and hands the packed slice to UnpackFields, record by record.
 */
#include "converter/mapping/mapping_layouts.h"

#include <array>
#include <cassert>

#include "converter/mapping/unpack_fields.h"

namespace sg2prs {
namespace {

// Scalars carry a count of 0; ARRAY gives the element count of an array member.
#define FIELD(type, raw, Struct, member) \
  RecordField { type, raw, static_cast<std::uint32_t>(offsetof(Struct, member)), 0 }
#define ARRAY(type, raw, Struct, member, count) \
  RecordField { type, raw, static_cast<std::uint32_t>(offsetof(Struct, member)), count }

// Raw offsets 0 to 17 leave no gaps in the 18-byte prefix: 4 array bytes, a 32-bit data offset,
// four single bytes, two 16-bit fields and two more single bytes.
constexpr RecordField kPrefixFields[] = {
    ARRAY(kFieldU8Array, 0, MappingFilePrefix, Magic, 4), FIELD(kFieldU32, 4, MappingFilePrefix, DataOffset),
    FIELD(kFieldU8, 8, MappingFilePrefix, Product),       FIELD(kFieldU8, 9, MappingFilePrefix, FileType),
    FIELD(kFieldU8, 10, MappingFilePrefix, MajorVersion), FIELD(kFieldU8, 11, MappingFilePrefix, MinorVersion),
    FIELD(kFieldU16, 12, MappingFilePrefix, Unused12),    FIELD(kFieldU16, 14, MappingFilePrefix, Unused14),
    FIELD(kFieldU8, 16, MappingFilePrefix, Unused16),     FIELD(kFieldU8, 17, MappingFilePrefix, Unused17),
};

// `member` names a field of the directory, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define COUNTED(raw, member)                                      \
  FIELD(kFieldU32, (raw), MappingDirectory, member.Offset),       \
      FIELD(kFieldU16, (raw) + 4, MappingDirectory, member.Size), \
      FIELD(kFieldU16, (raw) + 6, MappingDirectory, member.Count)
// Six bytes, offset then size, and the Count member is not written. Decoded values depend on the
// caller zeroing the struct first, as Measure does with d{}.
#define UNCOUNTED(raw, member) \
  FIELD(kFieldU32, (raw), MappingDirectory, member.Offset), FIELD(kFieldU16, (raw) + 4, MappingDirectory, member.Size)
// NOLINTEND(bugprone-macro-parentheses)

constexpr RecordField kDirectoryFields[] = {
    COUNTED(0, RuleIndex),
    UNCOUNTED(8, ElementNames),
    COUNTED(14, FirstRules),
    COUNTED(22, ContextSteps),
    COUNTED(30, SecondRules),
    COUNTED(38, AttributeConditions),
    UNCOUNTED(46, AttributeNames),
    UNCOUNTED(52, ValueNames),
    COUNTED(58, ConditionValues),
    COUNTED(66, ThirdRules),
    COUNTED(74, PacketDirectory),
    UNCOUNTED(82, NotRead82),
    FIELD(kFieldU32, 88, MappingDirectory, PacketArea),
    FIELD(kFieldU32, 92, MappingDirectory, NotRead92),
    UNCOUNTED(96, Kind10),
    COUNTED(102, Kind13),
    UNCOUNTED(110, Kind11),
    UNCOUNTED(116, ElementClasses),
};

// Seven 16-bit fields fill the 14-byte record.
constexpr RecordField kRuleIndexFields[] = {
    FIELD(kFieldU16, 0, RuleIndexEntry, Element), FIELD(kFieldU16, 2, RuleIndexEntry, First1),
    FIELD(kFieldU16, 4, RuleIndexEntry, Count1),  FIELD(kFieldU16, 6, RuleIndexEntry, First2),
    FIELD(kFieldU16, 8, RuleIndexEntry, Count2),  FIELD(kFieldU16, 10, RuleIndexEntry, First3),
    FIELD(kFieldU16, 12, RuleIndexEntry, Count3),
};

// The 32-bit offsets sit at raw offsets 10 and 18, which are not multiples of 4. The struct's
// natural layout therefore differs from the packed one, and each field is placed by table.
constexpr RecordField kRuleFields[] = {
    FIELD(kFieldU16, 0, MappingRule, StepCount),       FIELD(kFieldU16, 2, MappingRule, FirstStep),
    FIELD(kFieldU16, 4, MappingRule, RuleTag),         FIELD(kFieldU16, 6, MappingRule, Unused6),
    FIELD(kFieldU16, 8, MappingRule, StartGroupSize),  FIELD(kFieldU32, 10, MappingRule, StartGroupOffset),
    FIELD(kFieldU16, 14, MappingRule, Unused14),       FIELD(kFieldU16, 16, MappingRule, EndGroupSize),
    FIELD(kFieldU32, 18, MappingRule, EndGroupOffset), FIELD(kFieldU8, 22, MappingRule, Qualifier),
    FIELD(kFieldU8, 23, MappingRule, Unused23),
};

constexpr RecordField kStepFields[] = {
    FIELD(kFieldU16, 0, ContextStep, Element),
    FIELD(kFieldU16, 2, ContextStep, ConditionCount),
    FIELD(kFieldU16, 4, ContextStep, FirstCondition),
};

constexpr RecordField kConditionFields[] = {
    FIELD(kFieldU16, 0, AttributeCondition, Attribute),     FIELD(kFieldU16, 2, AttributeCondition, Unused2),
    FIELD(kFieldU16, 4, AttributeCondition, ValueRef),      FIELD(kFieldU8, 6, AttributeCondition, MatchMode),
    FIELD(kFieldU8, 7, AttributeCondition, ConditionFlags),
};

constexpr RecordField kValueFields[] = {
    FIELD(kFieldU16, 0, ConditionValue, Value),
    FIELD(kFieldU16, 2, ConditionValue, Unused2),
};

constexpr RecordField kPacketEntryFields[] = {
    FIELD(kFieldU16, 0, PacketGroupEntry, Unused0),
    FIELD(kFieldU16, 2, PacketGroupEntry, Present),
    FIELD(kFieldU16, 4, PacketGroupEntry, Size),
    FIELD(kFieldU32, 6, PacketGroupEntry, Offset),
};

constexpr RecordField kClassFields[] = {
    FIELD(kFieldU16, 0, ElementClassEntry, Element),
    FIELD(kFieldU8, 2, ElementClassEntry, ClassLetter),
    FIELD(kFieldU8, 3, ElementClassEntry, ClassFlags),
};

// The whole 210-byte record is kept as one array.
constexpr RecordField kKind13Fields[] = {
    ARRAY(kFieldU8Array, 0, Kind13Record, Bytes, 210),
};

#undef FIELD
#undef ARRAY
#undef COUNTED
#undef UNCOUNTED

// This is the bound on fields per layout. The directory's 43 fields are the most of any table
// here.
constexpr std::size_t kMostFields = 64;

}  // namespace

// Each packed size matches its table's last field: the rule layout's last byte is at 23, giving
// 24.
const RecordLayout kPrefixLayout{static_cast<std::uint32_t>(kPrefixSize), kPrefixFields};
const RecordLayout kDirectoryLayout{static_cast<std::uint32_t>(kDirectorySize), kDirectoryFields};
const RecordLayout kRuleIndexLayout{14, kRuleIndexFields};
const RecordLayout kRuleLayout{24, kRuleFields};
const RecordLayout kStepLayout{6, kStepFields};
const RecordLayout kConditionLayout{8, kConditionFields};
const RecordLayout kValueLayout{4, kValueFields};
const RecordLayout kPacketEntryLayout{10, kPacketEntryFields};
const RecordLayout kClassLayout{4, kClassFields};
const RecordLayout kKind13Layout{210, kKind13Fields};

MappingStatus DecodeRecords(const RecordLayout& layout, std::span<const std::uint8_t> raw, std::size_t count, void* out,
                            std::size_t recordSize) {
  // Checked before anything is written: two 24-byte records from 40 bytes give kMappingBadFile and
  // leave out untouched. A count of 0 passes and writes nothing.
  if (count > raw.size() / layout.RawSize) return kMappingBadFile;
  // Protects the fixed-size items array; the check exists only in builds without NDEBUG.
  assert(layout.Fields.size() <= kMostFields);
  std::array<FieldItem, kMostFields> items{};
  for (std::size_t i = 0; i < count; ++i) {
    // recordSize is the in-memory stride, sizeof the struct, while RawSize is the packed stride.
    auto* record = static_cast<std::uint8_t*>(out) + i * recordSize;
    for (std::size_t f = 0; f < layout.Fields.size(); ++f) {
      const RecordField& field = layout.Fields[f];
      items[f] = {field.Type, field.RawOffset, record + field.MemberOffset, field.Count};
    }
    MappingStatus status =
        UnpackFields(raw.subspan(i * layout.RawSize, layout.RawSize), std::span(items.data(), layout.Fields.size()));
    // Decoding stops at the first failing record; the records before it stay written.
    if (status != kMappingOk) return status;
  }
  return kMappingOk;
}

}  // namespace sg2prs

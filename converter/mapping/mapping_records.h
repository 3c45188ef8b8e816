// The mapping file's records as they are held in memory: plain structs with
// the file's fields in the file's order. Raw sizes are the packed sizes on
// file; mapping_layouts.h says where each field lies there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sg2prs {

inline constexpr std::size_t kPrefixSize = 18;
inline constexpr std::size_t kDirectorySize = 122;

struct MappingFilePrefix {
  std::uint8_t Magic[4];     // 0xFF "QTB"
  std::uint32_t DataOffset;  // where the directory starts
  std::uint8_t Product;      // 0x21
  std::uint8_t FileType;     // 13 or 15
  std::uint8_t MajorVersion;
  std::uint8_t MinorVersion;
  std::uint16_t Unused12;
  std::uint16_t Unused14;
  std::uint8_t Unused16;
  std::uint8_t Unused17;
};

// One directory entry: offset relative to the data offset, size in bytes on
// file (0: absent), record count for record tables.
struct TableLocation {
  std::uint32_t Offset;
  std::uint16_t Size;
  std::uint16_t Count;
};

struct MappingDirectory {
  TableLocation RuleIndex;            // +0, kind 3
  TableLocation ElementNames;         // +8, no count
  TableLocation FirstRules;           // +14, kind 4
  TableLocation ContextSteps;         // +22, kind 5
  TableLocation SecondRules;          // +30, kind 4
  TableLocation AttributeConditions;  // +38, kind 6
  TableLocation AttributeNames;       // +46, no count
  TableLocation ValueNames;           // +52, no count
  TableLocation ConditionValues;      // +58, kind 7
  TableLocation ThirdRules;           // +66, kind 4
  TableLocation PacketDirectory;      // +74, kind 8
  TableLocation NotRead82;            // +82, no count; never used
  std::uint32_t PacketArea;           // +88, relative to the data offset
  std::uint32_t NotRead92;            // +92
  TableLocation Kind10;               // +96, no count
  TableLocation Kind13;               // +102
  TableLocation Kind11;               // +110, no count
  TableLocation ElementClasses;       // +116, no count: size / 4 records
};

// The mapping element id of the rules for any element.
inline constexpr std::uint16_t kAnyElementRule = 1;

// Kind 3: which ranges of the three rule tables hold an element's rules.
struct RuleIndexEntry {
  std::uint16_t Element;  // mapping element id, kAnyElementRule for any element
  std::uint16_t First1, Count1;
  std::uint16_t First2, Count2;
  std::uint16_t First3, Count3;
};

// Kind 4: a context path and the packet groups run at the element's start
// and end (size 0: no group).
struct MappingRule {
  std::uint16_t StepCount;
  std::uint16_t FirstStep;
  std::uint16_t RuleTag;
  std::uint16_t Unused6;
  std::uint16_t StartGroupSize;
  std::uint32_t StartGroupOffset;
  std::uint16_t Unused14;
  std::uint16_t EndGroupSize;
  std::uint32_t EndGroupOffset;
  std::uint8_t Qualifier;
  std::uint8_t Unused23;
};

// Kind 5.
struct ContextStep {
  std::uint16_t Element;
  std::uint16_t ConditionCount;
  std::uint16_t FirstCondition;
};

// Kind 6.
struct AttributeCondition {
  std::uint16_t Attribute;  // id in the attribute name list
  std::uint16_t Unused2;
  std::uint16_t ValueRef;       // index in the condition values
  std::uint8_t MatchMode;       // 1: with case
  std::uint8_t ConditionFlags;  // 0x02: also holds for an attribute without a value
};

// Kind 7.
struct ConditionValue {
  std::uint16_t Value;  // id in the value name list
  std::uint16_t Unused2;
};

// Kind 8.
struct PacketGroupEntry {
  std::uint16_t Unused0;
  std::uint16_t Present;
  std::uint16_t Size;    // raw size of the group
  std::uint32_t Offset;  // relative to the packet area
};

// Kind 12; the table's first record is a header whose Element is the number
// of entries after it.
struct ElementClassEntry {
  std::uint16_t Element;  // LGC element id
  std::uint8_t ClassLetter;
  std::uint8_t ClassFlags;
};

// Kind 13: kept as its raw bytes; nothing defines its fields.
struct Kind13Record {
  std::uint8_t Bytes[210];
};

}  // namespace sg2prs

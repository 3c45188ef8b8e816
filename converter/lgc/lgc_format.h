// The LGC file format as the loader reads it: header fields, section
// numbers, record sizes on file, and where a file may end. Numbers are
// little-endian; fields follow each other without gaps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "converter/lgc/lgc_descriptor.h"

namespace sg2prs::lgc {

inline constexpr size_t kHeaderSize = 24;
inline constexpr size_t kHeaderCheckedBytes = 16;  // what the pre-check reads of it
inline constexpr uint8_t kMagic[4] = {0xFF, 'Q', 'T', 'B'};
inline constexpr size_t kProductOffset = 8;
inline constexpr uint8_t kProduct = 0x21;
inline constexpr size_t kFileTypeOffset = 9;
inline constexpr uint8_t kFileType = 11;         // an LGC file of this converter
inline constexpr uint8_t kForeignFileType = 10;  // another word processor's LGC file
inline constexpr size_t kMajorOffset = 10, kMinorOffset = 11;
inline constexpr size_t kWorkAreaSizeOffset = 20, kModelFlagsOffset = 22;
inline constexpr uint16_t kModelFlagsMask = 0x6B;

inline constexpr size_t kSectionHeaderSize = 3;  // u8 number, u16 count

// Version boundaries that change record sizes.
inline constexpr uint16_t kVersionWithOccurrences = 0x200;
inline constexpr uint16_t kVersionWithLongEntities = 0x700;

inline constexpr size_t ElementRecordSize(uint16_t version) { return version < kVersionWithOccurrences ? 19 : 23; }
inline constexpr size_t EntityRecordSize(uint16_t version) {
  return version < kVersionWithOccurrences ? 6 : version < kVersionWithLongEntities ? 12 : 14;
}
inline constexpr size_t kAttributeRecordSize = 9;
inline constexpr size_t kTokenRecordSize = 3;
inline constexpr size_t kClassEntrySize = 3;
inline constexpr size_t kSection13RecordSize = 6;
inline constexpr size_t kSection24EntrySize = 4;
inline constexpr size_t kQuantityCount = 15;  // section 0: always 30 bytes

// A file may end right after these sections (and stops being read after 27).
inline constexpr bool MayEndAfter(int number) {
  return number == 16 || number == 18 || number == 19 || number == 22 || number == 23;
}
inline constexpr int kLastSection = 27;

// Sections that only the loader reads (the others: LgcSectionNumber).
enum LoaderSection : int {
  kQuantities = 0,
  kHighClasses = 17,
  kIgnoredWords = 18,
  kClassEntries = 19,
  kFeatures = 23,
  kValueEntries = 24,
  kSizedPair = 26,
  kSizedTail = 27,
};

// Fixed counts of the sections whose size does not follow their count.
inline constexpr uint16_t kHighClassesCount = 128;  // 17 and 18: 256 bytes
inline constexpr uint16_t kFeaturesCount = 1;       // 23: one u16

// Element ids with a meaning of their own.
inline constexpr uint16_t kFirstPossibleRealElement = 2;
inline constexpr uint16_t kMaxElementCount = 32759;  // ids from here up are special
inline constexpr uint16_t kUndeclaredElement = 32760;
inline constexpr uint16_t kAnyElementId = 1;
inline constexpr uint16_t kFirstPseudoToken = 32764;  // tokens may name 32764 to 32767
inline constexpr uint16_t kLastPseudoToken = 32767;
inline constexpr uint16_t kNoEntity = 65534;

inline constexpr uint16_t kEmptyElementFlag = 0x0800;
inline constexpr uint8_t kCurrentAttributesFlag = 0x02;  // AuxFlags
inline constexpr uint16_t kFeaturesDefault = 2;
inline constexpr uint16_t kNameCharacterBits = 0x1020;  // '-' and '.' in files before 20
inline constexpr size_t kMaxNameCompare = 100;

}  // namespace sg2prs::lgc

/*
 * Works out how many body bytes each LGC section takes on file. Most sections take their count
 * times a record size, and some record sizes depend on the file version. Sections 0, 17, 18 and 23
 * have fixed sizes. Sections 26 and 27 describe their own size in their first four body bytes,
 * which the caller has already read.
 */
#include "converter/lgc/lgc_extent.h"

#include "converter/lgc/lgc_format.h"

namespace sg2prs::lgc {
namespace {

// Little-endian u16 at `at`; both callers check that the head holds four bytes first.
uint32_t U16At(std::span<const uint8_t> b, size_t at) { return uint32_t(b[at] | b[at + 1] << 8); }

// Bytes per counted record, for the sections whose size follows the count.
uint32_t Unit(int number, uint16_t version) {
  switch (number) {
    case kLgcElements: return uint32_t(ElementRecordSize(version));
    case kLgcContentTokens:
    case kClassEntries: return 3;
    case kLgcInclusions:
    case kLgcExclusions:
    case 15:
    case kLgcOccurrences: return 2;
    case kLgcAttributes: return uint32_t(kAttributeRecordSize);
    case kLgcEntities: return uint32_t(EntityRecordSize(version));
    case 13: return uint32_t(kSection13RecordSize);
    case kValueEntries: return uint32_t(kSection24EntrySize);
    default: return 1;  // the byte sections
  }
}

}  // namespace

size_t ExtentHeadSize(int number, uint16_t count) {
  if (number == kSizedPair) return 4;
  if (number == kSizedTail && count != 0) return 4;
  return 0;
}

std::optional<uint32_t> BodyExtent(int number, uint16_t count, uint16_t version, std::span<const uint8_t> head) {
  switch (number) {
    // Section 0 always takes 15 u16 quantities, whatever its count says.
    case kQuantities: return uint32_t(kQuantityCount * 2);
    case kHighClasses:
    case kIgnoredWords:
      if (count != kHighClassesCount) return std::nullopt;
      return uint32_t(count) * 2;
    case kFeatures:
      if (count != kFeaturesCount) return std::nullopt;
      return 2;
    case kSizedPair:
      // Example: head lengths 10 and 6 need a count of 20, and the body is then 20 bytes, the four
      // head bytes included.
      if (head.size() < 4 || count != 4 + U16At(head, 0) + U16At(head, 2)) return std::nullopt;
      return count;
    case kSizedTail: {
      if (count == 0) return 0;
      if (head.size() < 4) return std::nullopt;
      // The low u16 comes first, so head bytes 08 00 01 00 give 8 + 65536 = 65544.
      uint32_t length = U16At(head, 0) | U16At(head, 2) << 16;
      if (length < 4) return std::nullopt;
      return length;
    }
    default: return uint32_t(count) * Unit(number, version);
  }
}

}  // namespace sg2prs::lgc

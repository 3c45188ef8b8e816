#pragma once
// The procedures that stand in the environment's service tables. Each takes
// its own table first; only MatchCaselessPrefix uses it (to reach the
// matcher's pattern). Units from 256 up are letters that no table changes:
// they compare and map as themselves and never index a 256-entry table.

#include <cstdint>

#include "ServiceTables.h"

namespace vx {
class OwnedString;
}

namespace vx::env {

// Matchers: units accepted at the start of the text, 0 for no match. The
// class tests use the default concrete syntax.
uint16_t ScanWhiteSpace(const Matcher* table, const char16_t* text, uint16_t length);
uint16_t ScanLineTermination(const Matcher* table, const char16_t* text, uint16_t length);
uint16_t ScanSgmlName(const Matcher* table, const char16_t* text, uint16_t length);
uint16_t ScanSgmlNameToken(const Matcher* table, const char16_t* text, uint16_t length);
uint16_t ScanSgmlNumber(const Matcher* table, const char16_t* text, uint16_t length);
uint16_t ScanSgmlNumberToken(const Matcher* table, const char16_t* text, uint16_t length);
uint16_t ScanTitle(const Matcher* table, const char16_t* text, uint16_t length);
uint16_t ScanOsPathName(const Matcher* table, const char16_t* text, uint16_t length);

// The table of a caseless matcher: what clients see is `matcher`, the first
// member, so the match procedure can turn the table it is given back into
// this struct to reach the pattern.
struct CaselessMatcherTable {
  Matcher matcher;
  const OwnedString* pattern;
};
// The pattern's length when the text begins with it, compared through
// FoldTable; 0 otherwise and for an empty pattern.
uint16_t MatchCaselessPrefix(const Matcher* table, const char16_t* text, uint16_t length);

// The leading units that are below 256 and end no file-name component.
uint16_t CountPathNameChars(const char16_t* text, uint16_t length);

// Metrics.
uint16_t MeasureAtomLength(const Metric* table, const char16_t* text, uint16_t length);
uint16_t MeasureStandardLength(const Metric* table, const char16_t* text, uint16_t length);

// Comparers: 1 when a sorts after b, -1 before, 0 equal.
int32_t CompareCaseSensitive(const Comparer* table, const char16_t* a, const char16_t* b, uint16_t lengthA,
                             uint16_t lengthB);
int32_t CompareCaseless(const Comparer* table, const char16_t* a, const char16_t* b, uint16_t lengthA,
                        uint16_t lengthB);
int32_t CompareVisualOrder(const Comparer* table, const char16_t* a, const char16_t* b, uint16_t lengthA,
                           uint16_t lengthB);

// Seeker: the first blank or control after `position` (its own position), or
// the position after the first ASCII punctuation there; else `position`.
// Never beyond the length.
uint16_t FindBestBreak(const Seeker* table, const char16_t* text, uint16_t length, uint16_t position);

// Mutators.
uint16_t MapUpperCase(const Mutator* table, char16_t* text, uint16_t length);
uint16_t MapUpperCaseSize(const Mutator* table, uint16_t* bytes, const char16_t* text, uint16_t length);
uint16_t MapLowerCase(const Mutator* table, char16_t* text, uint16_t length);
uint16_t MapLowerCaseSize(const Mutator* table, uint16_t* bytes, const char16_t* text, uint16_t length);

// The identity format: content stays 16-bit units.
uint16_t IdentityConvert(const Format* table, void* text, uint16_t length, uint16_t capacityBytes);
uint16_t IdentityConvertSize(const Format* table, uint16_t* bytes, const void* text, uint16_t length);
uint16_t WideTextLength(const Format* table, const void* text);
uint16_t WideTextByteSize(const Format* table, const void* text, uint16_t length);

// The numeric-reference format: 8-bit text with "&#" digits ";" for the
// units that cannot stand as a byte.
uint16_t EncodeCharRefs(const Format* table, void* text, uint16_t length, uint16_t capacityBytes);
uint16_t DecodeCharRefs(const Format* table, void* text, uint16_t length, uint16_t capacityBytes);
uint16_t EncodedSizeCharRefs(const Format* table, uint16_t* bytes, const void* units, uint16_t length);
uint16_t DecodedSizeCharRefs(const Format* table, uint16_t* bytes, const void* text, uint16_t length);
uint16_t NarrowTextLength(const Format* table, const void* text);
uint16_t NarrowTextByteSize(const Format* table, const void* text, uint16_t length);

}  // namespace vx::env

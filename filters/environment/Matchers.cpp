// The character-type matchers and the caseless prefix matcher.

#include <cstdint>

#include "CharacterTables.h"
#include "OwnedString.h"
#include "ReferenceSyntax.h"
#include "ServiceProcedures.h"

namespace vx::env {
namespace {

// ScanSgmlName stops at 64 units, the start character included.
constexpr uint16_t kLongestName = 64;
constexpr uint16_t kLongestTitle = 64;

// Looks up the class bits of any unit in the default concrete syntax; true when any of `bits` is
// set.
bool HasClass(char16_t unit, uint16_t bits) {
  return (LookupFloor(kDefaultConcreteSyntax.CharClasses, unit) & bits) != 0;
}

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// Leading units from `from` on that have ClassNameChar, up to `limit` in all.
uint16_t CountNameChars(const char16_t* text, uint16_t length, uint16_t from, uint32_t limit) {
  // The result is the end index, not a count from `from`, so starting at 1 after a checked first
  // unit gives the whole length; the limit bounds that index.
  uint32_t end = from;
  while (end < length && end < limit && HasClass(text[end], ClassNameChar)) ++end;
  return static_cast<uint16_t>(end);
}

char16_t FoldUnit(char16_t unit) { return unit < 256 ? FoldTable[unit] : unit; }

}  // namespace

uint16_t ScanWhiteSpace(const Matcher*, const char16_t* text, uint16_t length) {
  // One unit of white space: any code below 256 whose low seven bits are at most 32, so the C0 and
  // C1 controls and both spaces count.
  return length != 0 && text[0] < 256 && (text[0] & 0x7F) <= 32 ? 1 : 0;
}

uint16_t ScanLineTermination(const Matcher*, const char16_t* text, uint16_t length) {
  if (length == 0 || (text[0] != u'\n' && text[0] != u'\r')) return 0;
  // CR LF and LF CR are one line end; two equal ones are two.
  if (length >= 2 && (text[1] == u'\n' || text[1] == u'\r') && text[1] != text[0]) return 2;
  return 1;
}

uint16_t ScanSgmlName(const Matcher*, const char16_t* text, uint16_t length) {
  if (length == 0 || !HasClass(text[0], ClassNameStart)) return 0;
  return CountNameChars(text, length, 1, kLongestName);
}

uint16_t ScanSgmlNameToken(const Matcher*, const char16_t* text, uint16_t length) {
  return CountNameChars(text, length, 0, UINT32_MAX);
}

uint16_t ScanSgmlNumber(const Matcher*, const char16_t* text, uint16_t length) {
  uint16_t end = 0;
  while (end < length && IsDigit(text[end])) ++end;
  return end;
}

uint16_t ScanSgmlNumberToken(const Matcher*, const char16_t* text, uint16_t length) {
  if (length == 0 || !IsDigit(text[0])) return 0;
  return CountNameChars(text, length, 1, UINT32_MAX);
}

uint16_t ScanTitle(const Matcher*, const char16_t*, uint16_t length) {
  // A title takes the whole text up to 64 units, whatever it holds.
  return length < kLongestTitle ? length : kLongestTitle;
}

// The pattern must match the text's start in full under FoldTable, unit by unit; an empty or
// absent pattern, or a text shorter than it, matches nothing.
uint16_t MatchCaselessPrefix(const Matcher* table, const char16_t* text, uint16_t length) {
  const auto* caseless = reinterpret_cast<const CaselessMatcherTable*>(table);
  const OwnedString* pattern = caseless->pattern;
  if (pattern == nullptr) return 0;
  const uint16_t size = pattern->Length();
  if (size == 0 || size > length) return 0;
  const char16_t* units = pattern->Data();
  for (uint16_t i = 0; i < size; ++i) {
    if (FoldUnit(units[i]) != FoldUnit(text[i])) return 0;
  }
  return size;
}

}  // namespace vx::env

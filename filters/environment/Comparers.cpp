// Text comparison: by raw units, through FoldTable, and the visual sort order
// that breaks ties of the folded comparison by the secondary table and then by
// the raw units.

#include <cstdint>

#include "CharacterTables.h"
#include "ServiceProcedures.h"

namespace vx::env {
namespace {

char16_t Raw(char16_t unit) { return unit; }
char16_t Folded(char16_t unit) { return unit < 256 ? FoldTable[unit] : unit; }
char16_t Secondary(char16_t unit) { return unit < 256 ? SecondaryTable[unit] : unit; }

int32_t Sign(uint32_t a, uint32_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

// The first difference in the common part decides; without one, the longer
// text sorts after.
template <char16_t (*Key)(char16_t)>
int32_t CompareBy(const char16_t* a, const char16_t* b, uint16_t lengthA, uint16_t lengthB) {
  const uint16_t common = lengthA < lengthB ? lengthA : lengthB;
  for (uint16_t i = 0; i < common; ++i) {
    if (const int32_t order = Sign(Key(a[i]), Key(b[i])); order != 0) return order;
  }
  return Sign(lengthA, lengthB);
}

}  // namespace

int32_t CompareCaseSensitive(const Comparer*, const char16_t* a, const char16_t* b, uint16_t lengthA,
                             uint16_t lengthB) {
  return CompareBy<Raw>(a, b, lengthA, lengthB);
}

int32_t CompareCaseless(const Comparer*, const char16_t* a, const char16_t* b, uint16_t lengthA, uint16_t lengthB) {
  return CompareBy<Folded>(a, b, lengthA, lengthB);
}

int32_t CompareVisualOrder(const Comparer*, const char16_t* a, const char16_t* b, uint16_t lengthA, uint16_t lengthB) {
  // The later passes run only for texts of one length that fold alike.
  if (const int32_t order = CompareBy<Folded>(a, b, lengthA, lengthB); order != 0) return order;
  if (const int32_t order = CompareBy<Secondary>(a, b, lengthA, lengthB); order != 0) return order;
  return CompareBy<Raw>(a, b, lengthA, lengthB);
}

}  // namespace vx::env

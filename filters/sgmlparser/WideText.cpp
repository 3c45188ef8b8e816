/*
 * Provides string copies, folding through delta range tables, and lookups in tables in implicit
 * binary-tree order. FoldChar adds the delta that LookupFloor finds for a unit, and the fold and
 * compare functions apply it unit by unit. FindKey walks the tree from index 1, and LookupExact
 * reads the value column that follows the n keys.
 */
#include "WideText.h"

#include <algorithm>

#include "RangeTable.h"

namespace vx::sgml {

void WideCopy(char16_t* dest, const char16_t* src) {
  while ((*dest++ = *src++) != 0) {
  }
}

void WideCopyN(char16_t* dest, const char16_t* src, size_t n) {
  size_t i = 0;
  for (; i < n && src[i] != 0; ++i) dest[i] = src[i];
  // The zeros run from src's terminator up to n, so dest gets no terminator when src has n or more
  // units.
  std::fill(dest + i, dest + n, u'\0');
}

void WideCopyUnits(char16_t* dest, const char16_t* src, size_t n) { std::copy(src, src + n, dest); }

char16_t FoldChar(const uint16_t* table, char16_t c) {
  if (!table) return c;
  // The sum wraps modulo 65,536: for example, 10 plus a delta of 65,535 gives 9.
  return static_cast<char16_t>(c + LookupFloor(table, c));
}

void FoldString(char16_t* s, const uint16_t* table) {
  for (; *s != 0; ++s) *s = FoldChar(table, *s);
}

void FoldUnits(char16_t* units, size_t n, const uint16_t* table) {
  for (size_t i = 0; i < n; ++i) units[i] = FoldChar(table, units[i]);
}

int CompareFolded(const char16_t* a, const char16_t* b, const uint16_t* table) {
  for (;; ++a, ++b) {
    char16_t x = *a, y = *b;
    // The end of either string ends the walk, whatever the table folds.
    if (x == 0 || y == 0) return x == y ? 0 : x > y ? 1 : -1;
    // Only an unequal pair is folded, which spares two lookups for units that already match.
    if (x != y && table) {
      x = FoldChar(table, x);
      y = FoldChar(table, y);
    }
    if (x != y) return x > y ? 1 : -1;
  }
}

int FindKey(const uint16_t* table, uint16_t c) {
  const uint32_t n = table[0];
  for (uint32_t i = 1; i <= n;) {
    if (table[i] == c) return static_cast<int>(i);
    // With n of 3, a key below table[1] moves to index 2 and one above moves to 3; an index past n
    // ends the search with 0.
    i = c < table[i] ? 2 * i : 2 * i + 1;
  }
  return 0;
}

uint16_t LookupExact(const uint16_t* table, uint16_t c) {
  const int index = FindKey(table, c);
  // The first value column starts right after the keys, so key index i has its value at n + i.
  return index ? table[table[0] + index] : uint16_t{0};
}

}  // namespace vx::sgml

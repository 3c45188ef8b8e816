// Primitives over zero-terminated strings of 16-bit units and over tables in
// implicit binary-tree order (a range table's layout: unit 0 the key count n,
// units 1 to n the keys, placed so that a search from index 1 moves to 2i for
// a smaller key and 2i + 1 for a larger one, then the value columns).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx::sgml {

// Copies src with its terminator; dest must have been sized from src.
void WideCopy(char16_t* dest, const char16_t* src);
// Copies at most n units of src and fills the rest of the n with zeros.
void WideCopyN(char16_t* dest, const char16_t* src, size_t n);
// Copies exactly n units.
void WideCopyUnits(char16_t* dest, const char16_t* src, size_t n);

// c plus the delta of the largest key at or below c in a delta range table
// (mod 65,536); c itself below the smallest key or without a table.
char16_t FoldChar(const uint16_t* table, char16_t c);
void FoldString(char16_t* s, const uint16_t* table);
void FoldUnits(char16_t* units, size_t n, const uint16_t* table);

// Walks both strings while their units agree (after folding an unequal pair
// through the table, when there is one); orders the first pair that differs
// as unsigned units. 1 when a orders after b, -1 before, 0 equal.
int CompareFolded(const char16_t* a, const char16_t* b, const uint16_t* table);

// The index (1 to n) of key c in a table in implicit-tree order, 0 when absent.
int FindKey(const uint16_t* table, uint16_t c);
// The first value column's entry for key c, 0 when absent.
uint16_t LookupExact(const uint16_t* table, uint16_t c);

}  // namespace vx::sgml

#pragma once
// The character data of the environment, written as readable rows and laid
// out at compile time: the class and fold range tables of the default
// concrete syntax, the four 256-entry case tables and the characters that end
// a file-name component. The repertoire is ISO 8859-1 in the codes 0 to 255;
// every code from 256 up is a name character that no table changes.

#include <array>
#include <cstdint>

#include "ConcreteSyntax.h"
#include "RangeTable.h"

namespace vx::env {

// Class bits, as rows of (first code, last code, bits). Where this differs
// from the reference concrete syntax: the Latin-1 letters and every code from
// 256 up are name characters, and 0 and 127 are not marked non-SGML.
inline constexpr auto kClassRows = std::to_array<RangeRow>({
    {0, 0, 0},
    {1, 8, ClassNonSgml},
    {11, 12, ClassNonSgml},
    {14, 31, ClassNonSgml},
    {9, 10, 0x40},
    {13, 13, 0x40},
    {32, 32, 0x40},
    {33, 33, 0},
    {36, 36, 0},
    {64, 64, 0},
    {92, 92, 0},
    {94, 96, 0},
    {123, 123, 0},
    {125, 191, 0},
    {34, 35, 0x80},
    {37, 38, 0x80},
    {42, 42, 0x80},
    {59, 60, 0x80},
    {62, 62, 0x80},
    {91, 91, 0x80},
    {93, 93, 0x80},
    {124, 124, 0x80},
    {39, 41, 0xA0},
    {43, 44, 0xA0},
    {47, 47, 0xA0},
    {61, 61, 0xA0},
    {63, 63, 0xA0},
    {45, 45, 0xB0},
    {46, 46, 0x30},
    {48, 57, 0x11},
    {58, 58, 0x20},
    {65, 90, 0x1A},
    {97, 122, 0x1E},
    {192, 197, 0x1C},
    {199, 214, 0x1C},
    {216, 246, 0x1C},
    {248, 253, 0x1C},
    {255, 255, 0x1C},
    {198, 198, 0x18},
    {254, 254, 0x18},
    {215, 215, 0},
    {247, 247, 0},
    {256, 0xFFFF, 0x18},
});

// Latin-1 letters with a diacritic (and Ð, ð, Ø, ø) with their ASCII base
// letter in their own case.
struct BaseLetterRow {
  uint8_t first;
  uint8_t last;
  char base;
};
inline constexpr BaseLetterRow kBaseLetters[] = {
    {192, 197, 'A'}, {199, 199, 'C'}, {200, 203, 'E'}, {204, 207, 'I'}, {208, 208, 'D'}, {209, 209, 'N'},
    {210, 214, 'O'}, {216, 216, 'O'}, {217, 220, 'U'}, {221, 221, 'Y'}, {224, 229, 'a'}, {231, 231, 'c'},
    {232, 235, 'e'}, {236, 239, 'i'}, {240, 240, 'd'}, {241, 241, 'n'}, {242, 246, 'o'}, {248, 248, 'o'},
    {249, 252, 'u'}, {253, 253, 'y'}, {255, 255, 'y'},
};

// Folds that are neither an ASCII letter nor a base letter.
struct FoldPair {
  uint8_t from;
  uint8_t to;
};
inline constexpr FoldPair kOtherFolds[] = {
    {230, 198},  // æ to Æ
    {222, 254},  // Þ to þ
    {223, 'B'},  // ß to B
};

// The base letter of a code, or 0.
constexpr unsigned BaseLetterOf(unsigned code) {
  for (const BaseLetterRow& row : kBaseLetters) {
    if (code >= row.first && code <= row.last) return static_cast<unsigned char>(row.base);
  }
  return 0;
}

constexpr bool IsAsciiLower(unsigned code) { return code >= 'a' && code <= 'z'; }
constexpr bool IsAsciiUpper(unsigned code) { return code >= 'A' && code <= 'Z'; }

// What the concrete syntax folds a code below 256 to.
constexpr unsigned SyntaxFoldOf(unsigned code) {
  if (IsAsciiLower(code)) return code - 32;
  if (unsigned base = BaseLetterOf(code); base != 0) {
    return IsAsciiLower(base) ? base - 32 : base;
  }
  for (const FoldPair& pair : kOtherFolds) {
    if (code == pair.from) return pair.to;
  }
  return code;
}

// Fold deltas, one row per code below 256 (the builder merges them); codes
// from 256 up are unchanged.
consteval std::array<RangeRow, 257> FoldRows() {
  std::array<RangeRow, 257> rows{};
  for (unsigned code = 0; code < 256; ++code) {
    const auto delta = static_cast<uint16_t>(SyntaxFoldOf(code) - code);
    rows[code] = {static_cast<uint16_t>(code), static_cast<uint16_t>(code), delta};
  }
  rows[256] = {256, 0xFFFF, 0};
  return rows;
}
inline constexpr auto kFoldRows = FoldRows();

inline constexpr auto kCharClassTable = BuildRangeTable<CountRanges(kClassRows)>(kClassRows);
inline constexpr auto kCaseFoldTable = BuildRangeTable<CountRanges(kFoldRows)>(kFoldRows);
static_assert(kCharClassTable[0] == 43);
static_assert(kCaseFoldTable[0] == 66);

using ByteTable = std::array<uint8_t, 256>;

template <typename Rule>
consteval ByteTable MakeByteTable(Rule rule) {
  ByteTable table{};
  for (unsigned code = 0; code < 256; ++code) table[code] = static_cast<uint8_t>(rule(code));
  return table;
}

// à to þ (except ÷) and a to z to their capitals; ß and ÿ have none here.
inline constexpr ByteTable UpperCaseTable =
    MakeByteTable([](unsigned c) { return IsAsciiLower(c) || (c >= 224 && c <= 254 && c != 247) ? c - 32 : c; });
inline constexpr ByteTable LowerCaseTable =
    MakeByteTable([](unsigned c) { return IsAsciiUpper(c) || (c >= 192 && c <= 222 && c != 215) ? c + 32 : c; });
// The syntax's folding, except that ß stays itself.
inline constexpr ByteTable FoldTable = MakeByteTable([](unsigned c) { return c == 223 ? c : SyntaxFoldOf(c); });
// Letters with a diacritic to their base letter in their own case.
inline constexpr ByteTable SecondaryTable = MakeByteTable([](unsigned c) {
  const unsigned base = BaseLetterOf(c);
  return base != 0 ? base : c;
});

// The class bit of foldable codes is the fold data, seen from the other side.
consteval bool FoldableBitMatchesFolding() {
  for (unsigned code = 0; code < 256; ++code) {
    const bool foldable = (LookupFloor(kCharClassTable.data(), static_cast<uint16_t>(code)) & ClassFoldable) != 0;
    if (foldable != (SyntaxFoldOf(code) != code)) return false;
  }
  return true;
}
static_assert(FoldableBitMatchesFolding());

consteval bool FoldTableMatchesCaseFold() {
  for (unsigned code = 0; code < 256; ++code) {
    const auto folded = static_cast<uint16_t>(code + LookupFloor(kCaseFoldTable.data(), static_cast<uint16_t>(code)));
    if (FoldTable[code] != (code == 223 ? code : folded)) return false;
  }
  return true;
}
static_assert(FoldTableMatchesCaseFold());

// The 8-bit characters that end a file-name component; the terminating zero
// is one of them.
inline constexpr char PathNameStopChars[] = "\\<>*?|/:,+;=[]. \t\n\r\b\f";

constexpr bool IsPathNameStop(unsigned code) {
  for (const char* c = PathNameStopChars;; ++c) {
    if (static_cast<unsigned char>(*c) == code) return true;
    if (*c == '\0') return false;
  }
}

}  // namespace vx::env

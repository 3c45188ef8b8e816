#pragma once
// The concrete syntax record: the character classes, case folding, delimiter
// strings, reserved names and quantities that the SGML parser builds its
// scanner from. The environment holds the default record and hands it out
// through its ENVPTR service; the parser reads it directly.

#include <cstdint>

#include "RangeTable.h"

namespace vx {

// Bits of the values in ConcreteSyntax::CharClasses.
inline constexpr uint16_t ClassDigit = 0x01;          // 0 to 9
inline constexpr uint16_t ClassLetter = 0x02;         // the ASCII letters
inline constexpr uint16_t ClassFoldable = 0x04;       // CaseFold changes it
inline constexpr uint16_t ClassNameStart = 0x08;      // may begin a name
inline constexpr uint16_t ClassNameChar = 0x10;       // may occur in a name
inline constexpr uint16_t ClassSpecial = 0x20;        // ' ( ) + , - . / : = ?
inline constexpr uint16_t ClassSeparator = 0x40;      // TAB, RS, RE, SPACE
inline constexpr uint16_t ClassDelimiterChar = 0x80;  // begins a delimiter
inline constexpr uint16_t ClassNonSgml = 0x1000;      // non-SGML characters

inline constexpr int kGeneralDelimiterCount = 31;
inline constexpr int kShortReferenceCount = 32;
inline constexpr int kReservedNameCount = 55;
inline constexpr int kQuantityCount = 15;

struct ConcreteSyntax {
  uint32_t reserved;
  // The document code of each reference character 0 to 127.
  const uint16_t* CodeTable;
  // A range table of class bits.
  const uint16_t* CharClasses;
  // A range table of deltas (two's complement) added to a code to fold it.
  const uint16_t* CaseFold;
  // Storage of every string below; begins with an empty entry.
  const char16_t* DelimiterPool;
  // Entity names are folded through CaseFold.
  uint32_t NameCaseEntity;
  // All other names are folded through CaseFold.
  uint32_t NameCaseGeneral;
  // The general delimiters in alphabetical order of their names (AND to VI).
  const char16_t* const* Delimiters;
  // The short reference delimiters, then a null pointer.
  const char16_t* const* ShortReferences;
  // The reserved names, alphabetical, then a null pointer.
  const char16_t* const* ReservedNames;
  // The quantities in alphabetical order of their names (ATTCNT to TAGLVL).
  const uint32_t* Quantities;

  bool IsSgmlNameChar(char16_t code) const noexcept { return (LookupFloor(CharClasses, code) & ClassNameChar) != 0; }
};

}  // namespace vx

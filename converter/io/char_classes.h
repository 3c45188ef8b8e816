// The class word of every byte value. BuiltinCharClasses is the default
// table; each conversion works on its own copy in the LGC descriptor, which
// the loader, the SGML declaration and the driver edit.
#pragma once

#include <array>
#include <cstdint>

namespace sg2prs {

enum CharClassBit : std::uint16_t {
  kDataChar = 0x0001,  // data character that is no delimiter character
  kDelimiterChar = 0x0002,
  kDigit = 0x0004,
  kFunctionChar = 0x0008,  // FUNCHAR
  kLowerLetter = 0x0010,
  kLowerNameChar = 0x0020,   // LCNMCHAR
  kLowerNameStart = 0x0040,  // LCNMSTRT
  kMsiChar = 0x0080,
  kMsoChar = 0x0100,
  kMssChar = 0x0200,
  kSeparatorChar = 0x0400,  // SEPCHAR
  kUpperLetter = 0x0800,
  kUpperNameChar = 0x1000,   // UCNMCHAR
  kUpperNameStart = 0x2000,  // UCNMSTRT
  kSpecialChar = 0x4000,     // special minimum-data character
};

// Masks by which names and other classes are recognised in a class word.
inline constexpr std::uint16_t kNameStartMask = 0x2850;
inline constexpr std::uint16_t kNameCharMask = 0x3874;
inline constexpr std::uint16_t kAnyClassMask = 0x3FFF;
inline constexpr std::uint16_t kLetterOrDigitMask = 0x0814;

extern const std::array<std::uint16_t, 256> BuiltinCharClasses;

}  // namespace sg2prs

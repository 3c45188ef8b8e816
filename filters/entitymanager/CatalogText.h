#pragma once
// The byte classes shared by option strings and catalog files.

namespace vx {

// TAB, LF, VT, FF, CR and SPACE, and nothing else: bytes of UTF-8 text
// (0xA0 inside "à") never separate.
constexpr bool IsSeparator(unsigned char c) { return (c >= 9 && c <= 13) || c == ' '; }

constexpr bool IsLineEnd(unsigned char c) { return c == '\n' || c == '\r'; }

constexpr unsigned char AsciiUpper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace vx

// File-name matching in the 8.3 form: an optional drive, an optional root
// backslash, then components of up to eight name characters with an optional
// dot and up to three more, separated by backslashes.

#include <cstdint>

#include "CharacterTables.h"
#include "ServiceProcedures.h"

namespace vx::env {
namespace {

constexpr uint16_t kNameChars = 8;
constexpr uint16_t kExtensionChars = 3;

bool IsAsciiLetter(char16_t unit) { return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'); }

}  // namespace

uint16_t CountPathNameChars(const char16_t* text, uint16_t length) {
  uint16_t count = 0;
  while (count < length && text[count] < 256 && !IsPathNameStop(text[count])) ++count;
  return count;
}

uint16_t ScanOsPathName(const Matcher*, const char16_t* text, uint16_t length) {
  uint32_t at = 0;
  if (length >= 2 && text[1] == u':' && IsAsciiLetter(text[0])) at = 2;
  if (at < length && text[at] == u'\\') ++at;
  uint32_t accepted = at;
  while (true) {
    const uint32_t start = at;
    if (length - at >= 2 && text[at] == u'.' && text[at + 1] == u'.') {
      at += 2;
    } else {
      const uint16_t name = CountPathNameChars(text + at, static_cast<uint16_t>(length - at));
      if (name > kNameChars) return static_cast<uint16_t>(at + kNameChars);
      at += name;
      if (at < length && text[at] == u'.') {
        ++at;
        const uint16_t extension = CountPathNameChars(text + at, static_cast<uint16_t>(length - at));
        at += extension < kExtensionChars ? extension : kExtensionChars;
      }
    }
    if (at == start) break;  // a backslash that no component follows is not counted
    accepted = at;
    if (at >= length || text[at] != u'\\') break;
    ++at;
  }
  return static_cast<uint16_t>(accepted);
}

}  // namespace vx::env

// Reading the markup of one step. Every read stays in the step's source: the
// end of an entity text inside markup is a syntax error (39), and the end of
// the document is 42. Names are recognised by the conversion's class table.
#pragma once

#include <cstdint>

#include "converter/io/char_classes.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/session/status.h"

namespace sg2prs {

inline constexpr std::uint32_t kMaxNameLength = 101;

// Inline: the scanner asks these of nearly every byte.
inline bool IsNameStart(std::uint8_t byte) { return (Lgc->CharClasses[byte] & kNameStartMask) != 0; }
inline bool IsNameChar(std::uint8_t byte) { return (Lgc->CharClasses[byte] & kNameCharMask) != 0; }
// CR, LF, space and the separator characters (TAB and the like).
inline bool IsWhiteSpace(std::uint8_t byte) {
  return byte == '\r' || byte == '\n' || byte == ' ' || (Lgc->CharClasses[byte] & kSeparatorChar) != 0;
}

// The next byte of markup: 0, 39 at the end of an entity text, 42 at the end
// of the document.
Status ReadMarkupByte(std::uint8_t& byte);
// True when the next byte can start a name; nothing is consumed.
bool NameFollows();
// Reads a name into `name` (kMaxNameLength characters and a NUL): 0; 39 with
// nothing consumed when no name follows, or when the name is longer.
Status ReadName(char* name);
// Skips white space and leaves the first other byte unread.
void SkipWhiteSpace();

}  // namespace sg2prs

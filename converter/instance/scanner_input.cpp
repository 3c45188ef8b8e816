#include "converter/instance/scanner_input.h"

#include <cstring>
#include <span>

#include "converter/io/document_input.h"

namespace sg2prs {

namespace {

// The next byte of the step's source, or false at its end.
bool NextByte(std::uint8_t& byte) { return ReadSourceByte(byte) == kOk; }

// A name whose next byte is still in the input buffer, read from the buffer
// at once: the reads below would hand out the same bytes and leave the same
// counts (the first byte is read twice, once by NameFollows; the byte after
// the name is read and stepped back over). False, with nothing read, for any
// other name: one that reaches the buffer's end, is too long, or is none.
bool ReadNameInBuffer(char* name) {
  const std::span<const std::uint8_t> window = InputWindow();
  const std::uint8_t* const in = window.data();
  const auto end = static_cast<std::uint32_t>(window.size());
  if (end == 0 || !IsNameStart(in[0])) return false;
  const std::uint16_t* const classes = Lgc->CharClasses;
  // One byte past the longest name, so that a longer one shows.
  const std::uint32_t limit = end > kMaxNameLength + 1 ? kMaxNameLength + 1 : end;
  std::uint32_t length = 0;
  while (length < limit && (classes[in[length]] & kNameCharMask)) ++length;
  if (length == end || length > kMaxNameLength) return false;
  std::memcpy(name, in, length);
  name[length] = '\0';
  ConsumeInput(length, 2);
  return true;
}

}  // namespace

Status ReadMarkupByte(std::uint8_t& byte) {
  const Status status = ReadSourceByte(byte);
  return status == kEndOfSource ? kMarkupSyntax : status;
}

bool NameFollows() {
  std::uint8_t byte;
  if (!NextByte(byte)) return false;
  UnreadInputByte();
  return IsNameStart(byte);
}

Status ReadName(char* name) {
  if (ReadNameInBuffer(name)) return kOk;
  if (!NameFollows()) return kMarkupSyntax;
  std::uint32_t length = 0;
  std::uint8_t byte;
  while (NextByte(byte)) {
    if (!IsNameChar(byte)) {  // every name-start byte is a name character too
      UnreadInputByte();
      break;
    }
    if (length == kMaxNameLength) return kMarkupSyntax;
    name[length++] = static_cast<char>(byte);
  }
  name[length] = '\0';
  return kOk;
}

void SkipWhiteSpace() {
  // White space that ends inside the input buffer is passed at once, with
  // the counts of the reads below (the byte after it is read and stepped
  // back over).
  const std::span<const std::uint8_t> window = InputWindow();
  std::size_t white = 0;
  while (white < window.size() && IsWhiteSpace(window[white])) ++white;
  if (white < window.size()) {
    ConsumeInput(static_cast<std::uint32_t>(white), 1);
    return;
  }
  std::uint8_t byte;
  while (NextByte(byte)) {
    if (!IsWhiteSpace(byte)) {
      UnreadInputByte();
      return;
    }
  }
}

}  // namespace sg2prs

#include "converter/instance/scanner_input.h"

#include "converter/io/document_input.h"

namespace sg2prs {

namespace {

// The next byte of the step's source, or false at its end.
bool NextByte(std::uint8_t& byte) { return ReadSourceByte(byte) == kOk; }

}  // namespace

Status ReadMarkupByte(std::uint8_t& byte) {
  const std::uint32_t status = ReadSourceByte(byte);
  return status == kEndOfSource ? kMarkupSyntax : status;
}

bool NameFollows() {
  std::uint8_t byte;
  if (!NextByte(byte)) return false;
  UnreadInputByte();
  return IsNameStart(byte);
}

Status ReadName(char* name) {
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
  std::uint8_t byte;
  while (NextByte(byte)) {
    if (!IsWhiteSpace(byte)) {
      UnreadInputByte();
      return;
    }
  }
}

}  // namespace sg2prs

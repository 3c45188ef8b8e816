// Markup declarations after "<!" (the empty declaration, comment
// declarations, marked sections) and processing instructions.
// Comments and processing instructions are copied to the output as they
// stand, with single "<" and ">".
#include <initializer_list>

#include "converter/instance/scanner.h"
#include "converter/instance/scanner_input.h"

namespace sg2prs {

namespace {

// Bytes of a processing instruction after "<?" that may come before its ">":
// an unclosed "<?" is refused there instead of being read to the end of the
// input again from every "<?" that follows.
constexpr int kMaxProcessingInstruction = 2048;

// Reads a byte of markup and copies it.
Status CopyByte(std::uint8_t& byte) {
  if (const Status status = ReadMarkupByte(byte); status != kOk) return status;
  return PutMarkupChar(byte);
}

// After "<!--": comments, each closed by "--", until the ">" of the
// declaration.
Status CopyComment() {
  enum class State { InComment, OneDash, Closed, OpeningDash } state = State::InComment;
  std::uint8_t byte;
  for (;;) {
    if (const Status status = CopyByte(byte); status != kOk) return status;
    switch (state) {
      case State::InComment:
        if (byte == '-') state = State::OneDash;
        break;
      case State::OneDash: state = byte == '-' ? State::Closed : State::InComment; break;
      case State::Closed:
        if (byte == '>') return kOk;
        if (byte == '-')
          state = State::OpeningDash;
        else if (!IsWhiteSpace(byte))
          return kMarkupSyntax;
        break;
      case State::OpeningDash:
        if (byte != '-') return kMarkupSyntax;
        state = State::InComment;
        break;
    }
  }
}

}  // namespace

Status HandleMarkupDeclaration() {
  std::uint8_t byte;
  if (const Status status = ReadMarkupByte(byte); status != kOk) return status;
  if (byte == '>') return kOk;
  if (byte == '[') return HandleMarkedSection();
  // A comment declaration: "<!--".
  if (byte != '-') return kMarkupSyntax;
  if (const Status status = ReadMarkupByte(byte); status != kOk) return status;
  if (byte != '-') return kMarkupSyntax;
  for (const std::uint8_t put : {'<', '!', '-', '-'})
    if (const Status status = PutMarkupChar(put); status != kOk) return status;
  return CopyComment();
}

Status CopyProcessingInstruction() {
  for (const std::uint8_t put : {'<', '?'})
    if (const Status status = PutMarkupChar(put); status != kOk) return status;
  std::uint8_t byte;
  for (int count = 0; count < kMaxProcessingInstruction; ++count) {
    if (const Status status = CopyByte(byte); status != kOk) return status;
    if (byte == '>') return kOk;
  }
  return kMarkupSyntax;
}

}  // namespace sg2prs

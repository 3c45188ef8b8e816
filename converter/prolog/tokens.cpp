// Names, name tokens, numbers and the groups made of them.
#include "converter/io/char_classes.h"
#include "converter/prolog/entity_stack.h"
#include "converter/prolog/tokenizer.h"

namespace sg2prs {

PrologStatus ReadToken(TokenKind kind) {
  PrologContext& p = *Prolog;
  p.Token[0] = '\0';
  p.LastKind = kNothingRead;
  // The first byte must be a name start for names, a name character for name tokens, or a digit
  // for numbers; later bytes must be digits for numbers and name characters otherwise.
  const std::uint16_t digit = kDigit;
  const std::uint16_t first = kind == kNameToken ? kNameStartMask : kind == kNameTokenChars ? kNameCharMask : digit;
  const std::uint16_t rest = kind == kNumberToken ? digit : kNameCharMask;
  std::uint8_t ch;
  if (const PrologStatus status = GetEntityChar(ch); status != kPrologOk) return status;
  // When there is no token, the byte is put back, so kAbsent leaves the input as it was.
  if (!(CharClass(ch) & first)) {
    const PrologStatus status = UngetEntityChar();
    return status != kPrologOk ? status : kAbsent;
  }
  std::size_t length = 0;
  p.Token[length++] = static_cast<char>(ch);
  for (;;) {
    const PrologStatus status = GetEntityChar(ch);
    // The end of the document ends the token and is not an error.
    if (status == kEndOfDocument) break;
    if (status != kPrologOk) return status;
    if (!(CharClass(ch) & rest)) {
      // A byte above 127 outside the class fails the conversion instead of ending the token.
      if (ch > 127) return kPrologFailed;
      if (const PrologStatus back = UngetEntityChar(); back != kPrologOk) return back;
      break;
    }
    // A token that does not fit is a markup error, never cut.
    if (length == kTokenLimit) return kPrologFailed;
    p.Token[length++] = static_cast<char>(ch);
  }
  p.Token[length] = '\0';
  // LastKind marks a token only on success; every earlier return leaves kNothingRead.
  p.LastKind = kNameRead;
  return kPrologOk;
}

// Reads tokens joined by and, or or seq connectors. A token missing after a connector returns that
// read's status. After the last token, the delimiter that follows is put back and must be the
// group close.
PrologStatus ReadGroup(TokenKind kind) {
  if (const PrologStatus status = SkipOptionalSeparators(); status != kPrologOk) return status;
  for (;;) {
    if (const PrologStatus status = ReadToken(kind); status != kPrologOk) return status;
    if (const PrologStatus status = SkipOptionalSeparators(); status != kPrologOk) return status;
    if (const PrologStatus status = RecognizeDelimiter(); status != kPrologOk) return status;
    const std::uint8_t code = Prolog->LastCode;
    if (code != kAnd && code != kOr && code != kSeq) {
      // The delimiter is put back so that ExpectDelimiter reads it again and checks it against
      // kGrpc.
      if (const PrologStatus status = UnreadToken(); status != kPrologOk) return status;
      return ExpectDelimiter(kGrpc);
    }
    if (const PrologStatus status = SkipOptionalSeparators(); status != kPrologOk) return status;
  }
}

PrologStatus ReadOccurrenceIndicator(std::uint8_t& occurrence) {
  occurrence = 0;
  const PrologStatus status = RecognizeDelimiter();
  // No delimiter at all means no indicator, which is success with 0.
  if (status == kAbsent) return kPrologOk;
  if (status != kPrologOk) return status;
  switch (Prolog->LastCode) {
    case kOpt: occurrence = 1; return kPrologOk;
    case kPlus: occurrence = 2; return kPrologOk;
    case kRep: occurrence = 3; return kPrologOk;
    // Any other delimiter is put back for the caller, and the status of putting it back is
    // returned.
    default: return UnreadToken();
  }
}

}  // namespace sg2prs

/*
 * Reads a quoted literal character by character from the entity stack into Prolog->Literal, up to
 * a closing quote that is recognized as a delimiter, and can replace character and parameter
 * entity references along the way. ParseLiteral reads without replacing references.
 * ParseParameterLiteral replaces them and gives the entity a heap copy. ParseExternalIdentifier
 * reads the PUBLIC or SYSTEM keyword and its literals.
 */
#include "converter/prolog/literals.h"

#include <cstring>

#include "converter/prolog/entity_stack.h"
#include "converter/prolog/tokenizer.h"

namespace sg2prs {

namespace {

// The opening delimiter of a literal; 1 when neither quote comes.
PrologStatus OpenLiteral(std::uint32_t& quote) {
  // LIT is tried first, and LITA only when LIT is absent; any other failure goes straight back.
  PrologStatus status = ExpectDelimiter(kLit);
  if (status == kPrologOk) {
    quote = kLit;
    return kPrologOk;
  }
  if (status != kAbsent) return status;
  status = ExpectDelimiter(kLita);
  if (status == kPrologOk) quote = kLita;
  return status;
}

// Lets the loop spot a possible end by peeking, before the closing delimiter is recognized.
std::uint8_t QuoteCharacter(std::uint32_t quote) { return quote == kLit ? '"' : '\''; }

// The closing quote, recognized in the literal mode, which it pops.
PrologStatus CloseLiteral(std::uint32_t quote, bool& closed) {
  // A quote that is not recognized as the closing delimiter leaves closed false, and the loop then
  // reads it as an ordinary character.
  const PrologStatus status = ExpectDelimiter(static_cast<DelimiterCode>(quote));
  closed = status == kPrologOk;
  return status == kAbsent ? kPrologOk : status;
}

// Characters past the literal's limit are read and dropped.
void Append(std::size_t& length, std::uint8_t ch) {
  // Plain characters beyond the limit are dropped silently.
  if (length < kLiteralLimit) Prolog->Literal[length++] = static_cast<char>(ch);
}

PrologStatus CopyLiteral(char*& target) {
  target = CopyText(Prolog->Literal, std::strlen(Prolog->Literal));
  return target ? kPrologOk : kPrologFailed;
}

// The characters of a literal up to its closing quote into Prolog->Literal.
// With `references`, character and parameter entity references are replaced;
// a parameter entity's text goes in whole and is not scanned again.
PrologStatus ReadLiteral(std::uint32_t& quote, bool references, std::size_t& length) {
  PROLOG_TRY(OpenLiteral(quote));
  const std::uint8_t closing = QuoteCharacter(quote);
  length = 0;
  for (;;) {
    std::uint8_t ch;
    // Peeked, so that the character stays in place for the recognizers below.
    PROLOG_TRY(PeekEntityChar(ch));
    if (ch == closing) {
      bool closed;
      PROLOG_TRY(CloseLiteral(quote, closed));
      if (closed) break;
    } else if (references && ch == '&') {
      int character;
      const PrologStatus status = ReadCharReference(character);
      if (status == kPrologOk) {
        // A reference that yields a negative value adds nothing, but its characters are still
        // consumed.
        if (character >= 0) Append(length, static_cast<std::uint8_t>(character));
        continue;
      }
      // With kAbsent, control falls through and the "&" is read as data.
      if (status != kAbsent) return status;
    } else if (references && ch == '%') {
      const PrologStatus status = ExpectDelimiter(kPero);
      if (status == kPrologOk) {
        const PrologEntity* referenced;
        PROLOG_TRY(ReadReferenceTarget(referenced));
        // A reference with no target ends the literal with kAbsent.
        if (!referenced) return kAbsent;
        // An entity without text in memory adds nothing.
        if (referenced->Kind == kMemoryEntity && referenced->Text) {
          // Unlike plain characters, entity text past the limit fails the whole literal.
          if (length + referenced->Length > kLiteralLimit) return kPrologFailed;
          std::memcpy(Prolog->Literal + length, referenced->Text, referenced->Length);
          length += referenced->Length;
        }
        continue;
      }
      if (status != kAbsent) return status;
    }
    PROLOG_TRY(GetEntityChar(ch));
    Append(length, ch);
  }
  Prolog->Literal[length] = '\0';
  return kPrologOk;
}

}  // namespace

PrologStatus ParseLiteral(std::uint32_t& quote) {
  std::size_t length;
  return ReadLiteral(quote, false, length);
}

PrologStatus ParseParameterLiteral(PrologEntity& entity) {
  // The depth at the start of the literal, compared once the literal has closed.
  const std::uint8_t depth = Prolog->Entities->Depth;
  std::uint32_t quote;
  std::size_t length;
  PROLOG_TRY(ReadLiteral(quote, true, length));
  PROLOG_TRY(CopyLiteral(entity.Text));
  entity.Length = static_cast<std::uint16_t>(length);
  // A literal must end in the entity in which it began.
  return Prolog->Entities->Depth == depth ? kPrologOk : kPrologFailed;
}

PrologStatus ParseExternalIdentifier(char*& publicId, char*& systemId) {
  PrologStatus status = ReadToken(kNameToken);
  if (status == kAbsent) return kNoExternalIdentifier;
  if (status != kPrologOk) return status;
  std::uint32_t quote;
  if (SameKeyword(Prolog->Token, "PUBLIC")) {
    if ((status = SkipOptionalSeparators()) != kPrologOk) return status;
    if ((status = ParseLiteral(quote)) != kPrologOk) return status;
    if ((status = CopyLiteral(publicId)) != kPrologOk) return status;
    if ((status = SkipOptionalSeparators()) != kPrologOk) return status;
    // The system literal is optional. The next delimiter is recognized only to check its code, and
    // is then stepped back.
    status = RecognizeDelimiter();
    if (status == kAbsent) return kPrologOk;
    if (status != kPrologOk) return status;
    const std::uint8_t code = Prolog->LastCode;
    if ((status = UnreadToken()) != kPrologOk) return status;
    if (code != kLit && code != kLita) return kPrologOk;
    if ((status = ParseLiteral(quote)) != kPrologOk) return status;
    return CopyLiteral(systemId);
  }
  if (SameKeyword(Prolog->Token, "SYSTEM")) {
    if ((status = SkipOptionalSeparators()) != kPrologOk) return status;
    status = ParseLiteral(quote);
    if (status == kPrologOk) status = CopyLiteral(systemId);
    // A SYSTEM keyword without a literal is accepted, since kAbsent leaves systemId untouched.
    if (status != kPrologOk && status != kAbsent) return status;
    return SkipOptionalSeparators();
  }
  // Any other name is stepped back, so that the caller can read it again.
  if ((status = UnreadToken()) != kPrologOk) return status;
  return kNoExternalIdentifier;
}

}  // namespace sg2prs

#include "converter/prolog/sgml_declaration.h"

#include "converter/io/char_classes.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/prolog/entity_stack.h"
#include "converter/prolog/literals.h"
#include "converter/prolog/tokenizer.h"

namespace sg2prs {

namespace {

// The reference concrete syntax adds "-" and "." to the name characters.
void UseReferenceNaming() {
  Lgc->CharClasses[static_cast<unsigned char>('-')] |= kLowerNameChar | kUpperNameChar;
  Lgc->CharClasses[static_cast<unsigned char>('.')] |= kLowerNameChar | kUpperNameChar;
}

// The parameters of the declaration, up to the MDC that ends it: separators
// and comments, literals, name tokens and numbers, and any other delimiter
// or character, none of which is applied.
PrologStatus SkipDeclarationParameters() {
  PrologContext& p = *Prolog;
  for (;;) {
    PROLOG_TRY(SkipOptionalSeparators());
    std::uint32_t quote;
    PrologStatus status = ParseLiteral(quote);
    if (status == kAbsent) status = ReadToken(kNameTokenChars);
    if (status == kPrologOk) continue;
    if (status != kAbsent) return status;
    status = RecognizeDelimiter();
    if (status == kPrologOk) {
      if (p.LastCode == kMdc) return kPrologOk;  // it popped the declaration's mode
      UndoRecognitionAction(p.LastRow);
      continue;
    }
    if (status != kAbsent) return status;
    std::uint8_t ch;
    PROLOG_TRY(GetEntityChar(ch));
  }
}

}  // namespace

PrologStatus ParseDeclarationHeader() {
  PrologContext& p = *Prolog;
  p.ModeDepth = 1;
  p.Modes[1] = kContentMode;
  p.SeparatorClass = kBlanks;
  if (const PrologStatus status = ReadSeparatorChars(); status != kPrologOk && status != kAbsent) return status;
  PROLOG_TRY(ExpectDelimiter(kMdo));
  const std::uint8_t mdoRow = p.LastRow;
  PrologStatus status = ReadToken(kNameToken);
  if (status == kPrologOk && !SameKeyword(p.Token, "SGML")) {
    PROLOG_TRY(UnreadToken());
    status = kAbsent;
  }
  if (status == kAbsent) {
    PROLOG_TRY(UnreadDelimiter(kMdo));
    UndoRecognitionAction(mdoRow);
    return kAbsent;
  }
  if (status != kPrologOk) return status;
  PROLOG_TRY(SkipOptionalSeparators());
  std::uint32_t quote;
  PROLOG_TRY(ParseLiteral(quote));
  return SkipOptionalSeparators();
}

PrologStatus ParseSgmlDeclaration() {
  const PrologStatus status = ParseDeclarationHeader();
  UseReferenceNaming();
  if (status == kAbsent) return kPrologOk;
  if (status != kPrologOk) return status;
  return SkipDeclarationParameters();
}

}  // namespace sg2prs

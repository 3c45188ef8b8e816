// Separators: blanks, parameter entity references, comments, and in a
// declaration subset comment declarations and processing instructions too.
#include "converter/io/char_classes.h"
#include "converter/prolog/entity_stack.h"
#include "converter/prolog/prolog_parser.h"
#include "converter/prolog/tokenizer.h"

namespace sg2prs {

namespace {

// Blank means CR, LF, space, or any byte whose class word carries kSeparatorChar, so the test
// follows later edits to the class words.
bool IsBlank(std::uint8_t ch) { return ch == 13 || ch == 10 || ch == 32 || (CharClass(ch) & kSeparatorChar); }

// Runs the skippers in turn until none finds anything; 0 when one did.
template <class... Skippers>
PrologStatus SkipRepeatedly(Skippers... skippers) {
  // found stays false until some round finds something, and a round in which every skipper reports
  // kAbsent ends the loop. For "  <!-- c -->  " read as declaration separators, round one skips
  // the blanks and the comment declaration, round two skips the trailing blanks, and round three
  // finds nothing, so 0 is returned.
  bool found = false;
  for (;;) {
    bool any = false;
    // Each skipper must be a function with no arguments, since it is turned into a plain function
    // pointer.
    for (PrologStatus (*skipper)() : {skippers...}) {
      const PrologStatus status = skipper();
      if (status == kPrologOk)
        any = true;
      else if (status != kAbsent)
        return status;
    }
    if (!any) return found ? kPrologOk : kAbsent;
    found = true;
  }
}

}  // namespace

// Reads one run of blanks from the entity stack into Token, which must hold kTokenLimit bytes plus
// the terminator written below.
PrologStatus ReadSeparatorChars() {
  PrologContext& p = *Prolog;
  std::size_t length = 0;
  bool found = false;
  PrologStatus status;
  for (;;) {
    std::uint8_t ch;
    status = GetEntityChar(ch);
    if (status != kPrologOk) break;
    if (!IsBlank(ch)) {
      // The first non-blank is pushed back for the next reader.
      status = UngetEntityChar();
      break;
    }
    found = true;
    // A run is consumed whole; Token keeps what fits.
    if (length < kTokenLimit) p.Token[length++] = static_cast<char>(ch);
  }
  p.Token[length] = '\0';
  // If the document ends after at least one blank, the run is still returned; any other error, or
  // an end with no blank before it, is passed up.
  if (status != kPrologOk && (status != kEndOfDocument || !found)) return status;
  if (!found) return kAbsent;
  p.LastKind = kSeparatorsRead;
  return kPrologOk;
}

// Alternates blank runs and, while NoPeReferences is 0, parameter entity references, until neither
// comes. Only a blank run sets found, so a lone reference gives kAbsent.
PrologStatus SkipTokenSeparators() {
  bool found = false;
  for (;;) {
    PrologStatus status = ReadSeparatorChars();
    if (status == kPrologOk) {
      found = true;
      continue;
    }
    if (status != kAbsent) return status;
    if (Prolog->NoPeReferences == 0) {
      status = ReadParameterEntityReference();
      if (status == kPrologOk) continue;
      if (status != kAbsent) return status;
    }
    return found ? kPrologOk : kAbsent;
  }
}

PrologStatus SkipParameterSeparators() { return SkipRepeatedly(SkipTokenSeparators, SkipCommentText); }

PrologStatus SkipDeclarationSeparators() {
  return SkipRepeatedly(SkipTokenSeparators, SkipProcessingInstruction, SkipCommentDeclaration);
}

PrologStatus SkipSeparators() {
  PrologContext& p = *Prolog;
  PrologStatus status;
  switch (p.SeparatorClass) {
    case kBlanks: status = ReadSeparatorChars(); break;
    case kDeclarationSeparators: status = SkipDeclarationSeparators(); break;
    case kParameterSeparators: status = SkipParameterSeparators(); break;
    case kTokenSeparators: status = SkipTokenSeparators(); break;
    // An unknown SeparatorClass reads nothing and counts as success.
    default: return kPrologOk;
  }
  if (status == kPrologOk) {
    p.LastCode = static_cast<std::uint8_t>(p.SeparatorClass);
    p.LastKind = kSeparatorsRead;
  }
  return status;
}

PrologStatus SkipOptionalSeparators() {
  const PrologStatus status = SkipSeparators();
  return status == kAbsent ? kPrologOk : status;
}

PrologStatus SkipCommentText() {
  if (const PrologStatus status = RecognizeDelimiter(); status != kPrologOk) return status;
  // When the next delimiter is not COM, the token is unread and kAbsent is returned.
  if (Prolog->LastCode != kCom) {
    const PrologStatus status = UnreadToken();
    return status != kPrologOk ? status : kAbsent;
  }
  // The COM pushed the comment mode, whose one delimiter is the closing COM.
  for (;;) {
    std::uint8_t ch;
    if (const PrologStatus status = GetEntityChar(ch); status != kPrologOk) return status;
    if (ch != 13 && ch != 10 && ch != 32 && !(CharClass(ch) & kAnyClassMask)) return kPrologFailed;
    if (ch != '-') continue;
    // A '-' is pushed back so delimiter recognition can test for the closing COM. When that test
    // reports absent, the '-' is read again as text, so the single '-' in "a-b" is skipped.
    if (const PrologStatus status = UngetEntityChar(); status != kPrologOk) return status;
    const PrologStatus status = RecognizeDelimiter();
    if (status == kPrologOk) return kPrologOk;
    if (status != kAbsent) return status;
    if (const PrologStatus again = GetEntityChar(ch); again != kPrologOk) return again;
  }
}

}  // namespace sg2prs

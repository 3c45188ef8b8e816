/*
 * Parses the prolog that follows the SGML declaration by recursive descent over the tokenizer and
 * entity stack of the shared Prolog context. ParseProlog first skips leading comment declarations,
 * processing instructions and separators, then reads the DOCTYPE declaration. The internal subset
 * goes through ParseDeclarationSubset, which hands each markup declaration to the parser its
 * keyword selects. It recurses through ParseMarkedSection for marked sections, and sections that
 * are not INCLUDE are skipped as text. Every step returns a PrologStatus, where kAbsent means the
 * awaited construct is not at the input, and the parse's only product is PrologEnd.
 */
#include "converter/prolog/prolog_parser.h"

#include "converter/prolog/declarations.h"
#include "converter/prolog/entity_stack.h"
#include "converter/prolog/literals.h"
#include "converter/prolog/marked_sections.h"
#include "converter/prolog/tokenizer.h"

namespace sg2prs {

namespace {

// Skips an ignored, CDATA or RCDATA section up to its MSDC. An ignored
// section counts the sections nested in it, as ISO 8879 does; the others end
// at the first MSDC.
PrologStatus SkipSectionText(bool countNesting) {
  // Depth of MSDO/MSDC pairs inside an ignored section, where only an MSDC at depth 0 ends it. For
  // example, in "<![IGNORE[ a <![ b ]]> c ]]>" the inner MSDO makes 1, its MSDC makes 0, and the
  // last MSDC returns.
  int nested = 0;
  for (;;) {
    const PrologStatus status = RecognizeDelimiter();
    if (status == kPrologOk) {
      const std::uint8_t code = Prolog->LastCode;
      if (code == kMsdc && nested == 0) return kPrologOk;  // it popped the section's two modes
      if (countNesting && (code == kMsdo || code == kMsdc)) {
        // Taken whole, leaving the modes as they were.
        UndoRecognitionAction(Prolog->LastRow);
        nested += code == kMsdo ? 1 : -1;
        continue;
      }
      // Any other delimiter is put back, so only its first character is taken as text below and
      // the rest is scanned again.
      PROLOG_TRY(UnreadToken());
    } else if (status != kAbsent) {
      return status;
    }
    std::uint8_t ch;
    PROLOG_TRY(GetEntityChar(ch));
  }
}

}  // namespace

PrologStatus ParseProlog() {
  PrologContext& p = *Prolog;
  for (;;) {
    PrologStatus status;
    // Each skipper returns kAbsent when its construct is not there, so the loop ends only when
    // none of the three matches at the current place.
    if ((status = SkipCommentDeclaration()) == kPrologOk) continue;
    if (status != kAbsent) return status;
    if ((status = SkipProcessingInstruction()) == kPrologOk) continue;
    if (status != kAbsent) return status;
    if ((status = ReadSeparatorChars()) == kPrologOk) continue;
    if (status != kAbsent) return status;
    break;
  }
  // 1 here: the document has no document type declaration.
  PROLOG_TRY(ExpectDelimiter(kMdo));
  PrologStatus status = ReadToken(kNameToken);
  // A name other than DOCTYPE, or no name at all after MDO, fails the prolog.
  if (status == kAbsent || (status == kPrologOk && !SameKeyword(p.Token, "DOCTYPE"))) return kPrologFailed;
  if (status != kPrologOk) return status;
  PROLOG_TRY(SkipOptionalSeparators());
  PROLOG_TRY(ReadToken(kNameToken));  // the document type name, not used
  PROLOG_TRY(SkipOptionalSeparators());

  bool subsetPossible = true;
  // kNoExternalIdentifier is the only non-zero status accepted here. With an identifier, an
  // immediate MDC means no internal subset can follow, and that MDC is put back for the common
  // check at the end.
  status = ParseExternalIdentifier(p.ExternalSubset.PublicId, p.ExternalSubset.SystemId);
  if (status == kPrologOk) {
    PROLOG_TRY(SkipOptionalSeparators());
    status = ExpectDelimiter(kMdc);
    if (status == kPrologOk) {
      PROLOG_TRY(UnreadToken());
      subsetPossible = false;
    } else if (status != kAbsent) {
      return status;
    }
  } else if (status != kNoExternalIdentifier) {
    return status;
  }
  if (subsetPossible) {
    status = ExpectDelimiter(kDso);
    if (status == kPrologOk)
      p.HasInternalSubset = 1;
    else if (status != kAbsent)
      return status;
  }
  // HasInternalSubset is set only by the DSO just read. The subset stops at a delimiter it puts
  // back, which must then be DSC.
  if (p.HasInternalSubset) {
    status = ParseDeclarationSubset(false);
    if (status != kPrologOk && status != kAbsent) return status;
    PROLOG_TRY(ExpectDelimiter(kDsc));
  }
  PROLOG_TRY(SkipOptionalSeparators());
  PROLOG_TRY(ExpectDelimiter(kMdc));

  // The position just after the closing MDC. A position beyond 32 bits fails instead of being
  // truncated into PrologEnd.
  const std::int64_t end = DocumentPosition();
  if (end > static_cast<std::int64_t>(UINT32_MAX)) return kPrologFailed;
  p.PrologEnd = static_cast<std::uint32_t>(end);
  return kPrologOk;
}

PrologStatus ParseDeclarationSubset(bool nested) {
  PrologContext& p = *Prolog;
  // The separator class is set for the whole subset, and nested calls for INCLUDE sections set the
  // same value.
  p.SeparatorClass = kDeclarationSeparators;
  for (;;) {
    PrologStatus status = SkipSeparators();
    // End of document ends a subset cleanly only at the top level. Inside an INCLUDE section it is
    // passed up unchanged.
    if (status == kEndOfDocument) return nested ? kEndOfDocument : kPrologOk;
    if (status != kPrologOk && status != kAbsent) return status;
    status = RecognizeDelimiter();
    // No delimiter where one is due fails inside a marked section or a DOCTYPE subset; otherwise
    // the subset just ends.
    if (status == kAbsent) return nested || p.HasInternalSubset ? kPrologFailed : kPrologOk;
    if (status != kPrologOk) return status;
    if (p.LastCode == kMdo) {
      PROLOG_TRY(ReadToken(kNameToken));
      const DeclarationParser parse = FindDeclarationParser(p.Token);
      if (!parse) return kPrologFailed;  // LINKTYPE, LINK, USELINK and unknown keywords
      PROLOG_TRY(parse());
      PROLOG_TRY(SkipOptionalSeparators());
      PROLOG_TRY(ExpectDelimiter(kMdc));
    } else if (p.LastCode == kMsdo) {
      PROLOG_TRY(ParseMarkedSection());
    } else {
      // The subset's end: DSC, or MSDC at the end of an INCLUDE section.
      PROLOG_TRY(UnreadToken());
      return kAbsent;
    }
  }
}

PrologStatus ParseMarkedSection() {
  // An empty keyword list leaves INCLUDE; each keyword found is combined with the kind so far
  // through Stronger.
  SectionStatus kind = SectionStatus::Include;
  PROLOG_TRY(SkipOptionalSeparators());
  PrologStatus status;
  while ((status = ReadToken(kNameToken)) == kPrologOk) {
    SectionStatus named;
    if (!FindSectionKeyword(Prolog->Token, named)) return kPrologFailed;
    kind = Stronger(kind, named);
    PROLOG_TRY(SkipOptionalSeparators());
  }
  if (status != kAbsent) return status;
  PROLOG_TRY(ExpectDelimiter(kDso));
  if (kind != SectionStatus::Include) return SkipSectionText(kind == SectionStatus::Ignore);

  status = ParseDeclarationSubset(true);
  // kAbsent means the body stopped at a delimiter it put back. That delimiter is read again below
  // and must be the section's MSDC.
  if (status != kAbsent) return status == kPrologOk ? kPrologFailed : status;
  PROLOG_TRY(RecognizeDelimiter());
  if (Prolog->LastCode != kMsdc) return kPrologFailed;
  return kPrologOk;
}

PrologStatus SkipCommentDeclaration() {
  PrologContext& p = *Prolog;
  PROLOG_TRY(ExpectDelimiter(kMdo));
  // The MDO's row is kept so that, when no comment follows, the mode it pushed can be undone after
  // MDO is put back.
  const std::uint8_t mdoRow = p.LastRow;
  auto notAComment = [&] {
    PROLOG_TRY(UnreadDelimiter(kMdo));
    UndoRecognitionAction(mdoRow);
    return kAbsent;
  };
  PrologStatus status = RecognizeDelimiter();
  if (status == kAbsent) return notAComment();
  if (status != kPrologOk) return status;
  if (p.LastCode == kMdc) return kPrologOk;  // "<!>"
  const std::uint8_t code = p.LastCode;
  // The delimiter after MDO is put back in both cases. A COM is read again just below; anything
  // else is left in the input, with MDO put back before it.
  PROLOG_TRY(UnreadToken());
  if (code != kCom) return notAComment();
  PROLOG_TRY(RecognizeDelimiter());
  // Each round puts back the COM it just read, skips the comment text, skips separators and reads
  // the next delimiter, stopping at MDC.
  for (;;) {
    if (p.LastCode == kMdc) return kPrologOk;
    PROLOG_TRY(UnreadToken());
    PROLOG_TRY(SkipCommentText());
    PROLOG_TRY(SkipOptionalSeparators());
    PROLOG_TRY(RecognizeDelimiter());
  }
}

PrologStatus SkipProcessingInstruction() {
  PROLOG_TRY(ExpectDelimiter(kPio));
  for (;;) {
    const PrologStatus status = ExpectDelimiter(kPic);
    if (status == kPrologOk) return kPrologOk;
    if (status != kAbsent) return status;
    std::uint8_t ch;
    // Every character that does not start PIC is taken one at a time. End of document or a read
    // failure comes back from GetEntityChar.
    PROLOG_TRY(GetEntityChar(ch));
  }
}

}  // namespace sg2prs

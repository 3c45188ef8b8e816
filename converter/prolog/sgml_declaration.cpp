// The SGML declaration's header and its document sections; the explicit
// concrete syntax is read in sgml_syntax.cpp.
#include "converter/prolog/sgml_declaration.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "converter/io/char_classes.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/prolog/entity_stack.h"
#include "converter/prolog/literals.h"
#include "converter/prolog/sgml_declaration_tables.h"
#include "converter/prolog/sgml_reading.h"
#include "converter/prolog/sgml_sections.h"
#include "converter/prolog/tokenizer.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs {

namespace {

// The reference concrete syntax, and every public one, adds "-" and "." to
// the name characters.
void UseReferenceNaming() {
  AddClassBits('-', kLowerNameChar | kUpperNameChar);
  AddClassBits('.', kLowerNameChar | kUpperNameChar);
}

// The literals of an external identifier, freed when the section is read.
struct ExternalIdentifier {
  char* PublicId = nullptr;
  char* SystemId = nullptr;
  ExternalIdentifier() = default;
  ExternalIdentifier(const ExternalIdentifier&) = delete;
  ExternalIdentifier& operator=(const ExternalIdentifier&) = delete;
  ~ExternalIdentifier() {
    ConversionHeap->Free(PublicId);
    ConversionHeap->Free(SystemId);
  }
  // 0 with an identifier, 6 without one; then the separators after it.
  PrologStatus Parse() {
    PROLOG_TRY(ParseExternalIdentifier(PublicId, SystemId));
    return SkipDeclarationGaps();
  }
};

// One portion of the document character set: `count` characters from
// `start`, described by a base character (they become plain data) or as
// UNUSED or by a minimum literal (their words are cleared when the range
// starts at 128 or above). Only bytes 128 to 255 change, and the range is
// clipped to them rather than walked, since counts run into the billions.
void ApplyPortion(std::uint64_t start, std::uint64_t count, bool hasBase) {
  if (count == 0 || start > 255) return;
  const std::uint64_t last = count - 1 > 255 - start ? 255 : start + count - 1;
  if (hasBase) {
    for (std::uint64_t ch = std::max<std::uint64_t>(start, 128); ch <= last; ++ch)
      WriteClassWord(static_cast<std::uint8_t>(ch), kDataChar);
  } else if (start >= 128) {
    for (std::uint64_t ch = start; ch <= last; ++ch) WriteClassWord(static_cast<std::uint8_t>(ch), 0);
  }
}

// A feature of the FEATURES section: its name, YES or NO, and a number
// after YES when `counted`.
struct Feature {
  const char* Name;
  bool Counted;
};
struct FeatureGroup {
  const char* Name;
  std::array<Feature, 4> Features;  // a null name ends a group of three
};
constexpr std::array<FeatureGroup, 3> kFeatureGroups = {{
    {"MINIMIZE", {{{"DATATAG", false}, {"OMITTAG", false}, {"RANK", false}, {"SHORTTAG", false}}}},
    {"LINK", {{{"SIMPLE", true}, {"IMPLICIT", false}, {"EXPLICIT", true}, {nullptr, false}}}},
    {"OTHER", {{{"CONCUR", true}, {"SUBDOC", true}, {"FORMAL", false}, {nullptr, false}}}},
}};

PrologStatus ParseFeature(const Feature& feature) {
  PROLOG_TRY(ExpectKeyword(feature.Name));
  std::uint32_t answer;
  PROLOG_TRY(ParseYesNo(answer));
  PROLOG_TRY(SkipDeclarationGaps());
  if (!feature.Counted || answer == 0) return kPrologOk;
  std::uint64_t number;
  return ExpectNumber(number);
}

PrologStatus ParseDeclarationBody() {
  PROLOG_TRY(ParseCharset(false));
  PROLOG_TRY(ParseCapacity());
  PROLOG_TRY(ParseScope());
  PROLOG_TRY(ParseSyntax());
  PROLOG_TRY(ParseFeatures());
  PROLOG_TRY(ParseAppinfo());
  return ParseDeclarationEnd();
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
  PROLOG_TRY(SkipDeclarationGaps());
  // Once "<!SGML" has been read the declaration is there: without its
  // literal it is malformed, not absent.
  status = SkipLiteral();
  return status == kAbsent ? kPrologFailed : status;
}

PrologStatus ParseSgmlDeclaration() {
  // The declaration edits the class words in place, so that its own later
  // sections and the prolog read them; a refused one leaves none of them.
  std::array<std::uint16_t, 256> before;
  std::copy(std::begin(Lgc->CharClasses), std::end(Lgc->CharClasses), before.begin());
  PrologStatus status = ParseDeclarationHeader();
  if (status == kAbsent) {
    UseReferenceNaming();
    return kPrologOk;
  }
  if (status == kPrologOk) status = ParseDeclarationBody();
  if (status != kPrologOk) {
    for (int ch = 0; ch < 256; ++ch) WriteClassWord(static_cast<std::uint8_t>(ch), before[ch]);
    UseReferenceNaming();
  }
  return status;
}

PrologStatus ParseCharset(bool ofSyntax) {
  if (!ofSyntax) PROLOG_TRY(ExpectKeyword("CHARSET"));
  PROLOG_TRY(ReadKeyword("BASESET"));
  for (;;) {
    PROLOG_TRY(SkipDeclarationGaps());
    PROLOG_TRY(SkipLiteral());
    PROLOG_TRY(ExpectKeyword("DESCSET"));
    PROLOG_TRY(ParseDescriptionSet(ofSyntax));
    PROLOG_TRY(ReadName());
    if (!SameKeyword(Prolog->Token, "BASESET")) return UnreadToken();
  }
}

PrologStatus ParseDescriptionSet(bool ofSyntax) {
  for (bool first = true;; first = false) {
    std::uint64_t start, count, base;
    const PrologStatus status = ReadNumber(start);
    if (status == kAbsent) return first ? kAbsent : kPrologOk;
    PROLOG_TRY(status);
    PROLOG_TRY(SkipDeclarationGaps());
    PROLOG_TRY(ExpectNumber(count));
    PrologStatus described = ReadNumber(base);
    const bool hasBase = described == kPrologOk;
    if (described == kAbsent) {
      std::uint32_t quote;
      described = ParseLiteral(quote);
      if (described == kAbsent) described = ReadKeyword("UNUSED");
    }
    PROLOG_TRY(described);
    // Applied at once: a comment after the portion is read with its classes.
    if (!ofSyntax) ApplyPortion(start, count, hasBase);
    PROLOG_TRY(SkipDeclarationGaps());
  }
}

PrologStatus ParseCapacity() {
  PROLOG_TRY(ExpectKeyword("CAPACITY"));
  ExternalIdentifier publicSet;
  const PrologStatus status = publicSet.Parse();
  if (status != kNoExternalIdentifier) return status;
  PROLOG_TRY(ReadKeyword("SGMLREF"));
  PROLOG_TRY(RequireSeparator());
  return ParseCapacityList();
}

PrologStatus ParseCapacityList() {
  for (;;) {
    PROLOG_TRY(ReadName());
    if (FindCapacity(Prolog->Token) < 0) return UnreadToken();
    PROLOG_TRY(SkipDeclarationGaps());
    std::uint64_t number;
    PROLOG_TRY(ExpectNumber(number));
  }
}

PrologStatus ParseScope() {
  PROLOG_TRY(ExpectKeyword("SCOPE"));
  PROLOG_TRY(ReadName());
  if (!SameKeyword(Prolog->Token, "DOCUMENT") && !SameKeyword(Prolog->Token, "INSTANCE")) return kPrologFailed;
  return SkipDeclarationGaps();
}

PrologStatus ParseSyntax() {
  PROLOG_TRY(ExpectKeyword("SYNTAX"));
  ExternalIdentifier publicSyntax;
  const PrologStatus status = publicSyntax.Parse();
  if (status == kPrologOk) {
    if (!publicSyntax.PublicId) return kPrologFailed;
    UseReferenceNaming();
    PROLOG_TRY(ReadName());
    if (SameKeyword(Prolog->Token, "SWITCHES")) return ParseSwitches();
    if (SameKeyword(Prolog->Token, "FEATURES")) return UnreadToken();
    return kPrologFailed;
  }
  if (status != kNoExternalIdentifier) return status;
  PROLOG_TRY(ParseShunchar());
  PROLOG_TRY(ParseCharset(true));
  PROLOG_TRY(ParseFunction());
  PROLOG_TRY(ParseNaming());
  PROLOG_TRY(ParseDelim());
  PROLOG_TRY(ParseNames());
  return ParseQuantity();
}

PrologStatus ParseFeatures() {
  PROLOG_TRY(ExpectKeyword("FEATURES"));
  for (const FeatureGroup& group : kFeatureGroups) {
    PROLOG_TRY(ExpectKeyword(group.Name));
    for (const Feature& feature : group.Features)
      if (feature.Name) PROLOG_TRY(ParseFeature(feature));
  }
  return kPrologOk;
}

PrologStatus ParseAppinfo() {
  PROLOG_TRY(ExpectKeyword("APPINFO"));
  if (const PrologStatus status = SkipLiteral(); status != kAbsent) return status;
  PROLOG_TRY(ReadName());
  if (SameKeyword(Prolog->Token, "NONE")) return SkipDeclarationGaps();
  PROLOG_TRY(UnreadToken());
  return kPrologFailed;
}

PrologStatus ParseDeclarationEnd() {
  PROLOG_TRY(SkipDeclarationGaps());
  PROLOG_TRY(RecognizeDelimiter());
  // The MDC popped the declaration's mode: the prolog goes on in content.
  return Prolog->LastCode == kMdc ? kPrologOk : kPrologFailed;
}

}  // namespace sg2prs

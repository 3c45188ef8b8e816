/*
 * Parses SGML prolog markup declarations (ELEMENT, ENTITY, ATTLIST, SHORTREF, USEMAP, NOTATION) by
 * pulling tokens and delimiters through the tokenizer and the shared Prolog context.
 * FindDeclarationParser picks a parser by keyword. Most parsers only check the syntax and keep
 * nothing. Only a parameter entity's definition is stored, in Prolog->Parameters. Every parser
 * returns kPrologOk, kPrologFailed or a lower layer's status unchanged. A kAbsent from a read
 * means the item is not there, and each parser either treats that as an optional part or turns it
 * into kPrologFailed.
 */
#include "converter/prolog/declarations.h"

#include <cstring>

#include "converter/prolog/entity_stack.h"
#include "converter/prolog/literals.h"
#include "converter/prolog/symbol_table.h"
#include "converter/prolog/tokenizer.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs {

namespace {

// The text of the last token read; the next read overwrites it, so callers that need it later copy
// it first.
const char* Token() { return Prolog->Token; }

// A name that must be one of `keywords`; 2 for any other name or none.
PrologStatus ReadKeyword(std::initializer_list<const char*> keywords) {
  // The keyword is required, so an absent name is a failure here, while any other error status of
  // the read is passed up as it stands.
  const PrologStatus status = ReadToken(kNameToken);
  if (status == kAbsent) return kPrologFailed;
  if (status != kPrologOk) return status;
  for (const char* keyword : keywords)
    if (SameKeyword(Token(), keyword)) return kPrologOk;
  return kPrologFailed;
}

// A name, or a name group when no name comes.
PrologStatus ReadNameOrGroup() {
  // Only kAbsent falls through to the group; a failed name read is returned, and a group must open
  // with GRPO.
  const PrologStatus status = ReadToken(kNameToken);
  if (status != kAbsent) return status;
  PROLOG_TRY(ExpectDelimiter(kGrpo));
  return ReadGroup(kNameToken);
}

// GeneralOnly keywords are refused for parameter entities: ParseEntity skips them, so "% x CDATA
// '...'" finds nothing and fails.
struct TextKeyword {
  const char* Name;
  EntityTextKind Kind;
  bool GeneralOnly;
};
constexpr TextKeyword kTextKeywords[] = {
    {"CDATA", kCdataText, true},           {"SDATA", kSdataText, true},    {"PI", kPiText, false},
    {"STARTTAG", kStartTagText, false},    {"ENDTAG", kEndTagText, false}, {"MS", kMarkedSectionText, false},
    {"MD", kMarkupDeclarationText, false},
};

// The delimiters that an entity of each text kind stands for.
struct Enclosure {
  const char* Open;
  const char* Close;
};
// Indexed by the entity's TextKind value, so it needs an entry for every value the enumeration can
// take, eight here.
constexpr Enclosure kEnclosures[] = {
    {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"<", ">"}, {"</", ">"}, {"<![", "]]>"}, {"<!", ">"},
};

// Wraps the literal in the delimiters for its kind. For "<![" and "]]>" around 5 bytes: open 3,
// close 3, length 11, 12 bytes allocated for the NUL. On a refused allocation the entity keeps its
// unwrapped text for the caller to release.
PrologStatus EncloseText(PrologEntity& entity) {
  const Enclosure& enclosure = kEnclosures[entity.TextKind];
  const std::size_t open = std::strlen(enclosure.Open), close = std::strlen(enclosure.Close);
  if (open + close == 0) return kPrologOk;
  const std::size_t length = open + entity.Length + close;
  char* text = static_cast<char*>(ConversionHeap->Allocate(length + 1));
  if (!text) return kPrologFailed;
  std::memcpy(text, enclosure.Open, open);
  std::memcpy(text + open, entity.Text, entity.Length);
  // close + 1 copies the Close string's NUL as well, terminating the new text.
  std::memcpy(text + open + entity.Length, enclosure.Close, close + 1);
  // The old text is freed only after it has been copied into the new block.
  ConversionHeap->Free(entity.Text);
  entity.Text = text;
  entity.Length = static_cast<std::uint16_t>(length);
  return kPrologOk;
}

struct DataKind {
  const char* Name;
  std::uint32_t Kind;
};
// The entity Kind that each data keyword sets; SUBDOC is handled apart because it names no
// notation.
constexpr DataKind kDataKinds[] = {{"CDATA", 2}, {"NDATA", 9}, {"SDATA", 11}};
constexpr std::uint32_t kSubdocKind = 13;

// Parses one entity declaration into `entity`; the caller keeps or drops it.
PrologStatus ParseEntity(PrologEntity& entity, bool& parameter, char (&name)[kTokenSize]) {
  PrologContext& p = *Prolog;
  PROLOG_TRY(SkipOptionalSeparators());
  // Turned off only around the PERO check, so a '%' here is matched as the delimiter.
  p.NoPeReferences = 1;
  PrologStatus status = ExpectDelimiter(kPero);
  p.NoPeReferences = 0;
  // Set whatever follows fails, so the caller knows which kind of entity it was releasing.
  parameter = status == kPrologOk;
  if (parameter) {
    PROLOG_TRY(SkipOptionalSeparators());
    PROLOG_TRY(ReadToken(kNameToken));
    // Only a parameter entity's name is kept; a general entity's name or #DEFAULT is read and
    // dropped.
    std::strcpy(name, Token());
  } else {
    if (status != kAbsent) return status;
    status = ExpectDelimiter(kRni);
    if (status == kPrologOk) {
      PROLOG_TRY(ReadKeyword({"DEFAULT"}));
    } else {
      if (status != kAbsent) return status;
      PROLOG_TRY(ReadToken(kNameToken));
    }
  }
  PROLOG_TRY(SkipOptionalSeparators());

  status = ParseExternalIdentifier(entity.PublicId, entity.SystemId);
  if (status == kPrologOk) {
    PROLOG_TRY(SkipOptionalSeparators());
    entity.Kind = kExternalEntity;
    // A parameter entity's external identifier ends the declaration. A general one may add a data
    // kind, and kAbsent there means it has none.
    if (parameter) return kPrologOk;
    status = ParseEntityDataKind(entity);
    return status == kAbsent ? kPrologOk : status;
  }
  if (status != kNoExternalIdentifier) return status;

  // With no keyword the TextKind stays at the value the caller's zero-initialized entity gave it.
  status = ReadToken(kNameToken);
  if (status == kPrologOk) {
    const TextKeyword* found = nullptr;
    for (const TextKeyword& keyword : kTextKeywords)
      if (SameKeyword(Token(), keyword.Name) && !(keyword.GeneralOnly && parameter)) found = &keyword;
    if (!found) return kPrologFailed;
    entity.TextKind = found->Kind;
    PROLOG_TRY(SkipOptionalSeparators());
  } else if (status != kAbsent) {
    return status;
  }
  PROLOG_TRY(ParseParameterLiteral(entity));
  return EncloseText(entity);
}

struct DeclarationKeyword {
  const char* Name;
  DeclarationParser Parser;
};
constexpr DeclarationKeyword kDeclarationKeywords[] = {
    {"ELEMENT", ParseElementDeclaration},       {"ENTITY", ParseEntityDeclaration},
    {"ATTLIST", ParseAttributeListDeclaration}, {"SHORTREF", ParseShortRefDeclaration},
    {"USEMAP", ParseUseMapDeclaration},         {"NOTATION", ParseNotationDeclaration},
};

}  // namespace

// nullptr for an unknown keyword; the match goes through SameKeyword, like every keyword of the
// prolog but the one in ParseAttributeListDeclaration.
DeclarationParser FindDeclarationParser(const char* keyword) {
  for (const DeclarationKeyword& entry : kDeclarationKeywords)
    if (SameKeyword(keyword, entry.Name)) return entry.Parser;
  return nullptr;
}

// Element name or group, omission indicators, declared content or a model group, then exceptions;
// nothing is recorded.
PrologStatus ParseElementDeclaration() {
  PROLOG_TRY(SkipOptionalSeparators());
  PROLOG_TRY(ReadNameOrGroup());
  PROLOG_TRY(SkipOptionalSeparators());
  // Omitted-tag minimization, two of "-", "O" or "o"; a declaration without
  // it is accepted too.
  for (int i = 0; i < 2; ++i) {
    // A missing "-" costs one character, which is put back unless it is an "O", so an absent
    // indicator consumes nothing.
    const PrologStatus status = ExpectDelimiter(kMinus);
    if (status == kAbsent) {
      std::uint8_t ch;
      PROLOG_TRY(GetEntityChar(ch));
      if (ch != 'O' && ch != 'o') PROLOG_TRY(UngetEntityChar());
    } else if (status != kPrologOk) {
      return status;
    }
    PROLOG_TRY(SkipOptionalSeparators());
  }
  const PrologStatus status = ExpectDelimiter(kGrpo);
  if (status == kAbsent) {
    PROLOG_TRY(ReadKeyword({"ANY", "CDATA", "RCDATA", "EMPTY"}));
    return ParseExceptions();
  }
  if (status != kPrologOk) return status;
  std::uint8_t occurrence;
  PROLOG_TRY(ParseModelGroup(occurrence));
  PROLOG_TRY(ReadOccurrenceIndicator(occurrence));
  return ParseExceptions();
}

// Called with GRPO already read. It loops over content tokens until GRPC and accepts any mix of
// connectors in one group; running out of delimiters fails.
PrologStatus ParseModelGroup(std::uint8_t& occurrence) {
  for (;;) {
    PROLOG_TRY(SkipOptionalSeparators());
    PROLOG_TRY(ParseContentToken(occurrence));
    PROLOG_TRY(SkipOptionalSeparators());
    const PrologStatus status = RecognizeDelimiter();
    if (status == kAbsent) return kPrologFailed;
    if (status != kPrologOk) return status;
    const std::uint8_t code = Prolog->LastCode;
    if (code == kGrpc) return kPrologOk;
    if (code != kAnd && code != kOr && code != kSeq) return kPrologFailed;
  }
}

// Nested groups recurse through ParseModelGroup; #PCDATA takes no occurrence indicator.
PrologStatus ParseContentToken(std::uint8_t& occurrence) {
  PrologStatus status = ExpectDelimiter(kGrpo);
  if (status == kPrologOk) {
    PROLOG_TRY(ParseModelGroup(occurrence));
    return ReadOccurrenceIndicator(occurrence);
  }
  if (status != kAbsent) return status;
  status = ExpectDelimiter(kRni);
  if (status == kPrologOk) return ReadKeyword({"PCDATA"});
  if (status != kAbsent) return status;
  PROLOG_TRY(ReadToken(kNameToken));
  return ReadOccurrenceIndicator(occurrence);
}

// Exceptions are optional: no separator, or a delimiter other than "-" or "+", ends them, the
// latter handed back through UnreadToken.
PrologStatus ParseExceptions() {
  PrologStatus status = SkipSeparators();
  if (status == kAbsent) return kPrologOk;
  if (status != kPrologOk) return status;
  status = RecognizeDelimiter();
  if (status == kAbsent) return kPrologOk;
  if (status != kPrologOk) return status;
  // Exclusions come before inclusions.
  if (Prolog->LastCode == kEngo) {
    PROLOG_TRY(ReadGroup(kNameToken));
    // After exclusions an inclusion group may still follow; its absence is no error.
    status = SkipSeparators();
    if (status == kAbsent) return kPrologOk;
    if (status != kPrologOk) return status;
    status = ExpectDelimiter(kIngo);
    if (status == kAbsent) return kPrologOk;
    if (status != kPrologOk) return status;
    return ReadGroup(kNameToken);
  }
  if (Prolog->LastCode == kIngo) return ReadGroup(kNameToken);
  return UnreadToken();
}

// Only a parameter entity is kept. A general entity's record is parsed and released, as is any
// record when parsing fails.
PrologStatus ParseEntityDeclaration() {
  PrologEntity entity{};
  bool parameter = false;
  char name[kTokenSize];
  PrologStatus status = ParseEntity(entity, parameter, name);
  if (status == kPrologOk && parameter) {
    // Declared only now that its declaration is whole: a reference to the
    // name inside its own declaration finds nothing. The first definition
    // binds.
    SymbolNode* node;
    status = SymbolTableFind(Prolog->Parameters, name, &node, kDefine);
    if (status == kPrologOk) {
      *node->Entity = entity;
      return kPrologOk;
    }
    // A redefinition is accepted, and its record is released below.
    if (status == kAlreadyDefined) status = kPrologOk;
  }
  ReleaseEntity(entity);
  return status;
}

// SUBDOC stands alone; CDATA, NDATA and SDATA name a notation and may carry a data attribute list
// in "[ ]".
PrologStatus ParseEntityDataKind(PrologEntity& entity) {
  PROLOG_TRY(ReadToken(kNameToken));
  if (SameKeyword(Token(), "SUBDOC")) {
    entity.Kind = kSubdocKind;
    return kPrologOk;
  }
  const DataKind* kind = nullptr;
  for (const DataKind& entry : kDataKinds)
    if (SameKeyword(Token(), entry.Name)) kind = &entry;
  if (!kind) return kPrologFailed;
  entity.Kind = kind->Kind;
  PROLOG_TRY(SkipOptionalSeparators());
  PROLOG_TRY(ReadToken(kNameToken));
  // A null copy means the allocation was refused.
  if (!(entity.Notation = CopyText(Token(), std::strlen(Token())))) return kPrologFailed;
  PROLOG_TRY(SkipOptionalSeparators());

  PrologStatus status = ExpectDelimiter(kDso);
  // Without "[" the declaration must close here, and the MDC is handed back for the caller.
  if (status == kAbsent) {
    PROLOG_TRY(ExpectDelimiter(kMdc));
    return UnreadToken();
  }
  if (status != kPrologOk) return status;
  // The "[" opens a data attribute list, read in its own mode.
  Prolog->Modes[Prolog->ModeDepth] = kDataAttributeMode;
  UpdateSeparatorClass();
  auto blanks = [] {
    const PrologStatus read = ReadSeparatorChars();
    return read == kAbsent ? kPrologOk : read;
  };
  PROLOG_TRY(blanks());
  while ((status = ReadToken(kNameToken)) == kPrologOk) {
    char name[kTokenSize];
    // Copied because ParseDataAttribute reads further tokens, which overwrite Token().
    std::strcpy(name, Token());
    PROLOG_TRY(ParseDataAttribute(entity, name));
    PROLOG_TRY(blanks());
  }
  if (status != kAbsent) return status;
  return ExpectDelimiter(kDsc);
}

// Appends one data attribute. "width=5" gives name "width", value "5", quote kLit; a lone
// "compact" gives name "UNKNOWN", value "compact".
PrologStatus ParseDataAttribute(PrologEntity& entity, const char* name) {
  auto blanks = [] {
    const PrologStatus read = ReadSeparatorChars();
    return read == kAbsent ? kPrologOk : read;
  };
  PROLOG_TRY(blanks());
  const char* attributeName = name;
  const char* value = name;
  std::uint32_t quote = kLit;
  PrologStatus status = ExpectDelimiter(kVi);
  if (status == kPrologOk) {
    PROLOG_TRY(blanks());
    status = ParseLiteral(quote);
    if (status == kPrologOk) {
      value = Prolog->Literal;
    } else {
      if (status != kAbsent) return status;
      PROLOG_TRY(ReadToken(kNameTokenChars));
      value = Token();
    }
  } else if (status == kAbsent) {
    attributeName = "UNKNOWN";  // a value alone
  } else {
    return status;
  }
  auto* attribute = ConversionHeap->New<DataAttribute>();
  if (!attribute) return kPrologFailed;
  attribute->Name = CopyText(attributeName, std::strlen(attributeName));
  attribute->Value = CopyText(value, std::strlen(value));
  attribute->Quote = quote;
  DataAttribute** last = &entity.Attributes;
  while (*last) last = &(*last)->Next;
  *last = attribute;  // linked first, so that the record frees it whatever follows
  ++entity.AttributeCount;
  // A refused copy still leaves the attribute linked and counted, and the failure is reported
  // here.
  return attribute->Name && attribute->Value ? kPrologOk : kPrologFailed;
}

// An optional #NOTATION, an element name or group, then one or more definitions of name, declared
// value and default value.
PrologStatus ParseAttributeListDeclaration() {
  PROLOG_TRY(SkipOptionalSeparators());
  PrologStatus status = ExpectDelimiter(kRni);
  if (status == kPrologOk) {
    // The one keyword of the prolog compared with case.
    status = ReadToken(kNameToken);
    if (status == kAbsent || (status == kPrologOk && std::strcmp(Token(), "NOTATION") != 0)) return kPrologFailed;
    if (status != kPrologOk) return status;
    PROLOG_TRY(SkipOptionalSeparators());
  } else if (status != kAbsent) {
    return status;
  }
  PROLOG_TRY(ReadNameOrGroup());
  PROLOG_TRY(SkipOptionalSeparators());
  PROLOG_TRY(ReadToken(kNameToken));
  for (;;) {
    PROLOG_TRY(SkipOptionalSeparators());
    // The declared value: a name token group, or a keyword, NOTATION with its
    // group of notation names.
    status = ExpectDelimiter(kGrpo);
    if (status == kPrologOk) {
      PROLOG_TRY(ReadGroup(kNameTokenChars));
    } else {
      if (status != kAbsent) return status;
      PROLOG_TRY(ReadToken(kNameToken));
      if (SameKeyword(Token(), "NOTATION")) {
        PROLOG_TRY(SkipOptionalSeparators());
        PROLOG_TRY(ExpectDelimiter(kGrpo));
        PROLOG_TRY(ReadGroup(kNameToken));
      }
    }
    PROLOG_TRY(SkipOptionalSeparators());
    // The default value.
    bool needsValue = true;
    status = ExpectDelimiter(kRni);
    if (status == kPrologOk) {
      PROLOG_TRY(ReadToken(kNameToken));
      needsValue = SameKeyword(Token(), "FIXED");
      if (needsValue) PROLOG_TRY(SkipOptionalSeparators());
    } else if (status != kAbsent) {
      return status;
    }
    if (needsValue) {
      std::uint32_t quote;
      status = ParseLiteral(quote);
      if (status == kAbsent) status = ReadToken(kNameTokenChars);
      if (status != kPrologOk) return status;
    }
    status = SkipSeparators();
    if (status == kAbsent) return kPrologOk;
    if (status != kPrologOk) return status;
    // A token that is not a name after the separators ends the list with success.
    if (ReadToken(kNameToken) != kPrologOk) return kPrologOk;
  }
}

// A map name, then pairs of a quoted string and an entity name. It succeeds only after at least
// one pair, when the next character is '>', which is put back.
PrologStatus ParseShortRefDeclaration() {
  PROLOG_TRY(SkipOptionalSeparators());
  PROLOG_TRY(ReadToken(kNameToken));
  PROLOG_TRY(SkipOptionalSeparators());
  int pairs = 0;
  for (;;) {
    std::uint8_t ch;
    PROLOG_TRY(GetEntityChar(ch));
    if (ch != '"' && ch != '\'') {
      PROLOG_TRY(UngetEntityChar());
      return pairs > 0 && ch == '>' ? kPrologOk : kPrologFailed;
    }
    // A short reference string, read as it stands.
    for (std::uint8_t quote = ch;;) {
      // An unclosed string reads on until GetEntityChar returns an error.
      PROLOG_TRY(GetEntityChar(ch));
      if (ch == quote) break;
    }
    PROLOG_TRY(SkipOptionalSeparators());
    PROLOG_TRY(ReadToken(kNameToken));
    PROLOG_TRY(SkipOptionalSeparators());
    ++pairs;
  }
}

// A map name or #EMPTY, optionally followed by an associated element name or group.
PrologStatus ParseUseMapDeclaration() {
  PROLOG_TRY(SkipOptionalSeparators());
  PrologStatus status = ExpectDelimiter(kRni);
  if (status == kPrologOk) {
    PROLOG_TRY(ReadKeyword({"EMPTY"}));
  } else {
    if (status != kAbsent) return status;
    PROLOG_TRY(ReadToken(kNameToken));
  }
  status = SkipSeparators();
  if (status == kAbsent) return kPrologOk;
  if (status != kPrologOk) return status;
  status = RecognizeDelimiter();
  // A bare name here is the associated element.
  if (status == kAbsent) return ReadToken(kNameToken);
  if (status != kPrologOk) return status;
  if (Prolog->LastCode == kGrpo) return ReadGroup(kNameToken);
  if (Prolog->LastCode == kMdc) return UnreadToken();
  return kPrologFailed;
}

// A name and a required external identifier, then the MDC, which is handed back; nothing is kept.
PrologStatus ParseNotationDeclaration() {
  PROLOG_TRY(SkipOptionalSeparators());
  PROLOG_TRY(ReadToken(kNameToken));
  PROLOG_TRY(SkipOptionalSeparators());
  PrologEntity identifiers{};
  PrologStatus status = ParseExternalIdentifier(identifiers.PublicId, identifiers.SystemId);
  // Released before the status is checked, so a partly parsed identifier's strings are freed too.
  ReleaseEntity(identifiers);
  if (status != kPrologOk) return status;
  PROLOG_TRY(SkipOptionalSeparators());
  status = ExpectDelimiter(kMdc);
  if (status == kAbsent) return kPrologFailed;
  if (status != kPrologOk) return status;
  return UnreadToken();
}

}  // namespace sg2prs

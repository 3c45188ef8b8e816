// An explicit concrete syntax: shunned characters, its character set,
// functions, naming rules, delimiters, reserved names and quantities. Only
// the naming lists are applied; recognition keeps the built-in delimiters
// and quantities whatever the syntax says.
#include <algorithm>
#include <string>
#include <string_view>

#include "converter/io/char_classes.h"
#include "converter/prolog/literals.h"
#include "converter/prolog/prolog_context.h"
#include "converter/prolog/sgml_declaration_tables.h"
#include "converter/prolog/sgml_reading.h"
#include "converter/prolog/sgml_sections.h"
#include "converter/prolog/tokenizer.h"

namespace sg2prs {

namespace {

// A linear scan with letters folded to upper case that returns the first matching index, so
// FindCapacity("entcap") gives 1.
template <class Names>
int FindIn(const Names& names, const char* name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (CompareKeywords(names[i], name) == 0) return static_cast<int>(i);
  return -1;
}

bool Shares(const std::string& a, const std::string& b) {
  return std::any_of(a.begin(), a.end(), [&](char ch) { return b.find(ch) != std::string::npos; });
}

// A naming list's literal, with its references replaced, into `list`; each of
// its characters, which must be naming characters that are no letter, digit
// or separator, gets `bit`. A repeated character sets the bit once more.
PrologStatus ParseNamingList(std::string& list, std::uint16_t bit) {
  // The literal's text is copied out before its entity is released, and the entity is released on
  // failure as well.
  PrologEntity scratch{};
  const PrologStatus status = ParseParameterLiteral(scratch);
  if (status == kPrologOk) list.assign(scratch.Text, scratch.Length);
  ReleaseEntity(scratch);
  PROLOG_TRY(status);
  // Every character is checked before any bit is set, so a list containing a letter edits nothing.
  for (const char ch : list)
    if (kNamingCharacters.find(ch) == std::string_view::npos) return kPrologFailed;
  // The naming characters are never CR, LF or space; a start table may still
  // have given one of them a letter, digit or separator bit.
  for (const char ch : list) {
    const auto byte = static_cast<std::uint8_t>(ch);
    // A failure here can leave bits on earlier characters; ParseSgmlDeclaration restores the saved
    // class words when the declaration is refused.
    if (CharClass(byte) & (kLetterOrDigitMask | kSeparatorChar)) return kPrologFailed;
    AddClassBits(byte, bit);
  }
  return kPrologOk;
}

// Reads `keyword` and then its naming list.
PrologStatus ParseNamedList(const char* keyword, std::string& list, std::uint16_t bit) {
  PROLOG_TRY(ExpectKeyword(keyword));
  PROLOG_TRY(ParseNamingList(list, bit));
  return SkipDeclarationGaps();
}

}  // namespace

int FindCapacity(const char* name) { return FindIn(kCapacityNames, name); }
int FindQuantity(const char* name) { return FindIn(kQuantityNames, name); }

// A binary search that holds only because kReservedNames is sorted under CompareKeywords, as the
// static_assert checks; "doctype" finds "DOCTYPE" at index 18.
int FindReservedName(const char* name) {
  const auto found = std::lower_bound(kReservedNames.begin(), kReservedNames.end(), std::string_view(name),
                                      [](std::string_view a, std::string_view b) { return CompareKeywords(a, b) < 0; });
  if (found == kReservedNames.end() || CompareKeywords(*found, name) != 0) return -1;
  return static_cast<int>(found - kReservedNames.begin());
}

// 0 also means "not found", so every table entry needs a nonzero bit.
std::uint16_t FindFunctionClass(const char* name) {
  for (const FunctionClass& function : kFunctionClasses)
    if (CompareKeywords(function.Name, name) == 0) return function.Bit;
  return 0;
}

// The value is NONE, CONTROLS or a number, followed by numbers until one is absent. For "CONTROLS
// 0 127" both numbers are read and the next keyword ends the list; none of the numbers is kept.
PrologStatus ParseShunchar() {
  PROLOG_TRY(ExpectKeyword("SHUNCHAR"));
  std::uint64_t number;
  const PrologStatus first = ReadNumber(number);
  if (first == kAbsent) {
    PROLOG_TRY(ReadName());
    if (SameKeyword(Prolog->Token, "NONE")) return SkipDeclarationGaps();
    if (!SameKeyword(Prolog->Token, "CONTROLS")) return kPrologFailed;
  } else {
    PROLOG_TRY(first);
  }
  PROLOG_TRY(SkipDeclarationGaps());
  for (;;) {
    const PrologStatus status = ReadNumber(number);
    if (status == kAbsent) return kPrologOk;
    PROLOG_TRY(status);
    PROLOG_TRY(SkipDeclarationGaps());
  }
}

PrologStatus ParseFunction() {
  PROLOG_TRY(ExpectKeyword("FUNCTION"));
  std::uint64_t number;
  // The record end, record start and space, whatever they are called.
  for (int i = 0; i < 3; ++i) {
    // The first three functions are each a name and a number, and the names are not checked.
    PROLOG_TRY(ReadName());
    PROLOG_TRY(SkipDeclarationGaps());
    PROLOG_TRY(ExpectNumber(number));
  }
  for (;;) {
    PROLOG_TRY(ReadName());
    // NAMING is put back so that ParseNaming's ExpectKeyword reads it.
    if (SameKeyword(Prolog->Token, "NAMING")) return UnreadToken();
    PROLOG_TRY(SkipDeclarationGaps());
    PROLOG_TRY(ReadName());
    // Each added function is a name, a known function class and a character number of at most 255;
    // none of it is applied.
    if (FindFunctionClass(Prolog->Token) == 0) return kPrologFailed;
    PROLOG_TRY(SkipDeclarationGaps());
    PROLOG_TRY(ReadNumber(number));
    if (number > 255) return kPrologFailed;
    PROLOG_TRY(SkipDeclarationGaps());
  }
}

PrologStatus ParseNaming() {
  PROLOG_TRY(ExpectKeyword("NAMING"));
  std::string lowerStart, upperStart, lowerChars, upperChars;
  PROLOG_TRY(ParseNamedList("LCNMSTRT", lowerStart, kLowerNameStart));
  PROLOG_TRY(ParseNamedList("UCNMSTRT", upperStart, kUpperNameStart));
  // The two start lists must be equal strings, order included, so "-." against ".-" fails.
  if (upperStart != lowerStart) return kPrologFailed;
  PROLOG_TRY(ParseNamedList("LCNMCHAR", lowerChars, kLowerNameChar));
  // A name character may not also be a start character. For example, LCNMSTRT "" with LCNMCHAR
  // "-." passes and gives "-" and "." the lower name bit.
  if (Shares(lowerChars, lowerStart) || Shares(lowerChars, upperStart)) return kPrologFailed;
  PROLOG_TRY(ParseNamedList("UCNMCHAR", upperChars, kUpperNameChar));
  if (upperChars != lowerChars || Shares(upperChars, lowerStart) || Shares(upperChars, upperStart))
    return kPrologFailed;

  // Both NAMECASE answers are read into this one variable and never used; only their syntax is
  // checked.
  std::uint32_t namecase;
  PROLOG_TRY(ReadKeyword("NAMECASE"));
  PROLOG_TRY(RequireSeparator());
  PROLOG_TRY(ReadKeyword("GENERAL"));
  PROLOG_TRY(RequireSeparator());
  PROLOG_TRY(ParseYesNo(namecase));
  PROLOG_TRY(RequireSeparator());
  PROLOG_TRY(ExpectKeyword("ENTITY"));
  PROLOG_TRY(ParseYesNo(namecase));
  return SkipDeclarationGaps();
}

PrologStatus ParseDelim() {
  PROLOG_TRY(ExpectKeyword("DELIM"));
  PROLOG_TRY(ExpectKeyword("GENERAL"));
  PROLOG_TRY(ExpectKeyword("SGMLREF"));
  for (;;) {
    // Each general delimiter is a role from kDelimiterRoles followed by a parameter literal that
    // is skipped; SHORTREF ends the list.
    PROLOG_TRY(ReadName());
    if (SameKeyword(Prolog->Token, "SHORTREF")) break;
    if (FindIn(kDelimiterRoles, Prolog->Token) < 0) return kPrologFailed;
    PROLOG_TRY(SkipDeclarationGaps());
    PROLOG_TRY(SkipParameterLiteral());
  }
  PROLOG_TRY(SkipDeclarationGaps());
  PROLOG_TRY(ReadName());
  if (!SameKeyword(Prolog->Token, "SGMLREF") && !SameKeyword(Prolog->Token, "NONE")) return kPrologFailed;
  PROLOG_TRY(SkipDeclarationGaps());
  // Short reference strings, up to the next name.
  for (;;) {
    // Short reference literals are skipped until no literal comes, which leaves the following name
    // for ParseNames.
    const PrologStatus status = SkipParameterLiteral();
    if (status == kAbsent) return kPrologOk;
    PROLOG_TRY(status);
  }
}

PrologStatus ParseNames() {
  PROLOG_TRY(ExpectKeyword("NAMES"));
  PROLOG_TRY(ExpectKeyword("SGMLREF"));
  for (;;) {
    PROLOG_TRY(ReadName());
    if (SameKeyword(Prolog->Token, "QUANTITY")) return UnreadToken();
    // These are pairs of a reserved name and its replacement, which must not itself be reserved;
    // QUANTITY is put back for ParseQuantity.
    if (FindReservedName(Prolog->Token) < 0) return kPrologFailed;
    PROLOG_TRY(SkipDeclarationGaps());
    PROLOG_TRY(ReadName());
    if (FindReservedName(Prolog->Token) >= 0) return kPrologFailed;
    PROLOG_TRY(SkipDeclarationGaps());
  }
}

PrologStatus ParseQuantity() {
  PROLOG_TRY(ExpectKeyword("QUANTITY"));
  PROLOG_TRY(ExpectKeyword("SGMLREF"));
  for (;;) {
    PROLOG_TRY(ReadName());
    // The first name that is not a quantity is put back, where ParseFeatures expects FEATURES.
    if (FindQuantity(Prolog->Token) < 0) return UnreadToken();
    PROLOG_TRY(SkipDeclarationGaps());
    std::uint64_t number;
    PROLOG_TRY(ExpectNumber(number));
  }
}

// Reads pairs of character numbers without applying them; no pair at all gives kAbsent.
PrologStatus ParseSwitches() {
  PROLOG_TRY(SkipDeclarationGaps());
  for (bool first = true;; first = false) {
    std::uint64_t from, to;
    const PrologStatus status = ReadNumber(from);
    if (status == kAbsent) return first ? kAbsent : kPrologOk;
    PROLOG_TRY(status);
    PROLOG_TRY(SkipDeclarationGaps());
    PROLOG_TRY(ExpectNumber(to));
  }
}

}  // namespace sg2prs

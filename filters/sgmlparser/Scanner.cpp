/*
 * Builds the scanner's automata from the concrete syntax and cuts the head source's unread text
 * into tokens. Build caches classes and folds, then BuildAll drives an NfaBuilder as a stack: each
 * automaton starts from an empty move, and each string is pushed, tagged with its token and
 * alternated in before MakeTable turns the result into a ScanTable. Scan walks a mode's table for
 * the longest delimiter whose context check passes, joins a declaration name to MDO, and otherwise
 * classifies the text by character class. Every result goes into the source through Store, and
 * Scan returns only 0 until Build has succeeded.
 */
#include "Scanner.h"

#include <algorithm>
#include <new>
#include <utility>

#include "NfaBuilder.h"

namespace vx::sgml {
namespace {

// A unit with either bit continues a name or name-token run.
constexpr uint16_t kNameBits = ClassNameStart | ClassNameChar;

// Mode flags.
constexpr uint16_t kReferenceEndMode = 1;
constexpr uint16_t kInstanceCharMode = 2;
constexpr uint16_t kNameTokenAfterDigits = 8;
constexpr uint16_t kInstanceEndMode = 16;

// Token codes index syntax tables by their distance from these firsts: delimiters from AND,
// reserved names from ANY. Codes after USEMAP and before APPINFO are neither reserved names nor
// keywords, and BuildAll skips them.
constexpr int kFirstDelimiter = token::AND;
constexpr int kFirstReservedName = token::ANY;
constexpr int kLastReservedName = token::USEMAP;
constexpr int kFirstKeyword = token::APPINFO;
constexpr int kLastKeyword = token::YES;

// MDO followed by a declaration name is one token; each name is spelled as
// the reserved name (or keyword) it stands for.
constexpr std::pair<int16_t, int16_t> kDeclarationNames[] = {
    {token::MdoAttlist, token::ATTLIST},   {token::MdoDoctype, token::DOCTYPE},   {token::MdoElement, token::ELEMENT},
    {token::MdoEntity, token::ENTITY},     {token::MdoLink, token::LINK},         {token::MdoLinktype, token::LINKTYPE},
    {token::MdoNotation, token::NOTATION}, {token::MdoShortref, token::SHORTREF}, {token::MdoSgml, token::SGML},
    {token::MdoUselink, token::USELINK},   {token::MdoUsemap, token::USEMAP},
};

// The word of a title comment, as pairs of upper- and lower-case letters.
constexpr char kTitleLetters[] = "TtIiTtLlEe";

}  // namespace

char16_t Scanner::DocumentChar(char reference) const {
  // Only the low 7 bits of the reference character are used, so the CodeTable index stays below
  // 128.
  return static_cast<char16_t>(syntax_->CodeTable[static_cast<unsigned char>(reference) & 0x7F]);
}

void Scanner::PushDelimiter(NfaBuilder& builder, int token) const {
  // Delimiter strings are ordered by token code, starting at AND.
  builder.PushString(syntax_->Delimiters ? syntax_->Delimiters[token - kFirstDelimiter] : nullptr);
}

void Scanner::PushReservedName(NfaBuilder& builder, int token) const {
  if (token <= kLastReservedName) {
    builder.PushString(syntax_->ReservedNames ? syntax_->ReservedNames[token - kFirstReservedName] : nullptr);
    return;
  }
  // The keywords of the SGML declaration are fixed words, spelled in the
  // document characters of their letters.
  char16_t word[16] = {};
  // The keyword's spelling comes from its token name; at most 15 units are copied, so the last
  // element of word stays 0 and ends the string.
  const char* letters = kTokenNames[token];
  for (size_t i = 0; letters[i] != 0 && i + 1 < std::size(word); ++i) word[i] = DocumentChar(letters[i]);
  builder.PushString(word);
}

void Scanner::PushTitleComment(NfaBuilder& builder) const {
  auto pushTitle = [&] {
    // Each iteration pushes an upper- and lower-case letter and alternates them, then concatenates
    // that choice onto what precedes it, so the word matches in any mix of cases.
    for (size_t i = 0; kTitleLetters[i] != 0; i += 2) {
      builder.PushChar(DocumentChar(kTitleLetters[i]));
      builder.PushChar(DocumentChar(kTitleLetters[i + 1]));
      builder.Alternate();
      builder.Concat();
    }
  };
  // COM TITLE ":"
  PushDelimiter(builder, token::COM);
  pushTitle();
  builder.PushChar(DocumentChar(':'));
  builder.Concat();
  // Both spellings carry TitleComment and are alternated into the mode's automaton like an
  // ordinary delimiter.
  builder.SetToken(token::TitleComment);
  builder.Alternate();
  // COM STAGO TITLE TAGC
  PushDelimiter(builder, token::COM);
  PushDelimiter(builder, token::STAGO);
  builder.Concat();
  pushTitle();
  PushDelimiter(builder, token::TAGC);
  builder.Concat();
  builder.SetToken(token::TitleComment);
  builder.Alternate();
}

bool Scanner::BuildAll(NfaBuilder& builder) {
  // Each automaton starts from an empty move, with each string alternated
  // in after it.
  auto delimiters = [&](std::initializer_list<int> tokens) {
    builder.PushEmpty();
    for (int t : tokens) {
      PushDelimiter(builder, t);
      builder.SetToken(static_cast<uint16_t>(t));
      builder.Alternate();
    }
  };

  for (int m = 0; m < kScanModeCount; ++m) {
    const ScanMode& mode = kScanModes[m];
    builder.PushEmpty();
    for (int i = 0; i < mode.delimiterCount; ++i) {
      const int t = mode.delimiters[i];
      // TitleComment has no delimiter string of its own; it stands for the two patterns that
      // PushTitleComment builds.
      if (t == token::TitleComment) {
        PushTitleComment(builder);
        continue;
      }
      PushDelimiter(builder, t);
      builder.SetToken(static_cast<uint16_t>(t));
      builder.Alternate();
    }
    // In the ignored-section mode, an MDO and DSO pair and an MSC and MDC pair are added under
    // internal codes above the grammar's, so Scan can report nested section starts and ends.
    if (mode.textToken == token::IgnoredChars) {
      PushDelimiter(builder, token::MDO);
      PushDelimiter(builder, token::DSO);
      builder.Concat();
      builder.SetToken(kIgnoredStart);
      builder.Alternate();
      PushDelimiter(builder, token::MSC);
      PushDelimiter(builder, token::MDC);
      builder.Concat();
      builder.SetToken(kIgnoredEnd);
      builder.Alternate();
    }
    // Any table that fails stops the whole build; tables built earlier stay filled but Build
    // leaves built_ false.
    if (!builder.MakeTable(modes_[m])) return false;
  }

  builder.PushEmpty();
  for (int t = kFirstReservedName; t <= kLastKeyword; ++t) {
    if (t > kLastReservedName && t < kFirstKeyword) continue;
    PushReservedName(builder, t);
    builder.SetToken(static_cast<uint16_t>(t));
    builder.Alternate();
  }
  if (!builder.MakeTable(names_)) return false;

  for (int s = 0; s < kSmallSetCount; ++s) {
    builder.PushEmpty();
    for (int i = 0; i < kReservedSets[s].count; ++i) {
      PushReservedName(builder, kReservedSets[s].tokens[i]);
      builder.SetToken(static_cast<uint16_t>(kReservedSets[s].tokens[i]));
      builder.Alternate();
    }
    if (!builder.MakeTable(smallSets_[s])) return false;
  }

  builder.PushEmpty();
  // The names are spelled as their reserved names but tagged with the combined MDO token, so a
  // match gives Scan the token to return directly.
  for (auto [mdoToken, nameToken] : kDeclarationNames) {
    PushReservedName(builder, nameToken);
    builder.SetToken(static_cast<uint16_t>(mdoToken));
    builder.Alternate();
  }
  if (!builder.MakeTable(declarationNames_)) return false;

  // These small automata serve only the look-ahead checks in Passes.
  delimiters({token::COM, token::DSO, token::MDC});
  if (!builder.MakeTable(afterMdo_)) return false;
  delimiters({token::GRPO});
  if (!builder.MakeTable(afterTagOpen_)) return false;
  delimiters({token::MDC});
  if (!builder.MakeTable(afterMsc_)) return false;
  delimiters({token::GRPO});
  return builder.MakeTable(afterRefOpen_);
}

bool Scanner::Build(const ConcreteSyntax* syntax) {
  // Cleared first so that a failed rebuild leaves the scanner recognising nothing.
  built_ = false;
  syntax_ = syntax;
  if (!syntax) return false;
  nameFold_ = syntax->NameCaseGeneral ? syntax->CaseFold : nullptr;
  for (uint16_t c = 0; c < kLatinUnits; ++c) {
    // Without a class table every low unit gets class 0.
    latinClasses_[c] = syntax->CharClasses ? LookupFloor(syntax->CharClasses, c) : uint16_t{0};
    latinFolds_[c] = FoldChar(nameFold_, static_cast<char16_t>(c));
  }
  // After the classes, which it reads.
  for (size_t c = 0; c < nonSgmlLow_.size(); ++c)
    nonSgmlLow_[c] = c == 0 || (Class(static_cast<char16_t>(c)) & ClassNonSgml) != 0;
  try {
    NfaBuilder builder;
    // NfaBuilder may throw bad_alloc, which is caught here and turned into a failed build.
    if (!BuildAll(builder)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  built_ = true;
  return true;
}

int16_t Scanner::Store(InputSource& source, int16_t token, uint32_t length, int16_t mark) const {
  source.token = token;
  source.tokenLength = static_cast<int16_t>(length);
  source.tokenMark = mark;
  return token;
}

// Walks the table from the start state at offset at. Fails only on a unit with no transition or on
// a dead end with no token. Stops at the buffered count, not at kLookahead, so it may read past
// the scan limit.
bool Scanner::LooksAhead(const ScanTable& table, const InputSource& source, uint32_t at) const {
  // Passes when a delimiter is reached or the unread text ends first.
  const char16_t* text = source.buffer + source.start;
  uint16_t state = ScanTable::kStart;
  for (; at < source.count; ++at) {
    const auto move = table.Move(state, text[at]);
    if (!move.found) return false;
    if (move.token != 0) return true;
    if (move.next == 0) return false;
    state = move.next;
  }
  return true;
}

bool Scanner::NameStartOrGroup(const ScanTable& group, const InputSource& source, uint32_t at) const {
  // The unread text ending right after the opener counts as a pass, as does a name-start
  // character; otherwise a GRPO must follow.
  if (at >= source.count || (Class(source.buffer[source.start + at]) & ClassNameStart)) return true;
  return LooksAhead(group, source, at);
}

// The context check for a delimiter ending at end; a failing delimiter gives way to a shorter
// match or to text.
bool Scanner::Passes(int token, int mode, const InputSource& source, uint32_t end) const {
  const bool separatorMode = kScanModes[mode].textToken == token::Separator;
  switch (token) {
    case token::DSC: return source.nesting > 0;
    // MSC passes only with nesting of at least 2 and an MDC directly after it.
    case token::MSC: return source.nesting >= 2 && LooksAhead(afterMsc_, source, end);
    case token::ERO:
    // In a separator mode ERO, PERO and MDO pass with no look-ahead.
    case token::PERO: return separatorMode || NameStartOrGroup(afterRefOpen_, source, end);
    case token::STAGO:
    case token::ETAGO: return NameStartOrGroup(afterTagOpen_, source, end);
    case token::MDO: return separatorMode || LooksAhead(afterMdo_, source, end);
    // A section end inside ignored text counts only while an ignored section is open.
    case kIgnoredEnd: return source.ignoreDepth > 0;
    default: return true;
  }
}

// Folds each unit with the general-name fold and returns only the token of the last unit's
// transition, so a name must be spelled whole. A run extending a reserved name by one more name
// character has no transition after the name, giving 0, and stays a plain Name. A length of 0 also
// gives 0.
uint16_t Scanner::MatchWhole(const ScanTable& table, const char16_t* text, uint32_t length) const {
  uint16_t state = ScanTable::kStart;
  for (uint32_t i = 0; i < length; ++i) {
    const auto move = table.Move(state, FoldName(text[i]));
    if (!move.found) return 0;
    if (i + 1 == length) return move.token;
    if (move.next == 0) return 0;
    state = move.next;
  }
  return 0;
}

bool Scanner::RunEnds(const InputSource& source, uint32_t length, uint16_t continues) const {
  // Since the limit is at most kLookahead, a shorter run ended inside the scanned text.
  if (length < kLookahead) return true;
  // A run that reached the limit stands only if the buffered unit after it lacks the continuing
  // classes. With nothing buffered after it, it stands only once the source's end has been seen;
  // otherwise Scan returns no token.
  if (source.count > length) return (Class(source.buffer[source.start + length]) & continues) == 0;
  return source.endSeen != 0;
}

int16_t Scanner::Scan(int mode, int reservedSet, InputSource& source) const {
  if (!built_ || mode < 0 || mode >= kScanModeCount) return Store(source, 0, 0);
  const uint32_t limit = std::min(source.count, kLookahead);
  const ScanMode& scanMode = kScanModes[mode];
  if (limit == 0) {
    // The main input's end closes the instance first: the grammar then
    // takes EndOfSource as the end of the input, not of an entity.
    const bool instanceEnd = (scanMode.flags & kInstanceEndMode) && source.next == nullptr;
    return Store(source, instanceEnd ? token::InstanceEnd : token::EndOfSource, 0);
  }
  const char16_t* text = source.buffer + source.start;
  const ScanTable& table = modes_[mode];

  // The longest delimiter that passes its check.
  int token = 0;
  uint32_t length = 0;
  uint16_t state = ScanTable::kStart;
  for (uint32_t at = 0; at < limit;) {
    const auto move = table.Move(state, text[at]);
    if (!move.found) break;
    ++at;
    // The check runs with at already past this unit, so Passes sees the delimiter's end. The last
    // passing token is kept, giving the longest match.
    if (move.token != 0 && Passes(move.token, mode, source, at)) {
      token = move.token;
      length = at;
    }
    if (move.next == 0) break;
    state = move.next;
  }
  if (token == token::MDO) {
    // A declaration name right after MDO joins it.
    uint32_t nameEnd = 0;
    int nameToken = 0;
    state = ScanTable::kStart;
    // Matching resumes after MDO, with folding. The longest declaration name found replaces MDO,
    // and its length counts from the text's start: a 2-unit MDO followed by a 7-letter name gives
    // length 9.
    for (uint32_t at = length; at < limit;) {
      const auto move = declarationNames_.Move(state, FoldName(text[at]));
      if (!move.found) break;
      ++at;
      if (move.token != 0) {
        nameToken = move.token;
        nameEnd = at;
      }
      if (move.next == 0) break;
      state = move.next;
    }
    if (nameToken != 0) {
      token = nameToken;
      length = nameEnd;
    }
  }
  // Marks of 1 and -1 let the caller count the nesting of ignored marked sections.
  if (token == kIgnoredStart) return Store(source, token::IgnoredChars, length, 1);
  if (token == kIgnoredEnd) return Store(source, token::IgnoredChars, length, -1);
  if (token != 0) return Store(source, static_cast<int16_t>(token), length);

  const char16_t first = text[0];
  // The parse step skips non-SGML characters before it scans.
  if (IsNonSgml(first)) return Store(source, 0, 0);
  // In reference-end mode the token is always RefEnd. It consumes one unit only when that unit is
  // the document's carriage return, and otherwise has length 0.
  if (scanMode.flags & kReferenceEndMode) return Store(source, token::RefEnd, first == DocumentChar('\r') ? 1 : 0);

  auto run = [&](uint32_t from, uint16_t bits) {
    while (from < limit && (Class(text[from]) & bits)) ++from;
    return from;
  };
  if (scanMode.textToken == token::Separator) {
    const uint16_t bits = Class(first);
    if (bits & ClassNameStart) {
      const uint32_t n = run(1, kNameBits);
      if (!RunEnds(source, n, kNameBits)) return Store(source, 0, 0);
      int16_t name = token::Name;
      // A reservedSet of 0 selects every reserved name, 1 to 8 a small set, and any other value
      // none, which leaves every name a plain Name.
      const ScanTable* names = reservedSet == 0                                    ? &names_
                               : reservedSet >= 1 && reservedSet <= kSmallSetCount ? &smallSets_[reservedSet - 1]
                                                                                   : nullptr;
      if (names) {
        if (const uint16_t reserved = MatchWhole(*names, text, n)) name = static_cast<int16_t>(reserved);
      }
      return Store(source, name, n);
    }
    if (bits & ClassDigit) {
      uint32_t n = run(1, ClassDigit);
      int16_t digits = token::Digits;
      uint16_t continues = ClassDigit;
      // With this flag a digit run followed by name characters becomes one name token, and the
      // run's end is checked against all name characters. With the flag, 12ab gives NameTokenText
      // of length 4; without it, the result is Digits of length 2.
      if (scanMode.flags & kNameTokenAfterDigits) {
        continues = kNameBits;
        if (n < limit && (Class(text[n]) & kNameBits)) {
          digits = token::NameTokenText;
          n = run(n, kNameBits);
        }
      }
      if (!RunEnds(source, n, continues)) return Store(source, 0, 0);
      return Store(source, digits, n);
    }
    if (bits & ClassNameChar) {
      const uint32_t n = run(1, kNameBits);
      if (!RunEnds(source, n, kNameBits)) return Store(source, 0, 0);
      return Store(source, token::NameTokenText, n);
    }
    // Separator runs skip the RunEnds check; a run split by the buffer's end is returned as two
    // Separator tokens.
    if (bits & ClassSeparator) return Store(source, token::Separator, run(1, ClassSeparator));
    if (scanMode.flags & kInstanceCharMode) return Store(source, token::InstanceChar, 0);
    return Store(source, 0, 0);
  }
  if (scanMode.textToken == 0) return Store(source, 0, 0);
  uint32_t n = 1;
  while (n < limit && !table.Starts(text[n]) && !IsNonSgml(text[n])) ++n;
  return Store(source, scanMode.textToken, n);
}

uint32_t Scanner::NonSgmlRun(const InputSource& source) const {
  if (!built_ || source.count == 0) return 0;
  const char16_t* text = source.buffer + source.start;
  if (!IsNonSgml(text[0])) return 0;
  uint32_t n = 1;
  while (n < source.count && text[n] == text[0]) ++n;
  return n;
}

int16_t Scanner::NextToken(int state, InputSource& source) const {
  if (state < 0 || state >= kStateCount) return Store(source, 0, 0);
  // The state's mode and reserved-name set come from tables parallel to the grammar's states.
  return Scan(kStateMode[state], kStateReservedSet[state], source);
}

}  // namespace vx::sgml

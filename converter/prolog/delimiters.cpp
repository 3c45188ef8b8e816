// Delimiter recognition: the longest delimiter of the top mode whose check
// passes, read with push-back of every character it does not use.
#include <cassert>
#include <cstring>

#include "converter/io/char_classes.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/prolog/entity_stack.h"
#include "converter/prolog/tokenizer.h"

namespace sg2prs {

namespace {

// The separator class of each mode, indexed by mode; UpdateSeparatorClass copies the top mode's
// entry into Prolog->SeparatorClass.
constexpr std::uint32_t kClassOfMode[kModeCount] = {
    kNoSeparators, kDeclarationSeparators, kParameterSeparators, kNoSeparators,          kBlanks,
    kNoSeparators, kDeclarationSeparators, kParameterSeparators, kDeclarationSeparators, kTokenSeparators,
    kNoSeparators, kParameterSeparators,   kNoSeparators,        kNoSeparators,          kBlanks,
};

// Applying and undoing both take the action from here, so a suppressed action is neither applied
// nor undone.
std::uint8_t RowAction(std::uint8_t row) {
  const RecognitionRow& entry = kRecognitionRows[row];
  // A "%" taken as a plain delimiter starts no reference.
  if (entry.Code == kPero && Prolog->NoPeReferences == 1) return kNoAction;
  return entry.Action;
}

PrologStatus UngetChars(std::size_t count) {
  for (; count > 0; --count)
    if (const PrologStatus status = UngetEntityChar(); status != kPrologOk) return status;
  return kPrologOk;
}

// Peeks without consuming. Returns false when no character can be read or when its class shares no
// bit with mask.
bool NextIsNameStart(std::uint16_t mask = kNameStartMask) {
  std::uint8_t ch;
  return PeekEntityChar(ch) == kPrologOk && (CharClass(ch) & mask) != 0;
}

// Checks read ahead only with push-back; one that cannot read ahead fails.
bool CheckPasses(const RecognitionRow& row) {
  std::uint8_t ch;
  // Rows with none of these checks pass without reading ahead. Each MatchDelimiterAhead restores
  // the position whether or not it matches.
  switch (row.Check) {
    case kNameStartOrDigitFollows: return NextIsNameStart(kNameStartMask | kDigit);
    case kDeclarationFollows:
      return NextIsNameStart() || MatchDelimiterAhead(kCom) == kPrologOk || MatchDelimiterAhead(kDso) == kPrologOk ||
             MatchDelimiterAhead(kMdc) == kPrologOk;
    case kAnyFollows:
    case kAnyFollowsInSubset: return PeekEntityChar(ch) == kPrologOk;
    case kNameStartFollows: return NextIsNameStart();
    case kNameStartFollowsOrPlainPercent:
      if (row.Code == kPero && Prolog->NoPeReferences == 1) return true;
      return NextIsNameStart();
    default: return true;
  }
}

}  // namespace

std::uint16_t CharClass(std::uint8_t ch) { return Lgc->CharClasses[ch]; }

// Folds only ASCII a to z, and both strings must end together, so "Public" matches "PUBLIC" but
// "PUB" does not.
bool SameKeyword(const char* token, const char* keyword) {
  for (;; ++token, ++keyword) {
    char a = *token, b = *keyword;
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
    if (a == '\0') return true;
  }
}

void UpdateSeparatorClass() { Prolog->SeparatorClass = kClassOfMode[Prolog->Modes[Prolog->ModeDepth]]; }

// An action below kModeCount pushes that mode, kPopMode pops one and kPopTwoModes pops two. The
// base slot is never popped, a full stack refuses a push, and each refusal leaves the stack
// unchanged.
PrologStatus ApplyRecognitionAction(std::uint8_t row) {
  PrologContext& p = *Prolog;
  const std::uint8_t action = RowAction(row);
  if (action == kNoAction) return kPrologOk;
  if (action < kModeCount) {
    if (p.ModeDepth == kModeSlots - 1) return kPrologFailed;
    p.Modes[++p.ModeDepth] = action;
  } else if (action == kPopMode) {
    if (p.ModeDepth < 1) return kPrologFailed;
    --p.ModeDepth;
  } else if (action == kPopTwoModes) {
    if (p.ModeDepth < 2) return kPrologFailed;
    p.ModeDepth = static_cast<std::int16_t>(p.ModeDepth - 2);
  } else {
    return kPrologFailed;
  }
  UpdateSeparatorClass();
  return kPrologOk;
}

// A push is undone by lowering the depth and a pop by raising it. kRefuse is skipped, since
// applying it changed nothing.
void UndoRecognitionAction(std::uint8_t row) {
  PrologContext& p = *Prolog;
  const std::uint8_t action = RowAction(row);
  if (action == kNoAction || action == kRefuse) return;
  // Popped slots still hold their modes.
  if (action == kPopMode)
    p.ModeDepth = static_cast<std::int16_t>(p.ModeDepth + 1);
  else if (action == kPopTwoModes)
    p.ModeDepth = static_cast<std::int16_t>(p.ModeDepth + 2);
  else
    p.ModeDepth = static_cast<std::int16_t>(p.ModeDepth - 1);
  UpdateSeparatorClass();
}

// The candidates are the top mode's rows between its two kModeBounds. The rows that start with the
// first character read must lie next to each other, because the scan stops at the first that does
// not. Each matching row whose check passes replaces the best so far.
PrologStatus RecognizeDelimiter() {
  PrologContext& p = *Prolog;
  const std::uint32_t mode = p.Modes[p.ModeDepth];
  const std::size_t first = kModeBounds[mode], end = kModeBounds[mode + 1];
  p.Token[0] = '\0';
  p.LastKind = kNothingRead;

  std::uint8_t read[3];
  std::size_t count = 0;
  if (const PrologStatus status = GetEntityChar(read[0]); status != kPrologOk) return status;
  count = 1;
  auto startsWithRead = [&](std::size_t row) {
    const std::string_view text = kDelimiterStrings[kRecognitionRows[row].Code];
    return !text.empty() && static_cast<std::uint8_t>(text[0]) == read[0];
  };
  std::size_t row = first;
  while (row < end && !startsWithRead(row)) ++row;

  int best = -1;
  std::size_t bestLength = 0;
  for (; row < end; ++row) {
    if (!startsWithRead(row)) break;
    const std::string_view text = kDelimiterStrings[kRecognitionRows[row].Code];
    // Reads further only while the characters so far still begin this row's string; at the end of
    // the document the row simply fails to match.
    while (count < text.size() && std::memcmp(read, text.data(), count) == 0) {
      const PrologStatus status = GetEntityChar(read[count]);
      if (status == kEndOfDocument) break;
      if (status != kPrologOk) return status;
      ++count;
    }
    // Characters that were read beyond this row's string for an earlier, longer row are stepped
    // back first.
    if (count >= text.size() && std::memcmp(read, text.data(), text.size()) == 0) {
      if (const PrologStatus status = UngetChars(count - text.size()); status != kPrologOk) return status;
      count = text.size();
      if (CheckPasses(kRecognitionRows[row])) {
        best = static_cast<int>(row);
        bestLength = text.size();
      }
    }
    // Trims the read characters back to the best match, or to the first character when none has
    // passed, and returns the rest to the entity. With rows for A and then AB, and input ABC: A
    // passes with length 1, AB reads B and passes with length 2, and C is never read.
    const std::size_t keep = bestLength > 0 ? bestLength : 1;
    if (count > keep) {
      if (const PrologStatus status = UngetChars(count - keep); status != kPrologOk) return status;
      count = keep;
    }
  }
  // No row passed. The single remaining character is stepped back, so the input is unchanged.
  if (best < 0) {
    const PrologStatus status = UngetChars(count);
    return status != kPrologOk ? status : kAbsent;
  }
  std::memcpy(p.Token, read, bestLength);
  p.Token[bestLength] = '\0';
  p.LastRow = static_cast<std::uint8_t>(best);
  if (const PrologStatus status = ApplyRecognitionAction(p.LastRow); status != kPrologOk) {
    p.Token[0] = '\0';
    return status;
  }
  p.LastKind = kDelimiterRead;
  p.LastCode = kRecognitionRows[best].Code;
  return kPrologOk;
}

// A delimiter with another code is stepped back and its mode action undone, so the caller can try
// a different one.
PrologStatus ExpectDelimiter(DelimiterCode code) {
  if (const PrologStatus status = RecognizeDelimiter(); status != kPrologOk) return status;
  if (Prolog->LastCode == code) return kPrologOk;
  const PrologStatus status = UnreadToken();
  return status != kPrologOk ? status : kAbsent;
}

// Steps back as many characters as Token holds, so it works for names as well as delimiters.
// Because Token is emptied, a second call steps back nothing.
PrologStatus UnreadToken() {
  PrologContext& p = *Prolog;
  assert(p.LastKind != kSeparatorsRead && "a separator run is never pushed back");
  if (const PrologStatus status = UngetChars(std::strlen(p.Token)); status != kPrologOk) return status;
  if (p.LastKind == kDelimiterRead) UndoRecognitionAction(p.LastRow);
  p.Token[0] = '\0';
  p.LastKind = kNothingRead;
  return kPrologOk;
}

PrologStatus UnreadDelimiter(DelimiterCode code) { return UngetChars(kDelimiterStrings[code].size()); }

// The mismatching character is counted before stepping back, so "--" against the input "-x" reads
// two characters and steps back two. A failed read counts nothing and gives kAbsent, as a mismatch
// does.
PrologStatus MatchDelimiterAhead(DelimiterCode code) {
  const std::string_view text = kDelimiterStrings[code];
  std::size_t read = 0;
  bool matched = true;
  for (; read < text.size(); ++read) {
    std::uint8_t ch;
    if (GetEntityChar(ch) != kPrologOk) {
      matched = false;
      break;
    }
    if (ch != static_cast<std::uint8_t>(text[read])) {
      ++read;
      matched = false;
      break;
    }
  }
  if (const PrologStatus status = UngetChars(read); status != kPrologOk) return status;
  return matched ? kPrologOk : kAbsent;
}

}  // namespace sg2prs

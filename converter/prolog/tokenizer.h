// The tokenizer of the prolog pass, over the entity stack: delimiters
// recognized by the table of the top recognition mode, names, name tokens,
// numbers, separators, comments and references.
//
// 1 means that the awaited token is not there and the input is as it was;
// every status other than 0 and 1 is passed up unchanged.
#pragma once

#include <cstdint>

#include "converter/prolog/prolog_context.h"
#include "converter/prolog/prolog_status.h"
#include "converter/prolog/recognition_table.h"

namespace sg2prs {

// The class word of a byte in the conversion's class table.
std::uint16_t CharClass(std::uint8_t ch);
// ASCII letters compared without case.
bool SameKeyword(const char* token, const char* keyword);

// Delimiters.
PrologStatus RecognizeDelimiter();
PrologStatus ExpectDelimiter(DelimiterCode code);
PrologStatus UnreadToken();
PrologStatus UnreadDelimiter(DelimiterCode code);
PrologStatus MatchDelimiterAhead(DelimiterCode code);
PrologStatus ApplyRecognitionAction(std::uint8_t row);
void UndoRecognitionAction(std::uint8_t row);
void UpdateSeparatorClass();

// Tokens.
enum TokenKind : std::uint8_t { kNameToken = 1, kNameTokenChars = 2, kNumberToken = 3 };
PrologStatus ReadToken(TokenKind kind);
PrologStatus ReadGroup(TokenKind kind);
// 0 none, 1 "?", 2 "+", 3 "*".
PrologStatus ReadOccurrenceIndicator(std::uint8_t& occurrence);

// Separators, by the class that the top mode allows.
enum SeparatorClassCode : std::uint32_t {
  kNoSeparators = 0,
  kBlanks = 1,
  kDeclarationSeparators = 2,
  kParameterSeparators = 3,
  kTokenSeparators = 4,
};
PrologStatus SkipSeparators();
// SkipSeparators with its 1 taken as success.
PrologStatus SkipOptionalSeparators();
PrologStatus ReadSeparatorChars();
PrologStatus SkipTokenSeparators();
PrologStatus SkipParameterSeparators();
PrologStatus SkipDeclarationSeparators();
PrologStatus SkipCommentText();

// References. After a recognized PERO or CRO the reference end is always read,
// so the reference mode never stays pushed.
// A parameter entity reference as a separator: the entity's text is read
// next; an undeclared or external entity is skipped.
PrologStatus ReadParameterEntityReference();
// After a PERO: the name, its entity (null when undeclared) and the end.
PrologStatus ReadReferenceTarget(const PrologEntity*& entity);
// A character reference; `ch` is -1 when it stands for no character that a
// literal may hold.
PrologStatus ReadCharReference(int& ch);
PrologStatus EndReference();

}  // namespace sg2prs

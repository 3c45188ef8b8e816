// The readers the SGML declaration's sections are written in: keywords,
// numbers, separators, YES or NO, and the one writer of class words.
//
// Every keyword, number and literal of the declaration is followed by
// separators (comments included), which the Expect readers skip.
#pragma once

#include <cstdint>

#include "converter/prolog/prolog_status.h"

namespace sg2prs {

// Separators, 0 whether or not there were any.
PrologStatus SkipDeclarationGaps();
// Separators that must be there: 2 when there are none.
PrologStatus RequireSeparator();

// A name equal to `keyword` (2 for another name, 1 when no name comes).
PrologStatus ReadKeyword(const char* keyword);
// ReadKeyword, then separators.
PrologStatus ExpectKeyword(const char* keyword);
// A name into Prolog->Token; 1 when none comes.
PrologStatus ReadName();
// Digits, their value saturating at the largest uint64_t; 1 when none come.
PrologStatus ReadNumber(std::uint64_t& value);
// ReadNumber, then separators.
PrologStatus ExpectNumber(std::uint64_t& value);
// "YES" gives 1 and "NO" 0; anything else is 2.
PrologStatus ParseYesNo(std::uint32_t& value);

// A literal without references, then separators; its text is not kept.
PrologStatus SkipLiteral();
// A literal with references, then separators; its text is not kept.
PrologStatus SkipParameterLiteral();

// The one writer of the conversion's class words: a byte indexes them, so no
// write can leave the table.
void WriteClassWord(std::uint8_t ch, std::uint16_t word);
void AddClassBits(std::uint8_t ch, std::uint16_t bits);

}  // namespace sg2prs

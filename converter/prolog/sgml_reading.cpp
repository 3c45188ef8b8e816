/*
 * Supplies the small readers that the declaration sections are built from. Each one wraps the
 * tokenizer or the literal parser, and the Expect forms then skip trailing separators of the kind
 * set by the shared context's SeparatorClass. Names land in Prolog->Token, values in out
 * parameters, and class words change through WriteClassWord.
 */
#include "converter/prolog/sgml_reading.h"

#include <cstdint>

#include "converter/lgc/lgc_descriptor.h"
#include "converter/prolog/literals.h"
#include "converter/prolog/prolog_context.h"
#include "converter/prolog/tokenizer.h"

namespace sg2prs {

PrologStatus SkipDeclarationGaps() { return SkipOptionalSeparators(); }

PrologStatus RequireSeparator() {
  const PrologStatus status = SkipSeparators();
  return status == kAbsent ? kPrologFailed : status;
}

PrologStatus ReadName() { return ReadToken(kNameToken); }

PrologStatus ReadKeyword(const char* keyword) {
  PROLOG_TRY(ReadName());
  return SameKeyword(Prolog->Token, keyword) ? kPrologOk : kPrologFailed;
}

PrologStatus ExpectKeyword(const char* keyword) {
  PROLOG_TRY(ReadKeyword(keyword));
  return SkipDeclarationGaps();
}

PrologStatus ReadNumber(std::uint64_t& value) {
  PROLOG_TRY(ReadToken(kNumberToken));
  value = 0;
  for (const char* digit = Prolog->Token; *digit; ++digit) {
    const std::uint64_t d = static_cast<std::uint64_t>(*digit - '0');
    // The test keeps value * 10 + d from overflowing, and a saturated value stays saturated. For
    // "18446744073709551616" the last digit finds 1844674407370955161 above (UINT64_MAX - 6) / 10,
    // so the result is UINT64_MAX.
    value = value > (UINT64_MAX - d) / 10 ? UINT64_MAX : value * 10 + d;
  }
  return kPrologOk;
}

PrologStatus ExpectNumber(std::uint64_t& value) {
  PROLOG_TRY(ReadNumber(value));
  return SkipDeclarationGaps();
}

PrologStatus ParseYesNo(std::uint32_t& value) {
  const PrologStatus status = ReadName();
  // When no name comes at all, the result is failure (2), not kAbsent.
  if (status != kPrologOk && status != kAbsent) return status;
  if (status == kPrologOk && SameKeyword(Prolog->Token, "YES"))
    value = 1;
  else if (status == kPrologOk && SameKeyword(Prolog->Token, "NO"))
    value = 0;
  else
    return kPrologFailed;
  return kPrologOk;
}

PrologStatus SkipLiteral() {
  std::uint32_t quote;
  PROLOG_TRY(ParseLiteral(quote));
  return SkipDeclarationGaps();
}

PrologStatus SkipParameterLiteral() {
  PrologEntity scratch{};
  const PrologStatus status = ParseParameterLiteral(scratch);
  // The scratch entity is released before its status is checked, so a failed parse frees it too.
  ReleaseEntity(scratch);
  PROLOG_TRY(status);
  return SkipDeclarationGaps();
}

void WriteClassWord(std::uint8_t ch, std::uint16_t word) { Lgc->CharClasses[ch] = word; }

void AddClassBits(std::uint8_t ch, std::uint16_t bits) { WriteClassWord(ch, CharClass(ch) | bits); }

}  // namespace sg2prs

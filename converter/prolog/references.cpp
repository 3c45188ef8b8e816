// Parameter entity and character references.
#include <cassert>

#include "converter/io/char_classes.h"
#include "converter/prolog/entity_stack.h"
#include "converter/prolog/symbol_table.h"
#include "converter/prolog/tokenizer.h"

namespace sg2prs {

namespace {

struct FunctionName {
  const char* Name;
  int Character;
};
constexpr FunctionName kFunctionNames[] = {{"RE", 13}, {"RS", 10}, {"SPACE", 32}, {"TAB", 9}};

int FunctionCharacter(const char* name) {
  for (const FunctionName& function : kFunctionNames)
    if (SameKeyword(name, function.Name)) return function.Character;
  return -1;
}

// The value of the digits in Token, saturating.
std::uint32_t NumberValue(const char* digits) {
  std::uint32_t value = 0;
  for (; *digits; ++digits) {
    const std::uint32_t digit = static_cast<std::uint32_t>(*digits - '0');
    value = value > (UINT32_MAX - digit) / 10 ? UINT32_MAX : value * 10 + digit;
  }
  return value;
}

}  // namespace

PrologStatus EndReference() {
  assert(Prolog->Modes[Prolog->ModeDepth] == kReferenceMode);
  PrologStatus status = RecognizeDelimiter();
  if (status == kPrologOk) return kPrologOk;  // REFC, which popped the reference mode
  if (status != kAbsent && status != kEndOfDocument) return status;
  // Without REFC a record end ends the reference and is taken; anything else
  // stays in the input.
  std::uint8_t ch;
  status = GetEntityChar(ch);
  if (status == kPrologOk && ch != 13) status = UngetEntityChar();
  if (status != kPrologOk && status != kEndOfDocument) return status;
  return ApplyRecognitionAction(kModeBounds[kReferenceMode]);
}

PrologStatus ReadReferenceTarget(const PrologEntity*& entity) {
  entity = nullptr;
  if (const PrologStatus status = ReadToken(kNameToken); status != kPrologOk && status != kAbsent) return status;
  if (Prolog->LastKind == kNameRead && Prolog->Parameters) {
    SymbolNode* node;
    const PrologStatus found = SymbolTableFind(Prolog->Parameters, Prolog->Token, &node, kFindOnly);
    if (found == kPrologOk)
      entity = node->Entity;
    else if (found != kAbsent)
      return found;
  }
  return EndReference();
}

PrologStatus ReadParameterEntityReference() {
  if (const PrologStatus status = RecognizeDelimiter(); status != kPrologOk) return status;
  if (Prolog->LastCode != kPero) {
    const PrologStatus status = UnreadToken();
    return status != kPrologOk ? status : kAbsent;
  }
  const PrologEntity* entity;
  if (const PrologStatus status = ReadReferenceTarget(entity); status != kPrologOk) return status;
  // Only an entity with its text in memory is read; an undeclared or
  // external one is skipped like any other separator.
  if (entity && entity->Kind == kMemoryEntity && entity->Text) return PushEntity(entity);
  return kPrologOk;
}

PrologStatus ReadCharReference(int& ch) {
  ch = -1;
  if (const PrologStatus status = RecognizeDelimiter(); status != kPrologOk) return status;
  if (Prolog->LastCode != kCro) {
    const PrologStatus status = UnreadToken();
    return status != kPrologOk ? status : kAbsent;
  }
  PrologStatus status = ReadToken(kNameToken);
  if (status == kPrologOk) {
    ch = FunctionCharacter(Prolog->Token);
    return EndReference();
  }
  if (status != kAbsent) return status;
  if ((status = ReadToken(kNumberToken)) == kAbsent) return EndReference();
  if (status != kPrologOk) return status;
  // A character without class, NUL among them, is left out of the literal.
  const std::uint32_t value = NumberValue(Prolog->Token);
  if (value <= 255 &&
      (value == 13 || value == 10 || value == 32 || (CharClass(static_cast<std::uint8_t>(value)) & kAnyClassMask)))
    ch = static_cast<int>(value);
  return EndReference();
}

}  // namespace sg2prs

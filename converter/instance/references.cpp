// Entity and character references, after "&". A reference that cannot be
// honoured gives status 1 and so stays in the output as written.
#include <cstring>
#include <string_view>

#include "converter/instance/char_entities.h"
#include "converter/instance/scanner.h"
#include "converter/instance/scanner_input.h"
#include "converter/io/document_input.h"
#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"

namespace sg2prs {

namespace {

constexpr int kMaxReferenceDigits = 8;
constexpr std::uint8_t kTextEntity = 0;

// The ";" that may end a reference; any other byte is left for the content.
void TakeReferenceEnd() {
  std::uint8_t byte;
  if (ReadSourceByte(byte) == kOk && byte != ';') UnreadInputByte();
}

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// After "&#": up to eight decimal digits naming a character from 1 to 255.
Status HandleCharacterReference() {
  std::uint32_t value = 0;
  int digits = 0;
  std::uint8_t byte;
  while (ReadSourceByte(byte) == kOk) {
    if (!IsDigit(byte)) {
      UnreadInputByte();
      break;
    }
    if (++digits > kMaxReferenceDigits) return kNotMarkup;
    value = value * 10 + (byte - '0');
  }
  if (digits == 0 || value < 1 || value > 255) return kNotMarkup;
  TakeReferenceEnd();
  return WriteTextChar(static_cast<std::uint8_t>(value), true);
}

}  // namespace

Status HandleReference() {
  std::uint8_t byte;
  if (const Status status = ReadMarkupByte(byte); status != kOk) return status;
  if (byte == '#') return HandleCharacterReference();
  UnreadInputByte();

  char name[kMaxNameLength + 1];
  if (const Status status = ReadName(name); status != kOk) return status;
  TakeReferenceEnd();
  std::uint16_t entity = 0;
  if (!FindGeneralEntity(entity, name)) return kNotMarkup;
  if (std::uint8_t character; LookupCharEntity(name, character)) return WriteTextChar(character, true);

  const auto* records = static_cast<const LgcEntityRecord*>(LgcSections[kLgcEntities].Data);
  if (records[entity].Kind != kTextEntity) return kNotMarkup;
  const std::string_view text = EntityText(entity);
  if (text.empty()) return kOk;
  // Refused at the nesting cap (1) or for memory (2): "&" goes out as text.
  return PushMemoryInput(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
}

}  // namespace sg2prs

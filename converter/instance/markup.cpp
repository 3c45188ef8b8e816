// Markup after "<": declarations, processing instructions, end tags, the
// SHORTTAG empty tags and start tags.
#include "converter/instance/instance_state.h"
#include "converter/instance/scanner.h"
#include "converter/instance/scanner_input.h"
#include "converter/instance/table_hooks.h"
#include "converter/instance/tag_elements.h"
#include "converter/io/document_input.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"

namespace sg2prs {

namespace {

bool IsRealElement(std::uint16_t element) { return element >= Lgc->FirstRealElement && element < LgcElementCount(); }

// "</" then a name, or "</>" with SHORTTAG.
Status HandleEndTagMarkup() {
  std::uint8_t byte;
  if (const Status status = ReadMarkupByte(byte); status != kOk) return status;
  if (byte == '>' && Instance.ShortTag) {
    const std::uint16_t element = Instance.Sink->TopOutputElement();
    if (element == kNoOutputElement) return kNotMarkup;
    Instance.StartOfContent = false;
    return SendElementEvent(element, ElementEvent::End);
  }
  UnreadInputByte();
  char name[kMaxNameLength + 1];
  if (const Status status = ReadName(name); status != kOk) return status;
  std::uint16_t element = CurrentScan.TagId;
  if (!FindTagElement(element, name)) return kNotMarkup;
  // In character content only the end tag of the element itself ends it.
  if (InCharacterContent() && element != Instance.Sink->TopOutputElement()) return kNotMarkup;
  return HandleEndTag(element);
}

// "<>" with SHORTTAG: the innermost element again, or the default element.
Status HandleEmptyStartTag() {
  std::uint16_t element = Instance.Sink->TopOutputElement();
  if (element == kNoOutputElement) {
    element = Lgc->DefaultElement;
    if (!IsRealElement(element)) return kNotMarkup;
  }
  CurrentScan.TagId = element;
  EmptyAttributeList();
  Instance.StartOfContent = false;
  return SendElementEvent(element, ElementEvent::Start);
}

}  // namespace

// Also before data has opened the pseudo element.
bool InCharacterContent() {
  return Instance.TextContext == kCdataContext || Instance.TextContext == kRcdataContext ||
         Instance.Sink->InDeclaredCharacterContent();
}

Status HandleMarkup() {
  std::uint8_t byte;
  if (const Status status = ReadMarkupByte(byte); status != kOk) return status;
  if (InCharacterContent() && byte != '/') return kNotMarkup;
  switch (byte) {
    case '!': return HandleMarkupDeclaration();
    case '/': return HandleEndTagMarkup();
    case '>': return Instance.ShortTag ? HandleEmptyStartTag() : kNotMarkup;
    case '?': return CopyProcessingInstruction();
    default: break;
  }
  UnreadInputByte();
  char name[kMaxNameLength + 1];
  if (const Status status = ReadName(name); status != kOk) return status;
  std::uint16_t element = CurrentScan.TagId;
  if (!FindTagElement(element, name)) return kNotMarkup;
  CurrentScan.TagId = element;
  return HandleStartTag();
}

}  // namespace sg2prs

// The rest of a start tag or an end tag after its name.
#include "converter/instance/instance_state.h"
#include "converter/instance/scanner.h"
#include "converter/instance/scanner_input.h"
#include "converter/instance/table_hooks.h"
#include "converter/io/document_input.h"
#include "converter/lgc/lgc_queries.h"
#include "converter/output/element_properties.h"
#include "converter/output/table_hooks.h"

namespace sg2prs {

namespace {

// The byte that closes a tag: ">", or with SHORTTAG "<" (an unclosed tag,
// left for the next step) and, for a start tag, "/" (the null end tag may
// end its element). 0, or 39.
Status CloseTag(bool startTag) {
  std::uint8_t byte;
  if (const Status status = ReadMarkupByte(byte); status != kOk) return status;
  if (byte == '>') return kOk;
  if (Instance.ShortTag && byte == '<') {
    UnreadInputByte();
    return kOk;
  }
  if (Instance.ShortTag && startTag && byte == '/') {
    SetNetPending(true);
    return kOk;
  }
  return kMarkupSyntax;
}

Status FinishStartTag() {
  if (const Status status = ReadAttributes(); status != kOk) return status;
  if (const Status status = CloseTag(true); status != kOk) return status;
  Instance.StartOfContent = false;
  Instance.TextContext = kNoTextContext;
  const std::uint16_t element = CurrentScan.TagId;
  if (const Status status = SendElementEvent(element, ElementEvent::Start); status != kOk) return status;
  if (IsEmptyElement(element)) {
    // The engine has closed the EMPTY element again, so the output stack
    // never sees it: this extra entry gives it its start and end rules.
    const Status opened = Instance.Sink->OpenOutputElement(element);
    const Status closed = Instance.Sink->CloseOutputElement();
    Instance.StepSentEvent = true;
    // Inside a table a refused entry is a refused tag.
    if (TableReading.Pass == kNoTablePass) return kOk;
    return opened != kOk ? opened : closed;
  }
  if (Instance.ConrefSeen) return SendElementEvent(element, ElementEvent::End);
  return kOk;
}

}  // namespace

Status HandleStartTag() {
  // Both flags belong to this tag alone, whatever becomes of it.
  Instance.ConrefSeen = false;
  SkipWhiteSpace();
  const Status status = FinishStartTag();
  Instance.ConrefSeen = false;
  SetNetPending(false);
  return status;
}

Status HandleEndTag(std::uint16_t element) {
  SkipWhiteSpace();
  if (const Status status = CloseTag(false); status != kOk) return status;
  Instance.StartOfContent = false;
  if (!Instance.Sink->IsOutputElementOpen(element)) return kOk;
  return SendElementEvent(element, ElementEvent::End);
}

}  // namespace sg2prs

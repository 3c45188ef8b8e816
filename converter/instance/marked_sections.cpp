// Marked sections in content. After "<![" the status keywords, then "[";
// the strongest status holds (IGNORE, then CDATA, then RCDATA, then INCLUDE
// and TEMP, which is also the status of a section without keywords):
// - an ignored section is passed up to its "]]>" in one step, the sections
//   nested in it counted, and nothing goes out;
// - the content of a CDATA section, up to the first "]]>", is character
//   data, no markup recognised in it; in an RCDATA section entity and
//   character references are replaced too;
// - an included section's content is ordinary content.
// The declaration and the "]]>" write nothing. A section that the end of
// the document (or of the entity text it began in) cuts off ends there. A
// "]]>" outside every section is text.
#include "converter/prolog/marked_sections.h"

#include <span>

#include "converter/instance/instance_state.h"
#include "converter/instance/scanner.h"
#include "converter/instance/scanner_input.h"
#include "converter/instance/section_keywords.h"
#include "converter/io/document_input.h"

namespace sg2prs {

namespace {

// After "]": takes "]>" when it follows in the same source. The input and
// the count of bytes read are as they were when it does not.
bool TakeSectionEnd() {
  const std::span<const std::uint8_t> window = InputWindow();
  if (window.size() >= 2) {
    if (window[0] != ']' || window[1] != '>') return false;
    ConsumeInput(2);
    return true;
  }
  const InputMark mark = MarkInput();
  const std::uint64_t counted = InputBytesRead();
  std::uint8_t first, second;
  if (ReadSourceByte(first) == kOk && first == ']' && ReadSourceByte(second) == kOk && second == '>') return true;
  SeekInputMark(mark);
  SetInputBytesRead(counted);
  return false;
}

// After the "[" of an ignored section: up to the "]]>" that ends it, each
// "<![" inside opening a section that a "]]>" must end first.
Status SkipIgnoredSection() {
  std::uint32_t nested = 0;
  std::uint8_t before = 0, last = 0;  // the two bytes before the one read
  for (;;) {
    std::uint8_t byte;
    const Status status = ReadSourceByte(byte);
    // Cut off by the end of the document or of its entity's text.
    if (status == kEndOfInput || status == kEndOfSource) return kOk;
    if (status != kOk) return status;
    const bool opens = before == '<' && last == '!' && byte == '[';
    const bool ends = before == ']' && last == ']' && byte == '>';
    if (ends && nested == 0) return kOk;
    if (opens || ends) {
      nested = opens ? nested + 1 : nested - 1;
      before = last = 0;  // no delimiter begins inside the one just read
      continue;
    }
    before = last;
    last = byte;
  }
}

}  // namespace

Status HandleMarkedSection() {
  SectionKeywordReader keywords;
  SectionStatus status = SectionStatus::Include;
  for (;;) {
    SectionToken token;
    char name[kMaxNameLength + 1];
    if (const Status read = keywords.Next(token, name); read != kOk) return read;
    if (token == SectionToken::Open) break;
    SectionStatus named;
    if (!FindSectionKeyword(name, named)) return kMarkupSyntax;
    status = Stronger(status, named);
  }
  switch (status) {
    case SectionStatus::Ignore: return SkipIgnoredSection();
    case SectionStatus::Cdata: Instance.Sections.Text = SectionText::Cdata; break;
    case SectionStatus::Rcdata: Instance.Sections.Text = SectionText::Rcdata; break;
    case SectionStatus::Include: ++Instance.Sections.Included; break;
  }
  return kOk;
}

Status RunSectionTextStep(std::uint8_t c) {
  if (c == ']' && TakeSectionEnd()) {
    Instance.Sections.Text = SectionText::Markup;
    return kOk;
  }
  if (c == '&' && Instance.Sections.Text == SectionText::Rcdata) return HandleReference();
  return RunTextStep(c);
}

bool EndIncludedSection() {
  // In CDATA or RCDATA declared content no "]]>" is recognised.
  if (Instance.Sections.Included == 0 || InCharacterContent() || !TakeSectionEnd()) return false;
  --Instance.Sections.Included;
  return true;
}

}  // namespace sg2prs

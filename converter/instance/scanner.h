// The pieces of the instance scanner and what they share. Each handler reads
// the rest of one piece of markup after its first byte and returns a status:
// 0 done; 1 not markup after all and 39 malformed (the first byte then goes
// out as text); 2 out of memory; 14 a failed write; 42 the input ended inside
// the piece; 43 nesting too deep; a table model's status.
#pragma once

#include <cstdint>

#include "converter/instance/instance_sink.h"
#include "converter/instance/instance_state.h"
#include "converter/session/status.h"

namespace sg2prs {

// Element events, counted for the step.
Status SendElementEvent(std::uint16_t element, ElementEvent event);

// One content character. `referenced` marks one that a character reference
// gave: a referenced CR or LF never pairs with the byte after it.
Status WriteTextChar(std::uint8_t byte, bool referenced = false);
// After a content character: copies the plain data bytes that follow it in
// the input buffer to the output as their own steps would (see WriteTextChar).
void CopyDataRun();
// A step that is a content character: the character, and the plain data
// bytes after it. Inline: most steps are one.
inline Status RunTextStep(std::uint8_t c) {
  Instance.StepIsText = true;
  const Status status = WriteTextChar(c);
  if (status == kOk) CopyDataRun();
  return status;
}
// A byte of copied markup (comments, processing instructions): written with
// the escape rule only, and not at all in a table's measuring pass.
Status PutMarkupChar(std::uint8_t byte);

// After "<", "&" and "<!".
Status HandleMarkup();
Status HandleReference();
Status HandleMarkupDeclaration();
// Inside CDATA or RCDATA declared content, where only an end tag is markup.
bool InCharacterContent();

// Marked sections: after "<![", the status keywords, the "[" and what the
// status does with the content; a step inside a CDATA or RCDATA section;
// after a "]" in ordinary content, true when "]]>" ended an included
// section (nothing is consumed otherwise).
Status HandleMarkedSection();
Status RunSectionTextStep(std::uint8_t c);
bool EndIncludedSection();
// After "<?".
Status CopyProcessingInstruction();

// After "<" and the element's name, its id in TagId.
Status HandleStartTag();
// After "</" and the name; `element` is the element it names.
Status HandleEndTag(std::uint16_t element);
Status ReadAttributes();
// The list of a tag without attributes.
void EmptyAttributeList();

}  // namespace sg2prs

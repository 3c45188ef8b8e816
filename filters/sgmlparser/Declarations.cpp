/*
 * Moves strings out of the parser's value nodes into entity and notation declarations, and holds a
 * notation's single reference to its attribute list. Fill takes the texts over, so the nodes are
 * left without them. OpenText turns an internal entity's text into an in-memory input source that
 * reads that text where it lies.
 */
#include "Declarations.h"

#include <new>

#include "AttributeList.h"
#include "InputSource.h"
#include "TextString.h"
#include "ValueList.h"
#include "WideText.h"

namespace vx::sgml {

NotationDecl::~NotationDecl() {
  // Gives back the one reference that TakeAttributes took.
  if (attributes) attributes->Release();
}

void NotationDecl::Fill(ValueList& node) {
  ValueList* publicNode = node.First();
  ValueList* systemNode = publicNode ? publicNode->Next() : nullptr;
  // A missing child sets its identifier to null, which drops any earlier value.
  publicId = publicNode ? publicNode->TakeText() : nullptr;
  systemId = systemNode ? systemNode->TakeText() : nullptr;
}

bool NotationDecl::TakeAttributes(AttributeList* list) {
  // A second list is refused without taking a reference, and so is a null list.
  if (attributes || !list) return false;
  attributes = list;
  list->AddRef();
  return true;
}

void EntityDecl::Fill(ValueList& node) {
  // A node with its own text is an internal entity: its text, length and type are taken, and no
  // children are read.
  if (node.Text()) {
    entityType = node.Type();
    textLength = node.Length();
    text = node.TakeText();
    return;
  }
  ValueList* external = node.First();
  if (!external) return;
  // With a single child the first and the last are one node: its text
  // goes to the public identifier and the system identifier stays empty.
  if (ValueList* first = external->First()) publicId = first->TakeText();
  if (ValueList* last = external->Last()) systemId = last->TakeText();
  ValueList* spec = external->Next();
  if (!spec) return;
  // The type comes from the second child even when that child has no notation child.
  entityType = spec->Type();
  if (ValueList* notation = spec->First()) notationName = notation->TakeText();
}

std::unique_ptr<InputSource> EntityDecl::OpenText() const {
  if (!text) return nullptr;
  std::unique_ptr<InputSource> source(new (std::nothrow) InputSource);
  if (!source) return nullptr;
  const uint16_t nameLength = WideLength(name);
  // The name is copied with its terminator, so the source's name does not point into the table's
  // key block.
  source->name.reset(new (std::nothrow) char16_t[size_t{nameLength} + 1]);
  if (!source->name) return nullptr;
  WideCopyN(source->name.get(), name ? name : u"", size_t{nameLength} + 1);
  // The buffer is the declaration's own text, not a copy; count equals capacity, so the whole text
  // counts as already loaded.
  source->buffer = text.get();
  source->capacity = textLength;
  source->count = textLength;
  source->endSeen = 1;
  return source;
}

}  // namespace vx::sgml

/*
 * Holds the prolog stage's two process-wide pointers and two helpers on the conversion heap.
 * CopyText makes NUL-terminated copies; ReleaseEntity frees every string and data attribute an
 * entity record owns, then empties the record.
 */
#include "converter/prolog/prolog_context.h"

#include <cstring>

#include "converter/session/conversion_heap.h"

namespace sg2prs {

PrologContext* Prolog = nullptr;
SymbolNode* KeptParameters = nullptr;

void ResetPrologState() {
  Prolog = nullptr;
  KeptParameters = nullptr;
}

char* CopyText(const char* text, std::size_t length) {
  // One extra byte holds the NUL, so a length of 0 gives a one-byte empty string.
  char* copy = static_cast<char*>(ConversionHeap->Allocate(length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

void ReleaseEntity(PrologEntity& entity) {
  ConversionHeap->Free(entity.Text);
  ConversionHeap->Free(entity.PublicId);
  ConversionHeap->Free(entity.SystemId);
  ConversionHeap->Free(entity.FileName);
  ConversionHeap->Free(entity.Notation);
  // Next is saved before the node is freed, because the node cannot be read after Free.
  for (DataAttribute* attribute = entity.Attributes; attribute;) {
    DataAttribute* next = attribute->Next;
    ConversionHeap->Free(attribute->Name);
    ConversionHeap->Free(attribute->Value);
    ConversionHeap->Free(attribute);
    attribute = next;
  }
  entity = PrologEntity{};
}

}  // namespace sg2prs

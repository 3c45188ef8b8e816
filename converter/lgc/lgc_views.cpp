/*
 * Implements the out-of-line views. Each one first checks its id against the section's count, then
 * hands an offset to LgcTextAt or a range to LgcSectionRange, which clip to the section. Every
 * answer is therefore a record, span or text inside the loaded file, or empty.
 */
#include "converter/lgc/lgc_views.h"

#include "converter/lgc/lgc_format.h"

namespace sg2prs {
namespace {

using namespace lgc;

// Null when no file is loaded, so that callers need not test Lgc.
const LgcSection* SectionOf(int number) { return Lgc ? &Lgc->Sections[number] : nullptr; }

std::uint16_t CountOf(int number) {
  const LgcSection* s = SectionOf(number);
  // A section without a buffer counts as empty, as section 15 does once all its values are
  // dropped.
  return s && s->Data ? s->Count : 0;
}

template <class T>
const T* Record(int number, std::uint16_t index) {
  if (index >= CountOf(number)) return nullptr;
  return static_cast<const T*>(SectionOf(number)->Data) + index;
}

}  // namespace

std::uint16_t LgcAttributeCount() { return CountOf(kLgcAttributes); }
std::uint16_t LgcEntityCount() { return CountOf(kLgcEntities); }

std::span<const LgcAttributeRecord> ElementAttributes(std::uint16_t element) {
  const LgcElementRecord* r = LgcElement(element);
  return r ? LgcSectionRange<LgcAttributeRecord>(kLgcAttributes, r->FirstAttribute, r->AttributeCount)
           : std::span<const LgcAttributeRecord>();
}

std::span<const std::uint16_t> ElementOccurrences(std::uint16_t element) {
  const LgcElementRecord* r = LgcElement(element);
  return r ? LgcSectionRange<std::uint16_t>(kLgcOccurrences, r->FirstOccurrence, r->OccurrenceCount)
           : std::span<const std::uint16_t>();
}

std::string_view AttributeName(std::uint16_t attribute) {
  const LgcAttributeRecord* a = Record<LgcAttributeRecord>(kLgcAttributes, attribute);
  return a ? LgcTextAt(kLgcAttributeNames, a->NameOffset) : std::string_view();
}

std::string_view AttributeValues(std::uint16_t attribute) {
  const LgcAttributeRecord* a = Record<LgcAttributeRecord>(kLgcAttributes, attribute);
  // Only kind 0 stores its values as text; for any other kind ValuesOffset is not read.
  return a && a->DeclaredKind == 0 ? LgcTextAt(kLgcAttributeTexts, a->ValuesOffset) : std::string_view();
}

std::string_view AttributeDefault(std::uint16_t attribute) {
  const LgcAttributeRecord* a = Record<LgcAttributeRecord>(kLgcAttributes, attribute);
  return a && a->DefaultKind == 0 ? LgcTextAt(kLgcAttributeTexts, a->DefaultOffset) : std::string_view();
}

std::string_view EntityName(std::uint16_t entity) {
  const LgcEntityRecord* e = Record<LgcEntityRecord>(kLgcEntities, entity);
  return e ? LgcTextAt(kLgcEntityNames, e->NameOffset) : std::string_view();
}

std::string_view EntityText(std::uint16_t entity) {
  const LgcEntityRecord* e = Record<LgcEntityRecord>(kLgcEntities, entity);
  if (!e) return {};
  const std::uint32_t size = CountOf(kLgcEntityTexts);
  std::uint32_t end = size;
  // The next entity's offset ends this text: entity 0 at offset 0 and entity 1 at offset 5 give
  // entity 0 the bytes 0 to 4.
  if (entity + 1u < CountOf(kLgcEntities))
    end = Record<LgcEntityRecord>(kLgcEntities, std::uint16_t(entity + 1))->TextOffset;
  // Equal offsets give an empty text; offsets out of order or past the section also give empty
  // rather than a wrapped length.
  if (e->TextOffset >= end || end > size) return {};
  return std::string_view(static_cast<const char*>(SectionOf(kLgcEntityTexts)->Data) + e->TextOffset,
                          end - e->TextOffset);
}

}  // namespace sg2prs

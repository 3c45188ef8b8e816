/*
 * Answers lookups on the current Lgc descriptor: elements and entities by name, element and
 * attribute names, the EMPTY flag, and counts of attributes by default kind. Element and attribute
 * names compare case-folded and entity names exactly, each over at most its first kMaxNameCompare
 * bytes. Element and entity lookups try the caller's current id first. Element lookup then uses
 * the name index, but only when the index covers exactly the real elements.
 */
#include "converter/lgc/lgc_queries.h"

#include <string_view>

#include "converter/io/case_fold.h"
#include "converter/lgc/lgc_format.h"
#include "converter/lgc/lgc_name_index.h"
#include "converter/lgc/lgc_views.h"

namespace sg2prs {
namespace {

using namespace lgc;

// A null name reads as the empty name.
std::string_view NameOf(const char* name) { return name ? std::string_view(name) : std::string_view(); }

bool SameNameFolded(std::string_view a, std::string_view b) {
  return EqualNoCase(a.substr(0, kMaxNameCompare), b.substr(0, kMaxNameCompare));
}

bool SameNameExact(std::string_view a, std::string_view b) {
  return a.substr(0, kMaxNameCompare) == b.substr(0, kMaxNameCompare);
}

// 0 without a descriptor.
std::uint16_t FirstReal() { return Lgc ? Lgc->FirstRealElement : 0; }

const LgcAttributeRecord* Attribute(std::uint16_t attribute) {
  // Ids at or past the attribute count give null, which the IsAttr queries read as false.
  if (attribute >= LgcAttributeCount()) return nullptr;
  return static_cast<const LgcAttributeRecord*>(Lgc->Sections[kLgcAttributes].Data) + attribute;
}

std::uint32_t CountDefaultKind(std::uint16_t element, std::uint8_t kind) {
  std::uint32_t n = 0;
  // Each bool adds 0 or 1, so n counts the element's attributes of that default kind.
  for (const LgcAttributeRecord& a : ElementAttributes(element)) n += a.DefaultKind == kind;
  return n;
}

}  // namespace

bool FindElementIndex(std::uint16_t& element, const char* name) {
  const std::string_view wanted = NameOf(name);
  const std::uint16_t count = LgcElementCount();
  // The id passed in is kept when its name matches, unless IsInternalElement holds for it.
  if (element < count && !IsInternalElement(element) && SameNameFolded(wanted, ElementName(element))) return true;
  // The index holds, for each folded name, the lowest id from the first real
  // element on: what the scan below would stop at.
  if (Lgc && HasElementNameIndex(*Lgc, FirstReal(), count)) {
    if (FindIndexedElement(*Lgc, wanted, element)) return true;
    // With an index, a miss is final: no scan follows.
    element = kUndeclaredElement;
    return false;
  }
  // Without a matching index, the lowest matching id from the first real element wins.
  for (std::uint32_t id = FirstReal(); id < count; ++id) {
    if (SameNameFolded(wanted, ElementName(std::uint16_t(id)))) {
      element = std::uint16_t(id);
      return true;
    }
  }
  element = kUndeclaredElement;
  return false;
}

const char* GetElementName(std::uint16_t element) {
  const std::string_view name = ElementName(element);
  // An empty name returns a literal "" without reading Lgc.
  if (name.empty()) return "";
  // The view ends at the name's NUL unless the section ends first.
  const LgcSection& names = Lgc->Sections[kLgcElementNames];
  const char* end = static_cast<const char*>(names.Data) + names.Count;
  // A name that runs to the section's end without a NUL gives "" rather than an unterminated
  // pointer.
  return name.data() + name.size() < end ? name.data() : "";
}

// A full scan, not stopping at the first greater name: it cannot miss
// whatever order the file's compiler sorted the names in.
std::int32_t FindAttributeIndex(const char* name, std::uint16_t element) {
  const LgcElementRecord* r = LgcElement(element);
  if (!r) return -1;
  const std::string_view wanted = NameOf(name);
  const std::span<const LgcAttributeRecord> attributes = ElementAttributes(element);
  // The id returned is absolute: FirstAttribute plus the position within the element's attributes.
  for (std::uint32_t i = 0; i < attributes.size(); ++i)
    if (SameNameFolded(wanted, AttributeName(std::uint16_t(r->FirstAttribute + i))))
      return std::int32_t(r->FirstAttribute + i);
  return -1;
}

bool IsEmptyElement(std::uint16_t element) {
  const LgcElementRecord* r = LgcElement(element);
  return r && (r->Flags & kEmptyElementFlag);
}

bool FindGeneralEntity(std::uint16_t& entity, const char* name) {
  const std::string_view wanted = NameOf(name);
  const std::uint16_t count = LgcEntityCount();
  // Entity names compare exactly, with case kept, and the scan starts at id 0.
  if (entity < count && SameNameExact(wanted, EntityName(entity))) return true;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (SameNameExact(wanted, EntityName(std::uint16_t(i)))) {
      entity = std::uint16_t(i);
      return true;
    }
  }
  // A miss leaves kNoEntity in `entity`.
  entity = kNoEntity;
  return false;
}

std::uint32_t CountAttrsDefaultTwo(std::uint16_t element) {
  const LgcElementRecord* r = LgcElement(element);
  // Only elements flagged with current attributes count their kind-2 attributes; the others report
  // 0.
  if (!r || !(r->AuxFlags & kCurrentAttributesFlag)) return 0;
  return CountDefaultKind(element, 2);
}

std::uint32_t CountAttrsDefaultZero(std::uint16_t element) { return CountDefaultKind(element, 0); }

bool IsAttrDefaultTwo(std::uint16_t attribute) {
  const LgcAttributeRecord* a = Attribute(attribute);
  return a && a->DefaultKind == 2;
}

bool IsAttrDefaultZero(std::uint16_t attribute) {
  const LgcAttributeRecord* a = Attribute(attribute);
  return a && a->DefaultKind == 0;
}

}  // namespace sg2prs

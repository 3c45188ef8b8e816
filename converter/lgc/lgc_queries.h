// The small queries over the loaded LGC file (Lgc). Each is total: an id or
// index at or past its count answers "", false, 0 or -1; no loaded file acts
// as an empty one; a null name as "".
#pragma once

#include <cstdint>

#include "converter/lgc/lgc_format.h"

namespace sg2prs {

// 2 <= element < FirstRealElement: a nested model group. Inline: the element
// engine asks it at every content token it passes.
// The first real element is tested first: most ids asked about lie at or
// past it.
inline bool IsInternalElement(std::uint16_t element) {
  return element < (Lgc ? Lgc->FirstRealElement : 0) && element >= lgc::kFirstPossibleRealElement;
}

// Finds a real element by name without regard to case. `element` holds a
// hint on entry (ids 0 and 1 are found only as the hint); the id on success,
// 32760 on failure.
bool FindElementIndex(std::uint16_t& element, const char* name);

// The element's NUL-terminated name; "" past the element count.
const char* GetElementName(std::uint16_t element);

// The index in section 7 of the element's attribute of that name (without
// regard to case), or -1.
std::int32_t FindAttributeIndex(const char* name, std::uint16_t element);

bool IsEmptyElement(std::uint16_t element);

// Finds a general entity by name, with case. `entity` holds a hint on entry;
// the index on success, 65534 on failure.
bool FindGeneralEntity(std::uint16_t& entity, const char* name);

// The element's attributes of default kind 2 (counted only when its AuxFlags
// have 0x02), and of default kind 0.
std::uint32_t CountAttrsDefaultTwo(std::uint16_t element);
std::uint32_t CountAttrsDefaultZero(std::uint16_t element);
bool IsAttrDefaultTwo(std::uint16_t attribute);
bool IsAttrDefaultZero(std::uint16_t attribute);

}  // namespace sg2prs

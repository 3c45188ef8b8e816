// Read-only views of the loaded LGC file (Lgc) for the stages that walk it:
// an element's ranges as spans, names and texts as string views. Every view
// is total: an id or index at or past its count, a range that does not fit
// its section, or no loaded file gives an empty view.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "converter/lgc/lgc_descriptor.h"

namespace sg2prs {

// The element engine asks these three for every content token it passes, so
// they are inline.
inline std::uint16_t LgcElementCount() {
  const LgcSection* s = Lgc ? &Lgc->Sections[kLgcElements] : nullptr;
  return s && s->Data ? s->Count : 0;
}
std::uint16_t LgcAttributeCount();
std::uint16_t LgcEntityCount();

// The element's record, or null past the element count.
inline const LgcElementRecord* LgcElement(std::uint16_t element) {
  if (element >= LgcElementCount()) return nullptr;
  return static_cast<const LgcElementRecord*>(Lgc->Sections[kLgcElements].Data) + element;
}

inline std::span<const ContentToken> ElementTokens(std::uint16_t element) {
  const LgcElementRecord* r = LgcElement(element);
  if (!r || r->TokenCount == 0) return {};
  const LgcSection& tokens = Lgc->Sections[kLgcContentTokens];
  const std::uint32_t available = tokens.Data ? tokens.Count : 0;
  if (std::uint32_t(r->FirstToken) + r->TokenCount > available) return {};
  return std::span<const ContentToken>(static_cast<const ContentToken*>(tokens.Data) + r->FirstToken,
                                       r->TokenCount);
}
std::span<const std::uint16_t> ElementInclusions(std::uint16_t element);
std::span<const std::uint16_t> ElementExclusions(std::uint16_t element);
std::span<const LgcAttributeRecord> ElementAttributes(std::uint16_t element);
std::span<const std::uint16_t> ElementOccurrences(std::uint16_t element);

std::string_view ElementName(std::uint16_t element);
std::string_view AttributeName(std::uint16_t attribute);
// The allowed name tokens, separated by blanks, of a kind-0 declared value;
// "" for any other kind.
std::string_view AttributeValues(std::uint16_t attribute);
// The default value of default kind 0; "" for any other kind.
std::string_view AttributeDefault(std::uint16_t attribute);
std::string_view EntityName(std::uint16_t entity);
// The replacement text: up to the next entity's text, or to the end of the
// texts for the last entity.
std::string_view EntityText(std::uint16_t entity);

}  // namespace sg2prs

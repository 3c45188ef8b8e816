// Read-only views of the loaded LGC file (Lgc) for the stages that walk it:
// an element's ranges as spans, names and texts as string views. Every view
// is total: an id or index at or past its count, a range that does not fit
// its section, or no loaded file gives an empty view.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "converter/lgc/lgc_descriptor.h"

namespace sg2prs {

// The element engine asks these for every content token it passes, so they
// are inline.
inline std::uint16_t LgcElementCount() { return Lgc ? Lgc->ElementCount : 0; }
std::uint16_t LgcAttributeCount();
std::uint16_t LgcEntityCount();

// The element's record, or null past the element count.
inline const LgcElementRecord* LgcElement(std::uint16_t element) {
  if (element >= LgcElementCount()) return nullptr;
  return static_cast<const LgcElementRecord*>(Lgc->Sections[kLgcElements].Data) + element;
}

// Records `first` to `first + count - 1` of a section; empty when they do not
// all lie in it.
template <class T>
std::span<const T> LgcSectionRange(int section, std::uint32_t first, std::uint32_t count) {
  const LgcSection& s = Lgc->Sections[section];
  if (count == 0 || first + count > (s.Data ? s.Count : 0u)) return {};
  return std::span<const T>(static_cast<const T*>(s.Data) + first, count);
}

// LgcSectionRange over the content tokens, whose count the descriptor keeps.
inline std::span<const ContentToken> ContentTokenRange(std::uint32_t first, std::uint32_t count) {
  if (count == 0 || first + count > Lgc->ContentTokenCount) return {};
  return std::span<const ContentToken>(static_cast<const ContentToken*>(Lgc->Sections[kLgcContentTokens].Data) + first,
                                       count);
}

// Inline too: asked for every open element at every start tag. Always: the
// link-time inliner of the shipped library otherwise makes it a call in
// the walk as soon as it has one caller more.
[[gnu::always_inline]] inline std::span<const ContentToken> ElementTokens(std::uint16_t element) {
  const LgcElementRecord* r = LgcElement(element);
  return r ? ContentTokenRange(r->FirstToken, r->TokenCount) : std::span<const ContentToken>();
}
inline std::span<const std::uint16_t> ElementInclusions(std::uint16_t element) {
  const LgcElementRecord* r = LgcElement(element);
  return r ? LgcSectionRange<std::uint16_t>(kLgcInclusions, r->FirstInclusion, r->InclusionCount)
           : std::span<const std::uint16_t>();
}
inline std::span<const std::uint16_t> ElementExclusions(std::uint16_t element) {
  const LgcElementRecord* r = LgcElement(element);
  return r ? LgcSectionRange<std::uint16_t>(kLgcExclusions, r->FirstExclusion, r->ExclusionCount)
           : std::span<const std::uint16_t>();
}
std::span<const LgcAttributeRecord> ElementAttributes(std::uint16_t element);
std::span<const std::uint16_t> ElementOccurrences(std::uint16_t element);

// The NUL-terminated text at `offset` of a text section, never past its end.
// Inline with ElementName, which the output stage asks at every element.
inline std::string_view LgcTextAt(int section, std::uint32_t offset) {
  const LgcSection* s = Lgc ? &Lgc->Sections[section] : nullptr;
  const std::uint32_t size = s && s->Data ? s->Count : 0;
  if (offset >= size) return {};
  const char* text = static_cast<const char*>(s->Data) + offset;
  const void* nul = std::memchr(text, 0, size - offset);
  return std::string_view(text, nul ? static_cast<const char*>(nul) - text : size - offset);
}

inline std::string_view ElementName(std::uint16_t element) {
  const LgcElementRecord* r = LgcElement(element);
  return r ? LgcTextAt(kLgcElementNames, r->NameOffset) : std::string_view();
}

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

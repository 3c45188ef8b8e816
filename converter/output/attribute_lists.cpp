/*
 * Builds and reads the attribute lists of output entries; each list is a run of NUL-ended name and
 * value strings closed by one more NUL. BuildAttributeList copies the entry's tag pairs and marks
 * which omissible definitions the tag gave: kind 0, plus kind 2 when CountAttrsDefaultTwo reports
 * any for the element. It stores kind-2 values from the tag in the shared current list. It then
 * appends the remembered values and the declared defaults of the definitions left out. The current
 * list lives in Output, set by AdoptCurrentAttributes and freed by ReleaseCurrentAttributes.
 * FindAttributeValue reads a built list by the entry's sequence number.
 */
#include "converter/output/attribute_lists.h"

#include <cstring>

#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"
#include "converter/output/output_state.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs {

namespace {

constexpr std::uint8_t kDefaultValue = 0;
constexpr std::uint8_t kKeepsLastValue = 2;

// One attribute definition of the element that the tag may leave out.
struct Omissible {
  std::uint16_t Attribute;
  std::uint8_t Kind;
  bool Specified;
  CurrentAttributeEntry* Current;  // kind 2
};

// The name and value pairs of a list of `length` bytes (its final NUL
// included); an empty value does not end the walk.
template <class F>
void ForEachPair(const char* list, std::size_t length, F&& fn) {
  std::size_t at = 0;
  // Stops once only the final NUL is left; a length of 0 walks nothing.
  while (length && at < length - 1) {
    const char* name = list + at;
    const std::size_t nameLength = strnlen(name, length - at);
    // An empty name marks the list's end, and a name that runs into the final NUL has no value.
    // Example: a, NUL, x, NUL, NUL (length 5) yields (a, x), then at is 4 and the loop test ends
    // the walk.
    if (nameLength == 0 || at + nameLength + 1 >= length) return;
    const char* value = name + nameLength + 1;
    const std::size_t valueLength = strnlen(value, length - at - nameLength - 1);
    if (!fn(std::string_view(name, nameLength), std::string_view(value, valueLength))) return;
    at += nameLength + 1 + valueLength + 1;
  }
}

void Remember(CurrentAttributeEntry& current, std::string_view value) {
  char* copy = static_cast<char*>(ConversionHeap->Allocate(value.size() + 1));
  if (!copy) {
    Output.OutputMemoryRefused = true;
    return;
  }
  std::memcpy(copy, value.data(), value.size());
  copy[value.size()] = '\0';
  // The old copy is freed only once the new one exists, so a refused allocation keeps the old
  // value and flags the conversion to end.
  ConversionHeap->Free(current.Value);
  current.Value = copy;
  // ValueLength counts the NUL, as the length sum in BuildAttributeList expects.
  current.ValueLength = static_cast<std::uint32_t>(value.size() + 1);
}

// Attribute names in actions are matched as the C locale would: ASCII
// letters only.
bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Writes the text and its NUL and returns the byte after them; the caller must already have sized
// the buffer.
char* Put(char* at, std::string_view text) {
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  return at + text.size() + 1;
}

}  // namespace

void AdoptCurrentAttributes(CurrentAttributeEntry* list, std::uint16_t count) {
  // Ownership of the list passes to Output, and ReleaseCurrentAttributes frees it.
  Output.CurrentAttributeList = list;
  Output.CurrentAttributeCount = count;
}

void ReleaseCurrentAttributes() {
  // Without a heap nothing is freed, but the list is still forgotten.
  if (ConversionHeap) {
    for (std::uint16_t i = 0; Output.CurrentAttributeList && i < Output.CurrentAttributeCount; ++i)
      ConversionHeap->Free(Output.CurrentAttributeList[i].Value);
    ConversionHeap->Free(Output.CurrentAttributeList);
  }
  Output.CurrentAttributeList = nullptr;
  Output.CurrentAttributeCount = 0;
}

CurrentAttributeEntry* FindCurrentAttribute(std::uint16_t attribute) {
  for (std::uint16_t i = 0; Output.CurrentAttributeList && i < Output.CurrentAttributeCount; ++i)
    if (Output.CurrentAttributeList[i].Attribute == attribute) return &Output.CurrentAttributeList[i];
  return nullptr;
}

void BuildAttributeList(OutputEntry& entry, TagAttributeList tagList) {
  entry.Attributes = nullptr;
  entry.AttributesLength = 0;
  // The tag list is copied by its stated length, so empty values and the
  // pairs after them come along.
  const char* tag = "";
  // A missing tag list counts as one holding only its final NUL, so tagLength is never 0 and
  // tagLength - 1 below stays valid.
  std::size_t tagLength = 1;
  if (tagList.Data && tagList.Length > 0) {
    tag = reinterpret_cast<const char*>(tagList.Data);
    tagLength = tagList.Length;
  }
  // Kind 2 counts only for an element that keeps last values.
  const bool current = CountAttrsDefaultTwo(entry.Element) != 0;
  const std::span<const LgcAttributeRecord> attributes = ElementAttributes(entry.Element);

  // An element's few definitions fit the frame; more take a heap block.
  constexpr std::size_t kInFrame = 32;
  Omissible inFrame[kInFrame];
  Omissible* omissible = inFrame;
  if (attributes.size() > kInFrame) {
    omissible = ConversionHeap->New<Omissible>(attributes.size());
    if (!omissible) {
      Output.OutputMemoryRefused = true;
      return;
    }
  }
  std::uint32_t count = 0;
  if (const LgcElementRecord* record = attributes.empty() ? nullptr : LgcElement(entry.Element)) {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      // Attribute indexes are global; the element record gives where its definitions start.
      const auto index = static_cast<std::uint16_t>(record->FirstAttribute + i);
      const std::uint8_t kind = attributes[i].DefaultKind;
      // Only kinds 0 and 2 are ever appended. Current may be null when the remembered list has no
      // entry for the index.
      if (kind == kKeepsLastValue && current)
        omissible[count++] = {index, kind, false, FindCurrentAttribute(index)};
      else if (kind == kDefaultValue)
        omissible[count++] = {index, kind, false, nullptr};
    }
  }
  if (count) {
    // Each name in the list is followed by its NUL.
    ForEachPair(tag, tagLength, [&](std::string_view name, std::string_view value) {
      // The name can be passed as a C string because each name in the list ends with its NUL.
      const std::int32_t index = FindAttributeIndex(name.data(), entry.Element);
      for (std::uint32_t i = 0; i < count; ++i) {
        if (omissible[i].Attribute != index) continue;
        omissible[i].Specified = true;
        // A kind-2 value given in the tag becomes the remembered value for later elements; because
        // it is Specified, it is not appended again here.
        if (omissible[i].Current) Remember(*omissible[i].Current, value);
      }
      return true;
    });
  }

  // What the tag left out: the remembered values first, then the defaults.
  auto added = [&](const Omissible& item, std::uint8_t kind) {
    // A default is appended whenever the tag left it out; a kind-2 item is appended only once a
    // value has been remembered.
    return !item.Specified && item.Kind == kind && (kind == kDefaultValue || (item.Current && item.Current->Value));
  };
  // Starting from tagLength lets the tag's final NUL stand for the list's closing NUL. Each
  // appended pair adds both strings with their NULs. Example: a tag holding a=x (5 bytes) plus the
  // default b=y gives 5 + 4 = 9.
  std::size_t length = tagLength;
  for (const std::uint8_t kind : {kKeepsLastValue, kDefaultValue}) {
    for (std::uint32_t i = 0; i < count; ++i) {
      const Omissible& item = omissible[i];
      if (!added(item, kind)) continue;
      length += kind == kKeepsLastValue
                    ? item.Current->NameLength + item.Current->ValueLength
                    : AttributeName(item.Attribute).size() + 1 + AttributeDefault(item.Attribute).size() + 1;
    }
  }
  // A length of 1 means an empty tag and nothing appended, so the entry keeps no list.
  if (length > 1) {
    if (char* list = static_cast<char*>(ConversionHeap->Allocate(length))) {
      // The tag is copied without its final NUL, which is written last, after the appended pairs.
      std::memcpy(list, tag, tagLength - 1);
      char* at = list + tagLength - 1;
      for (const std::uint8_t kind : {kKeepsLastValue, kDefaultValue}) {
        for (std::uint32_t i = 0; i < count; ++i) {
          const Omissible& item = omissible[i];
          if (!added(item, kind)) continue;
          if (kind == kKeepsLastValue) {
            // NameLength and ValueLength include the NUL, hence the minus 1; Put writes the NUL
            // back.
            at = Put(at, std::string_view(item.Current->Name, item.Current->NameLength - 1));
            at = Put(at, std::string_view(item.Current->Value, item.Current->ValueLength - 1));
          } else {
            at = Put(at, AttributeName(item.Attribute));
            at = Put(at, AttributeDefault(item.Attribute));
          }
        }
      }
      *at = '\0';
      entry.Attributes = list;
      entry.AttributesLength = length;
    } else {
      Output.OutputMemoryRefused = true;
    }
  }
  if (omissible != inFrame) ConversionHeap->Free(omissible);
}

const char* FindAttributeValue(std::uint32_t sequence, std::string_view name) {
  // The entry holding that sequence decides, even when its list lacks the name.
  for (int i = Output.OutputTop; i >= 0; --i) {
    const OutputEntry& entry = Output.OutputStack[i];
    if (entry.Sequence != sequence) continue;
    if (!entry.Attributes) return nullptr;
    const char* found = nullptr;
    ForEachPair(entry.Attributes, entry.AttributesLength, [&](std::string_view candidate, std::string_view value) {
      if (!EqualAsciiNoCase(candidate, name)) return true;
      // The value points into the entry's own list, NUL-ended there, and lives only until that
      // list is freed when the entry closes.
      found = value.data();
      return false;
    });
    return found;
  }
  return nullptr;
}

}  // namespace sg2prs

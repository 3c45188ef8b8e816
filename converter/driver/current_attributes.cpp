/*
 * Collects the attributes whose default kind is kKeepsLastValue from the LGC attribute section
 * into a list on the conversion heap, shrinks it to the entries found, and hands it to the output
 * stage's attribute lists.
 */
#include "converter/driver/current_attributes.h"

#include "converter/lgc/lgc_views.h"
#include "converter/output/attribute_lists.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/status.h"

namespace sg2prs {

namespace {
constexpr std::uint8_t kKeepsLastValue = 2;
}

Status BuildCurrentAttributeList() {
  const LgcSection& section = LgcSections[kLgcAttributes];
  if (section.Count == 0 || !section.Data) return kOk;
  // Sized for every attribute, because how many qualify is known only after the scan; filled
  // counts the entries used.
  auto* list = ConversionHeap->New<CurrentAttributeEntry>(section.Count);
  if (!list) return kOutOfMemory;
  const auto* attributes = static_cast<const LgcAttributeRecord*>(section.Data);
  std::uint16_t filled = 0;
  for (std::uint16_t i = 0; i < section.Count; ++i) {
    if (attributes[i].DefaultKind != kKeepsLastValue) continue;
    const std::string_view name = AttributeName(i);
    CurrentAttributeEntry& entry = list[filled++];
    entry.Attribute = i;
    entry.Name = name.data() ? name.data() : "";
    // The length counts the terminating NUL, so the name "size" gives 5.
    entry.NameLength = static_cast<std::uint32_t>(name.size() + 1);
  }
  if (filled == 0) {
    ConversionHeap->Free(list);
    return kOk;
  }
  // A shrink that is refused leaves the list as it was made, and as good.
  void* shrunk = ConversionHeap->Reallocate(list, filled * sizeof(CurrentAttributeEntry));
  AdoptCurrentAttributes(static_cast<CurrentAttributeEntry*>(shrunk ? shrunk : list), filled);
  return kOk;
}

}  // namespace sg2prs

#include "converter/lgc/lgc_name_index.h"

#include <bit>
#include <cstring>

#include "converter/io/case_fold.h"
#include "converter/lgc/lgc_format.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs {

struct LgcNameSlot {
  std::uint32_t Hash;
  std::uint16_t Id;  // kNoNameSlot when the slot is free
};

// One block: the header, then Mask + 1 slots.
struct LgcNameIndex {
  std::uint16_t FirstId;  // the ids indexed: FirstId to EndId - 1
  std::uint16_t EndId;
  std::uint32_t Mask;
  LgcNameSlot* Slots;
};

namespace {

using lgc::kMaxNameCompare;

constexpr std::uint16_t kNoNameSlot = 0xFFFF;  // no element has this id: counts are u16

// The element's name as ElementName reads it, but from `d` rather than from
// the loaded file: the index is built before the descriptor is made current.
std::string_view NameIn(const LgcDescriptor& d, std::uint16_t element) {
  const LgcSection& records = d.Sections[kLgcElements];
  const LgcSection& names = d.Sections[kLgcElementNames];
  if (!records.Data || element >= records.Count || !names.Data) return {};
  const std::uint32_t offset = static_cast<const LgcElementRecord*>(records.Data)[element].NameOffset;
  if (offset >= names.Count) return {};
  const char* text = static_cast<const char*>(names.Data) + offset;
  const void* nul = std::memchr(text, 0, names.Count - offset);
  return std::string_view(text, nul ? static_cast<const char*>(nul) - text : names.Count - offset);
}

std::string_view Compared(std::string_view name) { return name.substr(0, kMaxNameCompare); }

// FNV-1a over the folded bytes, so names equal under the fold hash alike.
std::uint32_t FoldedHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : Compared(name)) hash = (hash ^ FoldCase(static_cast<std::uint8_t>(c))) * 16777619u;
  return hash;
}

bool SameFolded(std::string_view a, std::string_view b) { return EqualNoCase(Compared(a), Compared(b)); }

// The slot holding a name equal to `name` under the fold, or the free slot
// where it would go.
LgcNameSlot& Probe(const LgcNameIndex& index, const LgcDescriptor& d, std::string_view name, std::uint32_t hash) {
  for (std::uint32_t at = hash & index.Mask;; at = (at + 1) & index.Mask) {
    LgcNameSlot& slot = index.Slots[at];
    if (slot.Id == kNoNameSlot || (slot.Hash == hash && SameFolded(name, NameIn(d, slot.Id)))) return slot;
  }
}

}  // namespace

bool BuildElementNameIndex(LgcDescriptor& d) {
  d.ElementNameIndex = nullptr;
  if (!ConversionHeap) return false;
  const std::uint16_t first = d.FirstRealElement;
  const std::uint16_t end = d.Sections[kLgcElements].Data ? d.Sections[kLgcElements].Count : 0;
  const std::uint32_t names = end > first ? end - first : 0;
  // At most half full, so a probe ends soon at a free slot.
  const std::uint32_t slots = std::bit_ceil(2 * names + 2);
  void* block = ConversionHeap->Allocate(sizeof(LgcNameIndex) + slots * sizeof(LgcNameSlot));
  if (!block) return false;
  auto* index = static_cast<LgcNameIndex*>(block);
  index->FirstId = first;
  index->EndId = end;
  index->Mask = slots - 1;
  index->Slots = reinterpret_cast<LgcNameSlot*>(index + 1);
  for (std::uint32_t i = 0; i < slots; ++i) index->Slots[i] = {0, kNoNameSlot};
  // Ids go in ascending, and a name already present keeps its slot: the
  // lowest id of a name is the one a scan from the first real element finds.
  for (std::uint32_t id = first; id < end; ++id) {
    const std::string_view name = NameIn(d, std::uint16_t(id));
    const std::uint32_t hash = FoldedHash(name);
    LgcNameSlot& slot = Probe(*index, d, name, hash);
    if (slot.Id == kNoNameSlot) slot = {hash, std::uint16_t(id)};
  }
  d.ElementNameIndex = index;
  return true;
}

bool HasElementNameIndex(const LgcDescriptor& d, std::uint16_t first, std::uint16_t end) {
  const LgcNameIndex* index = d.ElementNameIndex;
  return index && index->FirstId == first && index->EndId == end;
}

bool FindIndexedElement(const LgcDescriptor& d, std::string_view name, std::uint16_t& element) {
  if (!d.ElementNameIndex) return false;
  const LgcNameSlot& slot = Probe(*d.ElementNameIndex, d, name, FoldedHash(name));
  if (slot.Id == kNoNameSlot) return false;
  element = slot.Id;
  return true;
}

}  // namespace sg2prs

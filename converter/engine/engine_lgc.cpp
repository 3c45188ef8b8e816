#include "converter/engine/engine_lgc.h"

namespace sg2prs {

namespace {

const EngineLgcTables* Tables = nullptr;

template <class T>
std::span<const T> Range(std::span<const T> all, std::uint32_t first, std::uint32_t count) {
  if (count == 0 || first >= all.size() || all.size() - first < count) return {};
  return all.subspan(first, count);
}

}  // namespace

void SetEngineLgcTables(const EngineLgcTables* tables) { Tables = tables; }

std::uint32_t LgcElementCount() { return Tables ? std::uint32_t(Tables->Elements.size()) : 0; }
std::uint16_t LgcFirstRealElement() { return Tables ? Tables->FirstRealElement : 0; }

const LgcElementRecord* LgcElement(std::uint32_t id) {
  return id < LgcElementCount() ? &Tables->Elements[id] : nullptr;
}

std::span<const ContentToken> LgcTokensOf(const LgcElementRecord& r) {
  return Tables ? Range(Tables->Tokens, r.FirstToken, r.TokenCount)
                : std::span<const ContentToken>{};
}
std::span<const std::uint16_t> LgcInclusionsOf(const LgcElementRecord& r) {
  return Tables ? Range(Tables->Inclusions, r.FirstInclusion, r.InclusionCount)
                : std::span<const std::uint16_t>{};
}
std::span<const std::uint16_t> LgcExclusionsOf(const LgcElementRecord& r) {
  return Tables ? Range(Tables->Exclusions, r.FirstExclusion, r.ExclusionCount)
                : std::span<const std::uint16_t>{};
}
std::span<const std::uint16_t> LgcOccurrencesOf(const LgcElementRecord& r) {
  return Tables ? Range(Tables->Occurrences, r.FirstOccurrence, r.OccurrenceCount)
                : std::span<const std::uint16_t>{};
}

bool IsInternalElement(std::uint16_t id) { return id >= 2 && id < LgcFirstRealElement(); }

}  // namespace sg2prs

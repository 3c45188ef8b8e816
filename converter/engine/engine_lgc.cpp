/*
 * Reads element records and their token, inclusion, exclusion and occurrence ranges out of the
 * loaded compiled DTD's sections, turning a missing DTD, missing section, unknown id or
 * out-of-bounds range into null or an empty span.
 */
#include "converter/engine/engine_lgc.h"

namespace sg2prs::engine {

namespace {

template <class T>
std::span<const T> Section(int number) {
  if (!Lgc || !Lgc->Sections[number].Data) return {};
  return {static_cast<const T*>(Lgc->Sections[number].Data), Lgc->Sections[number].Count};
}

template <class T>
std::span<const T> Range(int number, std::uint32_t first, std::uint32_t count) {
  std::span<const T> all = Section<T>(number);
  // Written as size minus first so that a large first plus count cannot wrap; a zero count gives
  // an empty span too. Example: size 10, first 8, count 3 is empty.
  if (count == 0 || first >= all.size() || all.size() - first < count) return {};
  return all.subspan(first, count);
}

}  // namespace

std::uint32_t ElementCount() {
  return std::uint32_t(Section<LgcElementRecord>(kLgcElements).size());
}

std::uint16_t FirstRealElement() { return Lgc ? Lgc->FirstRealElement : 0; }

const LgcElementRecord* Record(std::uint32_t id) {
  auto records = Section<LgcElementRecord>(kLgcElements);
  // Ids at or past the count have no record.
  return id < records.size() ? &records[id] : nullptr;
}

std::span<const ContentToken> Tokens(const LgcElementRecord& r) {
  return Range<ContentToken>(kLgcContentTokens, r.FirstToken, r.TokenCount);
}

std::span<const std::uint16_t> Inclusions(const LgcElementRecord& r) {
  return Range<std::uint16_t>(kLgcInclusions, r.FirstInclusion, r.InclusionCount);
}

std::span<const std::uint16_t> Exclusions(const LgcElementRecord& r) {
  return Range<std::uint16_t>(kLgcExclusions, r.FirstExclusion, r.ExclusionCount);
}

std::span<const std::uint16_t> Occurrences(const LgcElementRecord& r) {
  return Range<std::uint16_t>(kLgcOccurrences, r.FirstOccurrence, r.OccurrenceCount);
}

}  // namespace sg2prs::engine

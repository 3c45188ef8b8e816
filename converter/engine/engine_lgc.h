#pragma once
// The element engine's reading of the loaded compiled DTD: element records and
// the ranges they own. Every query is total: an id without a record gives
// null or an empty range.

#include <cstdint>
#include <span>

namespace sg2prs {

// Until the LGC loader lands: the record shapes it will provide.
struct LgcElementRecord {
  std::uint16_t NameOffset;
  std::uint16_t Flags;
  std::uint8_t TokenCount, InclusionCount, ExclusionCount, AttributeCount;
  std::uint16_t FirstToken, FirstInclusion, FirstExclusion, FirstAttribute;
  std::uint8_t AuxFlags;
  std::uint16_t WorkSlot;
  std::uint16_t OccurrenceCount;
  std::uint16_t FirstOccurrence;
};

struct ContentToken {
  std::uint8_t TokenFlags;
  std::uint8_t Reserved;
  std::uint16_t Element;
};

// A stand-in descriptor for tests until the loader lands.
struct EngineLgcTables {
  std::span<const LgcElementRecord> Elements;
  std::span<const ContentToken> Tokens;
  std::span<const std::uint16_t> Inclusions, Exclusions, Occurrences;
  std::uint16_t FirstRealElement;
};
void SetEngineLgcTables(const EngineLgcTables* tables);

std::uint32_t LgcElementCount();
std::uint16_t LgcFirstRealElement();
const LgcElementRecord* LgcElement(std::uint32_t id);
std::span<const ContentToken> LgcTokensOf(const LgcElementRecord& record);
std::span<const std::uint16_t> LgcInclusionsOf(const LgcElementRecord& record);
std::span<const std::uint16_t> LgcExclusionsOf(const LgcElementRecord& record);
std::span<const std::uint16_t> LgcOccurrencesOf(const LgcElementRecord& record);

// True for the nested model groups: ids from 2 up to the first real element.
bool IsInternalElement(std::uint16_t id);

}  // namespace sg2prs

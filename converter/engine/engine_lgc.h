#pragma once
// The element engine's reading of the loaded compiled DTD: element records and
// the ranges they own. Every query is total: an id without a record gives
// null, and a range that does not lie inside its section is empty.

#include <cstdint>
#include <span>

#include "converter/lgc/lgc_descriptor.h"

namespace sg2prs::engine {

std::uint32_t ElementCount();
std::uint16_t FirstRealElement();
const LgcElementRecord* Record(std::uint32_t id);
std::span<const ContentToken> Tokens(const LgcElementRecord& record);
std::span<const std::uint16_t> Inclusions(const LgcElementRecord& record);
std::span<const std::uint16_t> Exclusions(const LgcElementRecord& record);
std::span<const std::uint16_t> Occurrences(const LgcElementRecord& record);

}  // namespace sg2prs::engine

// Status codes of the mapping-file reader and of everything that reads its
// tables.
#pragma once

#include <cstdint>

namespace sg2prs {

using MappingStatus = std::uint32_t;

inline constexpr MappingStatus kMappingOk = 0;
inline constexpr MappingStatus kMappingNoMemory = 5;         // also: no element name list to bind
inline constexpr MappingStatus kMappingNotFound = 10;        // name or id not found
inline constexpr MappingStatus kMappingNotMappingFile = 11;  // wrong magic, product or file type
inline constexpr MappingStatus kMappingBadFile = 13;         // unreadable or malformed
inline constexpr MappingStatus kMappingTooNew = 14;          // major version above 2

}  // namespace sg2prs

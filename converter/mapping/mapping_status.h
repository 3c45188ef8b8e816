// Status codes of the mapping-file reader and of everything that reads its
// tables: a type of their own that must be looked at, as the conversion's
// statuses are (IgnoreStatus for one dropped on purpose).
#pragma once

#include <cstdint>
#include <iosfwd>

namespace sg2prs {

// [[nodiscard]]: every call that returns one is checked. The attribute has
// a declaration of its own, where the formatter reads it right.
enum class [[nodiscard]] MappingStatus : std::uint32_t;
enum class MappingStatus : std::uint32_t {
  kMappingOk = 0,
  kMappingNoMemory = 5,         // also: no element name list to bind
  kMappingNotFound = 10,        // name or id not found
  kMappingNotMappingFile = 11,  // wrong magic, product or file type
  kMappingBadFile = 13,         // unreadable or malformed
  kMappingTooNew = 14,          // major version above 2
};
using enum MappingStatus;

// A status dropped on purpose.
constexpr void IgnoreStatus(MappingStatus) {}

// A status prints as its number.
template <class Char, class Traits>
std::basic_ostream<Char, Traits>& operator<<(std::basic_ostream<Char, Traits>& out, MappingStatus status) {
  return out << static_cast<std::uint32_t>(status);
}

}  // namespace sg2prs

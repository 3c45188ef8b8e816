// Statuses of the conversion, 0 for success. They travel as 32-bit values
// from every stage to the export; the table scratch file's failure is all
// bits set and leaves the export as -1.
//
// A status is a type of its own: it is compared with the named statuses,
// never with bare numbers, and a status of another family does not pass
// for one of these. The compiler rejects a call whose status is dropped, so
// that no failure reads as success unseen: a caller with no use for one
// says so with IgnoreStatus, and why beside it.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace sg2prs {

// [[nodiscard]]: every call that returns one is checked. The attribute has
// a declaration of its own, where the formatter reads it right.
enum class [[nodiscard]] Status : std::uint32_t;
enum class Status : std::uint32_t {
  kOk = 0,
  kNotMarkup = 1,
  kOutOfMemory = 2,
  kFileNotOpened = 13,
  kShortWrite = 14,
  kNotLoadable = 36,
  kMarkupSyntax = 39,
  kTableKeywordUnknown = 40,
  kTableEventRefused = 41,
  kEndOfInput = 42,
  kNestingOverflow = 43,
  kScratchFileFailed = 0xFFFFFFFFu,
  // Inside the converter only: the element engine took more work for one
  // event than any document can ask of it. It ends the scan, and the
  // conversion ends with kOutOfMemory.
  kWorkLimitPassed = 0xFFFFFFFEu,
};
// The statuses are named without the type's name, as sg2prs::kOk.
using enum Status;

// A status dropped on purpose.
constexpr void IgnoreStatus(Status) {}

// A status prints as its number.
template <class Char, class Traits>
std::basic_ostream<Char, Traits>& operator<<(std::basic_ostream<Char, Traits>& out, Status status) {
  return out << static_cast<std::uint32_t>(status);
}

}  // namespace sg2prs

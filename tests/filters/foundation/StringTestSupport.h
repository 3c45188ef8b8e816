#pragma once
// Small helpers shared by the string tests.

#include <string>

#include "OwnedString.h"
#include "TextString.h"

namespace vx::test {

inline OwnedString Native(const std::u16string& text) {
  return OwnedString(nullptr, text.data(), static_cast<std::uint16_t>(text.size()));
}

// The native content of a string, as stored.
inline std::u16string Content(const TextString& s) { return std::u16string(s.Data(), s.Length()); }

}  // namespace vx::test

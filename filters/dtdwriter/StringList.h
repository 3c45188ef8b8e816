#pragma once
// An ordered list of owned strings. Each string sits in its own block, so the
// list grows without copying a string (a copy could fail and lose its text).

#include <memory>
#include <vector>

#include "OwnedString.h"

namespace vx::dtd {

using StringList = std::vector<std::unique_ptr<OwnedString>>;

// Appends a copy of `text`; false when the copy could not be made whole.
bool AppendCopy(StringList& list, const TextString& text);

// A copy of every string, in order; false when one could not be made.
bool CopyStrings(const StringList& from, StringList& to);

}  // namespace vx::dtd

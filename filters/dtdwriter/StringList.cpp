/*
 * Copies strings into a StringList, reporting false when a copy cannot be allocated or comes out a
 * different length.
 */
#include "StringList.h"

#include <new>

namespace vx::dtd {

bool AppendCopy(StringList& list, const TextString& text) {
  std::unique_ptr<OwnedString> copy(new (std::nothrow) OwnedString(text));
  if (copy == nullptr || copy->Length() != text.Length()) return false;
  list.push_back(std::move(copy));
  return true;
}

// Stops at the first failure; copies already appended stay in `to`.
bool CopyStrings(const StringList& from, StringList& to) {
  for (const auto& text : from) {
    if (!AppendCopy(to, *text)) return false;
  }
  return true;
}

}  // namespace vx::dtd

/*
 * Reads a NUL-terminated name from an LGC byte section.
 */
#include "converter/driver/lgc_text.h"

#include <cstring>

namespace sg2prs {

std::string_view LgcSectionText(int section, std::uint32_t offset) {
  const LgcSection& bytes = LgcSections[section];
  if (!bytes.Data || offset >= bytes.Count) return {};
  const char* start = static_cast<const char*>(bytes.Data) + offset;
  // The NUL is searched for only inside the section: with Count 10 and offset 8, two bytes are
  // searched.
  const void* end = std::memchr(start, '\0', bytes.Count - offset);
  return end ? std::string_view(start, static_cast<const char*>(end) - start) : std::string_view();
}

}  // namespace sg2prs

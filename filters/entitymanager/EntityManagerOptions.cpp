/*
 * Walks the option string once, word by word, setting fields as words are met, so a later "-I"
 * replaces an earlier catalog.
 */
#include "EntityManagerOptions.h"

#include "CatalogText.h"

namespace vx {

EntityManagerOptions EntityManagerOptions::Parse(const char* text) {
  EntityManagerOptions options;
  if (text == nullptr) return options;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  auto skipSeparators = [&p] {
    while (*p != 0 && IsSeparator(*p)) ++p;
  };
  for (;;) {
    skipSeparators();
    if (*p == 0) break;
    // A word with another lead still has its first byte skipped and the rest walked, but it sets
    // nothing.
    const bool optionWord = *p == '-' || *p == '/';
    ++p;
    if (optionWord && (*p == 'I' || *p == 'i')) {
      ++p;
      skipSeparators();
      const unsigned char* start = p;
      while (*p != 0 && !IsSeparator(*p)) ++p;
      options.catalog.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
      continue;
    }
    for (; *p != 0 && !IsSeparator(*p); ++p) {
      if (optionWord && AsciiUpper(*p) == 'B') options.binary = true;
    }
  }
  return options;
}

}  // namespace vx

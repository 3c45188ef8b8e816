#pragma once
// The option string of every create export: which stream classes to make and
// which catalog resolves external identifiers.

#include <string>

namespace vx {

struct EntityManagerOptions {
  std::string catalog;  // empty: no catalog
  bool binary = false;  // binary event streams instead of text streams

  // Words begin with "-" or "/"; other words are skipped. "I" or "i" right
  // after the lead names the catalog: the next run of non-separators, after
  // any separators (so "-Ib.cat" and "-I b.cat" alike); a later one replaces
  // it. Any other word holding "b" or "B" selects binary streams. Null is
  // empty. May throw std::bad_alloc.
  static EntityManagerOptions Parse(const char* text);
};

}  // namespace vx

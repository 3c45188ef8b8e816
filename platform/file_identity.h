#pragma once
// Which file a path names, so that a reader that follows references between
// files (catalogs calling catalogs) can tell a file it has already read, and
// a command can tell that its output would replace one of its inputs.

#include <cstdint>

namespace platform {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file `path` names (links followed); false when there is
// none to be had.
bool IdentifyFile(const char* path, FileIdentity* identity);

}  // namespace platform

#pragma once
// Which file a path names, so that a reader that follows references between
// files (catalogs calling catalogs) can tell a file it has already read, and
// a command can tell that its output would replace one of its inputs; and the
// state of that file, so that a reader that keeps what it read can tell when
// the file has changed since.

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

// Whether `path` names a character device (a terminal, /dev/null), links
// followed. What is written to one never changes what is read from it, so a
// run may read and write the same one (/dev/null as a catalog and the output).
bool IsCharacterDevice(const char* path);

// A file's identity with its size and the times of its last changes, in
// nanoseconds since the epoch: `modified` moves with every write, `changed`
// with every write, rename onto the path's file, link count or permission
// change. Equal stamps of a settled file (IsSettled) mean an unchanged file.
struct FileStamp {
  FileIdentity identity;
  int64_t size = 0;
  int64_t modified = 0;
  int64_t changed = 0;
  // A pipe, a FIFO, a socket or a character device: a file that gives its
  // bytes once, so that what was read from it cannot be read again.
  bool readsOnce = false;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file `path` names (links followed); false when there is
// none to be had.
bool StampFile(const char* path, FileStamp* stamp);

// File systems keep these times in coarse ticks (a few milliseconds, and up
// to two seconds on some), so a file written again within the tick of its
// last change can keep its stamp. True when that last change lies at least
// `margin` nanoseconds in the past: a change from now on shows in the stamp.
// Ask before reading the file, so that what is read is no older than the
// answer.
bool IsSettled(const FileStamp& stamp, int64_t margin);

}  // namespace platform

// Temporary files in the system's temporary directory (TMPDIR, else /tmp),
// made with a unique name from a prefix, mode 0600. The owner writes through
// the descriptor that made the file, so no other process can slip a file of
// its own under the name. The file is removed when its owner closes it (or
// is destroyed), and at once when a copy into it fails.
#pragma once

#include <cstdint>
#include <string>

#include "platform/error_codes.h"
#include "platform/file.h"

namespace platform {

// The directory that temporary files go into, without a trailing slash.
std::string TemporaryDirectory();

class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  ~TemporaryFile() { Close(); }

  // A new empty file named prefix + six unique characters. `systemError`,
  // when given, gets the system's errno of a failure (0 on success), for a
  // reason in the system's own words.
  static TemporaryFile Create(const char* prefix, ErrorCode& error, int* systemError = nullptr);

  bool IsOpen() const { return handle_.IsValid(); }
  FileHandle Handle() const { return handle_; }
  // The file's name; empty when closed or once the name was removed.
  const std::string& Path() const { return path_; }

  // Replaces the file's contents with the first `count` bytes of `source`
  // (all of it when it is shorter), read from its start. On failure the
  // temporary file is closed and removed.
  ErrorCode CopyFrom(FileHandle source, std::uint64_t count);
  // Appends what `source` gives from where it stands to its end: the copy
  // of a source that gives its bytes only once (a pipe), which is read in
  // blocks until it ends. The error is the read's, with `readFailed` set,
  // or the write's. On failure the temporary file is closed and removed.
  ErrorCode CopyToEnd(FileHandle source, bool& readFailed);

  // Removes the name now, keeping the open file: nothing stays on disk even
  // if the process dies.
  void RemoveName();
  // A name under which the open file opens again, also once RemoveName took
  // its own name away, for a reader that takes a name; empty when closed.
  std::string OpenPath() const;
  // RemoveName, when OpenPath reaches the file without its name: a file
  // that a reader opens again by name loses its name as soon as it is made,
  // so that a process killed while it is written leaves nothing behind.
  // Where nothing else reaches it, the name stays until Close.
  void RemoveNameIfReopenable();

  // Closes the file and removes it.
  void Close();

 private:
  FileHandle handle_;
  std::string path_;
};

}  // namespace platform

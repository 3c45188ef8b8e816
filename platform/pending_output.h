// An output file that appears under its name only when it is whole.
//
// The bytes go to a new file in the output's own folder, and Commit gives
// that file the output's name in one rename, replacing whatever file had the
// name. Until then an earlier file under the name stays as it was, and
// Discard (also by the destructor) leaves it so and removes the new file.
//
// The new file has no name at all where the file system allows it
// (O_TMPFILE), so that a process killed half way leaves nothing behind;
// elsewhere it has a hidden name beside the output (".NAME.XXXXXX"), which
// every discard removes.
//
// A name that is a symbolic link is followed, so the file it points at is
// the one replaced. A name that is a device, a pipe or a socket cannot be
// replaced, nor can a descriptor's own entry in /proc (where /dev/stdout
// leads), nor a file in a folder that refuses new files: such a name is
// written in place, opened to write only (a FIFO waits for its reader), and
// Commit only closes it. A file written in place is not emptied here: its
// writer empties it.
//
// The new file takes the earlier file's permissions, but for the set-user-id
// and set-group-id bits, and its owner and group where the process may set
// them.
#pragma once

#include <span>
#include <string>

#include "platform/error_codes.h"
#include "platform/file.h"
#include "platform/file_identity.h"

namespace platform {

class PendingOutput {
 public:
  PendingOutput() = default;
  PendingOutput(PendingOutput&& other) noexcept;
  PendingOutput& operator=(PendingOutput&& other) noexcept;
  ~PendingOutput() { Discard(); }

  // Begins the output `path`. Refused, with nothing changed on disk: a
  // directory, a file that may not be written (access denied), a name that
  // is one of `inputs`, through any link (sharing violation), and a folder
  // where no file can be made and the name is no file to write in place
  // (its own reason). `systemError`, when
  // given, receives the system's own number for a refusal (0 for an input),
  // for a caller that words its messages as the system does.
  static PendingOutput Create(const char* path, std::span<const FileIdentity> inputs, ErrorCode& error,
                              int* systemError = nullptr);

  bool IsOpen() const { return handle_.IsValid(); }
  // A new file: open to read and write, at offset 0. Written in place: open
  // to write only.
  FileHandle Handle() const { return handle_; }
  // True when the output is written in place rather than as a new file: its
  // bytes reach the name as they are written, and a failed run cannot take
  // them back.
  bool InPlace() const { return IsOpen() && kind_ == Kind::Direct; }
  // True when the output is a descriptor of this process named through
  // /proc (/dev/stdout): it is written where that descriptor stands, and is
  // not to be emptied (a shell's ">" has emptied it, its ">>" appends).
  bool SharesDescriptor() const { return InPlace() && shared_; }
  // A name under which the pending file opens again, for a writer that
  // takes a name; empty when closed.
  const std::string& ReopenPath() const { return reopen_; }

  // Gives the file the output's name (an earlier file there gives the new one
  // its permissions and owner) and closes it. On failure the file is
  // discarded and the earlier one stays; `systemError`, when given, receives
  // the system's number for the failure.
  ErrorCode Commit(int* systemError = nullptr);
  // Closes and removes the new file; an earlier file stays as it was.
  void Discard();

 private:
  enum class Kind { Unnamed, Hidden, Direct };

  static PendingOutput Begin(std::string target, std::span<const FileIdentity> inputs, ErrorCode& error, int& errnum);

  // 0 or the system's number for the failure.
  int LinkUnnamed();
  void TakeOwner() const;

  Kind kind_ = Kind::Direct;
  FileHandle handle_;
  std::string target_;  // the file to replace, its links followed
  std::string hidden_;  // Kind::Hidden: the new file's name
  std::string reopen_;
  int mode_ = -1;        // permissions the new file takes at the commit
  bool shared_ = false;  // written through a copy of a descriptor of ours
  // The earlier file's owner and group, which the new file takes; -1 for none.
  long owner_ = -1;
  long group_ = -1;
};

// The test hook that takes unnamed files away is in test_hooks.h.

}  // namespace platform

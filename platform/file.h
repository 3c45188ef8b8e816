// Files: a handle type and the operations the converter needs on it.
//
// A handle is a small value kept in plain records. Its all-zero state is the
// invalid handle, so a zero-filled record holds no file; descriptor 0 is a
// real file and has a valid handle. Closing through a handle invalidates it,
// so a file is closed once.
//
// Paths are opened exactly as given, never case-folded or copied into fixed
// buffers; a null path is taken as "". Failures are reported as the system
// error codes of error_codes.h. Positions are signed 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/error_codes.h"
#include "platform/file_identity.h"

namespace platform {

class FileHandle {
 public:
  constexpr FileHandle() = default;
  static constexpr FileHandle FromDescriptor(int descriptor) { return FileHandle(descriptor + 1); }

  constexpr bool IsValid() const { return slot_ != 0; }
  // The descriptor, or -1 for the invalid handle.
  constexpr int Descriptor() const { return slot_ - 1; }
  friend constexpr bool operator==(FileHandle, FileHandle) = default;

 private:
  constexpr explicit FileHandle(int slot) : slot_(slot) {}
  int slot_ = 0;  // descriptor + 1
};

// Opens an existing file to read. A directory is refused as one (kIsDirectory).
// A name of /proc for a socket of this process (/dev/stdin on a socket),
// which the kernel does not open, gives a copy of that descriptor.
FileHandle OpenFile(const char* path, ErrorCode& error);
// The same for a reader that takes only files with a size: the open never
// waits, so a FIFO without a writer opens at once, with no size (FileSize),
// where OpenFile would wait for its writer.
FileHandle OpenFileWithoutWaiting(const char* path, ErrorCode& error);

// Creates a file to read and write, or empties an existing one. When the
// path names the same file as `keep` (through a link too), nothing is
// changed and the result is a sharing violation.
FileHandle CreateFile(const char* path, ErrorCode& error, FileHandle keep = {});

// Closes the file and invalidates the handle. The invalid handle does nothing.
void CloseFile(FileHandle& file);

// Removes a file by name.
ErrorCode DeleteFile(const char* path);

// Bytes moved and the error that stopped the transfer, apart: a read that
// meets the end of the file has a short count and no error.
struct Transfer {
  std::size_t Count;
  ErrorCode Error;
};

// Reads until `count` bytes, the end of the file, or an error.
Transfer ReadFile(FileHandle file, void* buffer, std::size_t count);
// Writes until `count` bytes are out; short only when no progress is possible.
Transfer WriteFile(FileHandle file, const void* buffer, std::size_t count);

// Copies up to `count` bytes from the position of `from` to that of `to`,
// inside the kernel where the files allow it (copy_file_range), else through
// one large buffer. Short only at the end of `from` or on an error.
Transfer CopyBytes(FileHandle from, FileHandle to, std::uint64_t count);

enum class SeekFrom { Start, Current, End };

struct FilePosition {
  std::int64_t Offset;  // the new position, or -1 on failure
  ErrorCode Error;
};
FilePosition SeekFile(FileHandle file, std::int64_t offset, SeekFrom from);
FilePosition TellFile(FileHandle file);

// Cuts the file to `size` bytes; the file pointer stays where it was.
ErrorCode TruncateFile(FileHandle file, std::int64_t size);

// The size of a regular file; -1 when the file has no known size.
std::int64_t FileSize(FileHandle file);

// True when both handles are open on the same file (device and inode).
bool SameFile(FileHandle a, FileHandle b);
// The identity of the file a handle is open on; false for the invalid handle.
bool IdentifyHandle(FileHandle file, FileIdentity* identity);

// What the document check needs to know about a path.
enum class PathKind { Missing, Directory, Unreadable, Readable };
PathKind CheckPath(const char* path);

// True when `path` names a file that gives its bytes only once, with no
// going back: a pipe or FIFO, a socket, or a character device (a terminal;
// /dev/stdin when it is a pipe). False for anything else, and for a name
// that does not exist.
bool ReadsOnce(const char* path);

// Opens, closes, ReadFile, WriteFile and SeekFile calls (a tell is a seek)
// through this layer since the process started.
struct FileStats {
  std::uint64_t Opens;
  std::uint64_t Closes;
  std::uint64_t Reads;
  std::uint64_t Writes;
  std::uint64_t Seeks;
};
FileStats GetFileStats();

// The files' test hooks (a write budget, read faults, a write trap) are in
// test_hooks.h.

}  // namespace platform

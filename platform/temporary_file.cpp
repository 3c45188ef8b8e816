/*
 * Creates, fills and disposes of temporary files. Create makes a unique file with mkostemp under
 * TemporaryDirectory and adopts its descriptor. The copy methods fill that file from another
 * handle, and on any failure close it and unlink its name. A move hands over the descriptor and
 * the name and leaves the source empty, so only one object closes and unlinks a given file.
 */
#include "platform/temporary_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/file_internal.h"

namespace platform {

std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. Trailing slashes are then dropped: "/var/tmp//"
  // gives "/var/tmp", while "/" stays "/".
  std::string result = directory && *directory ? directory : "/tmp";
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : handle_(std::exchange(other.handle_, FileHandle())), path_(std::move(other.path_)) {
  // A moved-from string need not be empty. Clearing it stops the source's destructor from
  // unlinking a file that this object now owns.
  other.path_.clear();
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    // The file held here is closed and unlinked first; otherwise overwriting the handle and name
    // would leak it.
    Close();
    handle_ = std::exchange(other.handle_, FileHandle());
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

TemporaryFile TemporaryFile::Create(const char* prefix, ErrorCode& error, int* systemError) {
  TemporaryFile file;
  // mkostemp rewrites the trailing XXXXXX in place, which is why the name is a writable
  // std::string.
  std::string name = TemporaryDirectory() + "/" + (prefix ? prefix : "") + "XXXXXX";
  const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
  // errno is read before anything else can change it.
  if (systemError) *systemError = descriptor < 0 ? errno : 0;
  if (descriptor < 0) {
    // On failure the returned object has no handle and an empty path, so its destructor removes
    // nothing.
    error = MapPathErrno(errno, name.c_str());
    return file;
  }
  file.handle_ = internal::AdoptDescriptor(descriptor, name.c_str());
  file.path_ = std::move(name);
  error = kNoError;
  return file;
}

ErrorCode TemporaryFile::CopyFrom(FileHandle source, std::uint64_t count) {
  if (!IsOpen() || !source.IsValid()) return MapErrno(EBADF);
  // Both files are rewound and the target truncated, so the copy starts at byte 0 of each and
  // leaves none of the target's earlier bytes.
  ErrorCode error = SeekFile(source, 0, SeekFrom::Start).Error;
  if (error == kNoError) error = SeekFile(handle_, 0, SeekFrom::Start).Error;
  if (error == kNoError) error = TruncateFile(handle_, 0);
  if (error == kNoError) error = CopyBytes(source, handle_, count).Error;
  if (error != kNoError) Close();
  return error;
}

ErrorCode TemporaryFile::CopyToEnd(FileHandle source, bool& readFailed) {
  readFailed = false;
  if (!IsOpen() || !source.IsValid()) return MapErrno(EBADF);
  // Bytes taken from the source at a time.
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::string block(kBlock, '\0');
  ErrorCode error = kNoError;
  for (;;) {
    // The bytes read are written before the read's error is looked at, so a read that fails
    // partway still keeps what it got, and a write error is reported in place of the read error.
    const Transfer got = ReadFile(source, block.data(), block.size());
    error = WriteFile(handle_, block.data(), got.Count).Error;
    if (error != kNoError) break;
    error = got.Error;
    readFailed = error != kNoError;
    // A read shorter than the block is taken as the source's end.
    if (readFailed || got.Count < block.size()) break;
  }
  if (error != kNoError) Close();
  return error;
}

std::string TemporaryFile::OpenPath() const {
  if (!IsOpen()) return {};
  // The descriptor's entry in /proc names the file whatever became of its name.
  if (::access("/proc/self/fd", X_OK) == 0) return "/proc/self/fd/" + std::to_string(handle_.Descriptor());
  return path_;
}

void TemporaryFile::RemoveName() {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

void TemporaryFile::RemoveNameIfReopenable() {
  // When OpenPath is the name itself, removing the name would leave no way to reopen the file, so
  // it stays until Close.
  if (IsOpen() && OpenPath() != path_) RemoveName();
}

void TemporaryFile::Close() {
  CloseFile(handle_);
  RemoveName();
}

}  // namespace platform

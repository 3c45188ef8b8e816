#include "platform/temporary_file.h"

#include "platform/file_internal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace platform {

std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  std::string result = directory && *directory ? directory : "/tmp";
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : handle_(std::exchange(other.handle_, FileHandle())), path_(std::move(other.path_)) {
  other.path_.clear();
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, FileHandle());
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

TemporaryFile TemporaryFile::Create(const char* prefix, ErrorCode& error) {
  TemporaryFile file;
  std::string name = TemporaryDirectory() + "/" + (prefix ? prefix : "") + "XXXXXX";
  const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) {
    error = MapPathErrno(errno, name.c_str());
    return file;
  }
  file.handle_ = internal::AdoptDescriptor(descriptor, name.c_str());
  file.path_ = std::move(name);
  error = kNoError;
  return file;
}

ErrorCode TemporaryFile::CopyFrom(const char* source) {
  if (!IsOpen()) return MapErrno(EBADF);
  ErrorCode error = kNoError;
  FileHandle input = OpenFile(source, error);
  if (input.IsValid() && SeekFile(handle_, 0, SeekFrom::Start).Error == kNoError &&
      ::ftruncate(handle_.Descriptor(), 0) == 0) {
    char block[8192];
    for (;;) {
      const Transfer got = ReadFile(input, block, sizeof block);
      if (got.Error != kNoError) {
        error = got.Error;
        break;
      }
      if (got.Count == 0) break;
      const Transfer put = WriteFile(handle_, block, got.Count);
      if (put.Error != kNoError || put.Count != got.Count) {
        error = put.Error != kNoError ? put.Error : kDiskFull;
        break;
      }
    }
  } else if (input.IsValid()) {
    error = MapErrno(errno);
  }
  CloseFile(input);
  if (error != kNoError) Close();
  return error;
}

void TemporaryFile::RemoveName() {
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

void TemporaryFile::Close() {
  CloseFile(handle_);
  RemoveName();
}

}  // namespace platform

/*
 * Implements the file operations on POSIX descriptors: each call retries after EINTR and reports
 * errno through the error_codes mappings. Every open goes through Opened, which counts it and
 * attaches the armed read fault when the path matches; CloseFile drops that record and counts the
 * close. File-scope state holds the counters and the test hooks: a write budget that makes writes
 * fail with kDiskFull, a trap called once after a number of bytes written, and read faults kept
 * per descriptor. CopyBytes copies inside the kernel unless a hook must see the bytes, and then
 * goes through ReadFile and WriteFile.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_internal.h"
#include "platform/process_descriptors.h"
#include "platform/test_hooks.h"

namespace platform {

namespace {

// Counters for the whole process; GetFileStats returns a copy.
FileStats stats = {};
// -1 means no budget; otherwise it holds the bytes WriteFile may still write before refusing with
// kDiskFull.
std::int64_t writeBudget = -1;
std::int64_t refusalsLeft = 0;  // refused writes before the budget goes; 0: it stays
// Bytes still to be written before writeTrap is called; it keeps counting down below zero.
std::int64_t trapBytes = 0;
void (*writeTrap)() = nullptr;

// A fault tied to one open descriptor: its reads stop with Errnum once its position reaches
// Offset.
struct ReadFault {
  int Descriptor;
  std::int64_t Offset;
  int Errnum;
};
// The armed fault, copied into faultyFiles at each later open of faultPath; files already open
// keep their own record.
std::string faultPath;
bool faultArmed = false;
std::int64_t faultOffset = 0;
int faultErrnum = 0;
std::vector<ReadFault> faultyFiles;

const char* OrEmpty(const char* path) { return path ? path : ""; }

FileHandle Opened(int descriptor, const char* path) {
  ++stats.Opens;
  // The path is compared as a string, so only an open spelled the same way gets the fault; another
  // name for the same file does not.
  if (faultArmed && faultPath == path) faultyFiles.push_back({descriptor, faultOffset, faultErrnum});
  return FileHandle::FromDescriptor(descriptor);
}

const ReadFault* FaultOf(int descriptor) {
  for (const ReadFault& fault : faultyFiles)
    if (fault.Descriptor == descriptor) return &fault;
  return nullptr;
}

}  // namespace

// A descriptor opened elsewhere is counted and given the armed fault in the same way as one opened
// here.
FileHandle internal::AdoptDescriptor(int descriptor, const char* path) { return Opened(descriptor, path); }

namespace {

FileHandle OpenToRead(const char* path, ErrorCode& error, int flags) {
  path = OrEmpty(path);
  int descriptor;
  do descriptor = ::open(path, O_RDONLY | O_CLOEXEC | flags);
  while (descriptor < 0 && errno == EINTR);
  // A socket of this process, named through /proc, has no file to open
  // again: it is read through a copy of its descriptor, as a pipe is read.
  // Its flags are those of the descriptor it copies, and stay so.
  const bool copied = descriptor < 0 && errno == ENXIO && (descriptor = CopyNamedOwnSocket(path)) >= 0;
  if (descriptor < 0) {
    error = MapPathErrno(errno, path);
    return {};
  }
  // Not waiting was for the open only: reads wait as they always do.
  if ((flags & O_NONBLOCK) != 0 && !copied) {
    const int mode = ::fcntl(descriptor, F_GETFL);
    if (mode >= 0) (void)::fcntl(descriptor, F_SETFL, mode & ~O_NONBLOCK);
  }
  // Reading a directory fails only at the first read; refuse it here.
  struct stat status;
  // errno is taken before close can change it; a directory gives EISDIR, which maps to
  // kIsDirectory.
  const int failure = ::fstat(descriptor, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  if (failure != 0) {
    ::close(descriptor);
    error = MapErrno(failure);
    return {};
  }
  error = kNoError;
  return Opened(descriptor, path);
}

}  // namespace

FileHandle OpenFile(const char* path, ErrorCode& error) { return OpenToRead(path, error, 0); }

FileHandle OpenFileWithoutWaiting(const char* path, ErrorCode& error) { return OpenToRead(path, error, O_NONBLOCK); }

FileHandle CreateFile(const char* path, ErrorCode& error, FileHandle keep) {
  path = OrEmpty(path);
  // No O_TRUNC: the file is emptied only once it is known not to be `keep`.
  int descriptor;
  do descriptor = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    error = MapPathErrno(errno, path);
    return {};
  }
  struct stat status;
  if (::fstat(descriptor, &status) != 0) {
    error = MapErrno(errno);
    ::close(descriptor);
    return {};
  }
  struct stat kept;
  // When keep cannot be stat'ed, it counts as a different file.
  if (keep.IsValid() && ::fstat(keep.Descriptor(), &kept) == 0 && kept.st_dev == status.st_dev &&
      kept.st_ino == status.st_ino) {
    ::close(descriptor);
    error = kSharingViolation;
    return {};
  }
  // Only a regular file is emptied; a FIFO or device opened this way is used as it is.
  if (S_ISREG(status.st_mode) && ::ftruncate(descriptor, 0) != 0) {
    error = MapErrno(errno);
    ::close(descriptor);
    return {};
  }
  error = kNoError;
  return Opened(descriptor, path);
}

void CloseFile(FileHandle& file) {
  if (!file.IsValid()) return;
  const int descriptor = file.Descriptor();
  // Drops the fault record so that a later descriptor with the same number does not inherit it.
  std::erase_if(faultyFiles, [descriptor](const ReadFault& f) { return f.Descriptor == descriptor; });
  ::close(descriptor);
  ++stats.Closes;
  file = FileHandle();
}

ErrorCode DeleteFile(const char* path) {
  path = OrEmpty(path);
  return ::unlink(path) == 0 ? kNoError : MapPathErrno(errno, path);
}

Transfer ReadFile(FileHandle file, void* buffer, std::size_t count) {
  // The call is counted before the handle is checked, so a read through the invalid handle counts
  // too.
  ++stats.Reads;
  if (!file.IsValid()) return {0, MapErrno(EBADF)};
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  const ReadFault* fault = FaultOf(file.Descriptor());
  while (done < count) {
    std::size_t want = count - done;
    if (fault) {
      // Each read is cut to end at the fault's offset. Example: Offset 100, position 60, count
      // 1000 reads 40 bytes; the next pass finds position 100 and returns 40 with the fault's
      // error.
      const std::int64_t at = ::lseek(file.Descriptor(), 0, SEEK_CUR);
      if (at >= fault->Offset) return {done, MapErrno(fault->Errnum)};
      want = std::min<std::size_t>(want, static_cast<std::size_t>(fault->Offset - at));
    }
    const ssize_t got = ::read(file.Descriptor(), bytes + done, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {done, MapErrno(errno)};
    }
    // End of file: a short count with no error.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return {done, kNoError};
}

Transfer WriteFile(FileHandle file, const void* buffer, std::size_t count) {
  ++stats.Writes;
  if (!file.IsValid()) return {0, MapErrno(EBADF)};
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    std::size_t want = count - done;
    if (writeBudget >= 0) {
      // A spent budget refuses with kDiskFull. When refusals were given, each refusal counts one
      // down and the last lifts the budget; with none the budget stays at 0. Example:
      // SetWriteBudget(10, 2) lets 10 bytes through, refuses twice, then writes normally.
      if (writeBudget == 0) {
        if (refusalsLeft > 0 && --refusalsLeft == 0) writeBudget = -1;
        return {done, kDiskFull};
      }
      // Cut to the budget, so that it lands exactly on 0.
      want = std::min<std::size_t>(want, static_cast<std::size_t>(writeBudget));
    }
    const ssize_t put = ::write(file.Descriptor(), bytes + done, want);
    if (put < 0) {
      if (errno == EINTR) continue;
      return {done, MapErrno(errno)};
    }
    // A write that moves nothing is reported as a full disk.
    if (put == 0) return {done, kDiskFull};
    done += static_cast<std::size_t>(put);
    if (writeBudget >= 0) writeBudget -= put;
    // The trap is cleared before it is called, so it runs once even when it writes again itself.
    if (writeTrap && (trapBytes -= put) <= 0) std::exchange(writeTrap, nullptr)();
  }
  return {done, kNoError};
}

namespace {

// The copy for files the kernel cannot copy between, and for the test hooks,
// which watch every byte.
Transfer CopyThroughBuffer(FileHandle from, FileHandle to, std::uint64_t count) {
  constexpr std::size_t kBufferSize = std::size_t{1} << 20;
  // The buffer is never larger than count, and at most 1 MiB.
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, kBufferSize)));
  std::size_t done = 0;
  while (done < count) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, buffer.size()));
    const Transfer got = ReadFile(from, buffer.data(), want);
    // What was read is written even when the read stopped on an error, so the bytes before the
    // error still arrive.
    const Transfer put = WriteFile(to, buffer.data(), got.Count);
    done += put.Count;
    if (put.Error != kNoError) return {done, put.Error};
    // A short read ends the copy, with the read's error, or none at end of file.
    if (got.Error != kNoError || got.Count < want) return {done, got.Error};
  }
  return {done, kNoError};
}

}  // namespace

Transfer CopyBytes(FileHandle from, FileHandle to, std::uint64_t count) {
  if (!from.IsValid() || !to.IsValid()) return {0, MapErrno(EBADF)};
  // copy_file_range would move bytes past the hooks, so any hook forces the buffered path.
  if (writeBudget >= 0 || writeTrap || FaultOf(from.Descriptor())) return CopyThroughBuffer(from, to, count);
  std::size_t done = 0;
  while (done < count) {
    // Null offsets make the kernel use and advance both descriptors' file positions, as read and
    // write would.
    const ssize_t moved = ::copy_file_range(from.Descriptor(), nullptr, to.Descriptor(), nullptr,
                                            static_cast<std::size_t>(count - done), 0);
    if (moved < 0) {
      if (errno == EINTR) continue;
      // Files the kernel does not copy between (other file systems on old
      // kernels, special files) go through the buffer from where it stopped.
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) {
        const Transfer rest = CopyThroughBuffer(from, to, count - done);
        return {done + rest.Count, rest.Error};
      }
      return {done, MapErrno(errno)};
    }
    // 0 means the end of from.
    if (moved == 0) break;
    done += static_cast<std::size_t>(moved);
  }
  return {done, kNoError};
}

FilePosition SeekFile(FileHandle file, std::int64_t offset, SeekFrom from) {
  if (!file.IsValid()) return {-1, MapErrno(EBADF)};
  ++stats.Seeks;
  const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(file.Descriptor(), static_cast<off_t>(offset), whence);
  if (at < 0) return {-1, MapErrno(errno)};
  return {static_cast<std::int64_t>(at), kNoError};
}

FilePosition TellFile(FileHandle file) { return SeekFile(file, 0, SeekFrom::Current); }

ErrorCode TruncateFile(FileHandle file, std::int64_t size) {
  if (!file.IsValid()) return MapErrno(EBADF);
  if (::ftruncate(file.Descriptor(), static_cast<off_t>(size)) != 0) return MapErrno(errno);
  return kNoError;
}

std::int64_t FileSize(FileHandle file) {
  struct stat status;
  // Anything but a regular file has no size here.
  if (!file.IsValid() || ::fstat(file.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

bool IdentifyHandle(FileHandle file, FileIdentity* identity) {
  struct stat status;
  if (!file.IsValid() || identity == nullptr || ::fstat(file.Descriptor(), &status) != 0) return false;
  identity->device = static_cast<std::uint64_t>(status.st_dev);
  identity->inode = static_cast<std::uint64_t>(status.st_ino);
  return true;
}

bool SameFile(FileHandle a, FileHandle b) {
  struct stat first, second;
  return a.IsValid() && b.IsValid() && ::fstat(a.Descriptor(), &first) == 0 && ::fstat(b.Descriptor(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

PathKind CheckPath(const char* path) {
  path = OrEmpty(path);
  struct stat status;
  if (::stat(path, &status) != 0) return PathKind::Missing;
  if (S_ISDIR(status.st_mode)) return PathKind::Directory;
  // access checks with the process's real user and group ids.
  if (::access(path, R_OK) != 0) return PathKind::Unreadable;
  return PathKind::Readable;
}

bool ReadsOnce(const char* path) {
  struct stat status;
  if (::stat(OrEmpty(path), &status) != 0) return false;
  // The same test as the readsOnce field of StampFile.
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISCHR(status.st_mode);
}

FileStats GetFileStats() { return stats; }

void SetWriteBudget(std::int64_t bytes, std::int64_t refusals) {
  // A negative byte count turns the budget off.
  writeBudget = bytes < 0 ? -1 : bytes;
  refusalsLeft = refusals > 0 ? refusals : 0;
}

// trapBytes counts from this call; the trap runs when the bytes written since then reach it.
void SetWriteTrap(std::int64_t bytes, void (*trap)()) {
  trapBytes = bytes;
  writeTrap = trap;
}

void SetReadFault(const char* path, std::int64_t offset, int errnum) {
  // A null path disarms and drops every attached fault; a path only affects opens made from now
  // on.
  faultArmed = path != nullptr;
  faultPath = path ? path : "";
  faultOffset = offset;
  faultErrnum = errnum;
  if (!faultArmed) faultyFiles.clear();
}

}  // namespace platform

/*
 * Reads stat data for a path, with links followed: the identity of a file by device and inode, a
 * test for a character device, and a stamp of size and times. IsSettled compares a stamp's later
 * time with the real-time clock. Times are single int64 nanosecond counts since the epoch.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

#include <ctime>

namespace platform {

namespace {

// Example: 2 seconds and 500 nanoseconds give 2000000500.
int64_t Nanoseconds(const timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + static_cast<int64_t>(time.tv_nsec);
}

}  // namespace

bool IdentifyFile(const char* path, FileIdentity* identity) {
  struct stat st;
  if (path == nullptr || identity == nullptr || ::stat(path, &st) != 0) return false;
  identity->device = static_cast<uint64_t>(st.st_dev);
  identity->inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool IsCharacterDevice(const char* path) {
  struct stat st;
  return path != nullptr && ::stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

bool StampFile(const char* path, FileStamp* stamp) {
  struct stat st;
  if (path == nullptr || stamp == nullptr || ::stat(path, &st) != 0) return false;
  stamp->identity.device = static_cast<uint64_t>(st.st_dev);
  stamp->identity.inode = static_cast<uint64_t>(st.st_ino);
  stamp->size = static_cast<int64_t>(st.st_size);
  stamp->modified = Nanoseconds(st.st_mtim);
  stamp->changed = Nanoseconds(st.st_ctim);
  // The same test as ReadsOnce in file.cpp.
  stamp->readsOnce = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode);
  return true;
}

bool IsSettled(const FileStamp& stamp, int64_t margin) {
  timespec now;
  // When the clock cannot be read, the stamp counts as not settled.
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  // The later of the two times decides. Example: a margin of 2000000000 with the last change 1.5 s
  // ago gives false.
  const int64_t last = stamp.changed > stamp.modified ? stamp.changed : stamp.modified;
  return Nanoseconds(now) - last >= margin;
}

}  // namespace platform

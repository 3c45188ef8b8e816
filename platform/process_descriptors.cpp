/*
 * Maps names that lead to this process's descriptor entries in /proc back to its open descriptors.
 * FollowLinks walks a link chain with lstat and readlink, and stops at any link whose folder is on
 * the proc file system. OwnDescriptorOf reads a trailing number and checks that its folder
 * resolves to this process's fd folder. CopyNamedOwnSocket chains the two, duplicates the result
 * only when it is a socket, and leaves errno as it was.
 */
#include "platform/process_descriptors.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Links a chain may hold before the name counts as a loop, as the kernel
// counts them.
constexpr int kMaxLinks = 40;

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A link of /proc: a descriptor's own entry, which names an open file
// rather than a name.
bool IsProcessLink(const std::string& link) {
  struct statfs system;
  return ::statfs(DirectoryOf(link).c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

}  // namespace

bool FollowLinks(std::string& path, bool& open) {
  open = false;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat status;
    // A missing name ends the walk with success, so a dangling link yields its target's name; any
    // other lstat failure keeps its errno.
    if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT;
    if (!S_ISLNK(status.st_mode)) return true;
    if (IsProcessLink(path)) {
      open = true;
      return true;
    }
    // An st_size of 0 falls back to 255. The extra byte tells a full buffer from a target that
    // just fits, and the loop doubles the buffer until readlink returns less.
    std::vector<char> target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    ssize_t length;
    while ((length = ::readlink(path.c_str(), target.data(), target.size())) == static_cast<ssize_t>(target.size()))
      target.resize(target.size() * 2);
    if (length < 0) return false;
    std::string next(target.data(), static_cast<std::size_t>(length));
    // A relative target is taken from the link's own folder: link /a/b/out pointing to x gives
    // /a/b/x.
    path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

int OwnDescriptorOf(const std::string& link, bool forWriting) {
  const int saved = errno;
  const std::size_t slash = link.rfind('/');
  const std::string digits = slash == std::string::npos ? link : link.substr(slash + 1);
  // At most nine digits keeps stoi within int range.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  const std::unique_ptr<char, decltype(&::free)> folder(::realpath(DirectoryOf(link).c_str(), nullptr), &::free);
  const bool own = folder && folder.get() == "/proc/" + std::to_string(::getpid()) + "/fd";
  const int descriptor = std::stoi(digits);
  const int flags = own ? ::fcntl(descriptor, F_GETFL) : -1;
  errno = saved;
  if (flags < 0) return -1;
  const int access = flags & O_ACCMODE;
  // A descriptor open to read and write serves either direction.
  return (forWriting ? access != O_RDONLY : access != O_WRONLY) ? descriptor : -1;
}

int CopyNamedOwnSocket(const char* path) {
  const int saved = errno;
  std::string link = path ? path : "";
  bool open = false;
  const int descriptor = FollowLinks(link, open) && open ? OwnDescriptorOf(link, false) : -1;
  struct stat status;
  const int copy = descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode)
                       ? ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0)
                       : -1;
  errno = saved;
  return copy;
}

}  // namespace platform

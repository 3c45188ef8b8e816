#include "platform/pending_output.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_internal.h"
#include "platform/process_descriptors.h"
#include "platform/test_hooks.h"

namespace platform {

namespace {

bool unnamedAllowed = true;
void (*commitTrap)() = nullptr;

// Holds SIGINT, SIGTERM, SIGHUP and SIGQUIT off while it lives: such a
// signal sent meanwhile is delivered, and ends the process as it would
// have, once the mask is given back.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
};

// A hidden name keeps this much of the output's name, so that it stays
// within the file system's limit on a name.
constexpr std::size_t kHiddenStemLength = 200;

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string HiddenPattern(const std::string& target) {
  return DirectoryOf(target) + "/." + BaseOf(target).substr(0, kHiddenStemLength) + ".XXXXXX";
}

// The pattern's X's replaced by letters nobody chose.
std::string FillPattern(std::string pattern) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char noise[6] = {};
  if (::getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise))
    for (unsigned char& n : noise) n = static_cast<unsigned char>(::rand());
  for (std::size_t i = 0; i < sizeof noise; ++i)
    pattern[pattern.size() - sizeof noise + i] = kLetters[noise[i] % (sizeof kLetters - 1)];
  return pattern;
}

// Unnamed files are given a name through their descriptor's entry in /proc.
bool UnnamedFilesUsable() { return unnamedAllowed && ::access("/proc/self/fd", X_OK) == 0; }

bool IsUnsupported(int errnum) { return errnum == EOPNOTSUPP || errnum == EISDIR || errnum == EINVAL; }

// A folder that takes no new file from this process.
bool IsRefusal(int errnum) { return errnum == EACCES || errnum == EPERM; }

// Opens a name that is written in place, to write only: a pipe opened so has
// no reader in this process, so a reader that goes away is seen (EPIPE), and
// a FIFO waits for its reader, as every writer of one does. A descriptor of
// this process (/dev/stdout) is taken as it is open, so that the output
// goes where that descriptor stands, as its other writers expect (after what
// a shell's ">>" appends to, before a line the process prints next).
// Nothing is emptied here.
int OpenInPlace(const std::string& target, bool& shared) {
  const int own = OwnDescriptorOf(target, true);
  shared = own >= 0;
  if (shared) return ::fcntl(own, F_DUPFD_CLOEXEC, 0);
  int descriptor;
  do descriptor = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Permissions a new file may take from the file it replaces: never the
// set-user-id and set-group-id bits, which would make the written text a
// program of the earlier file's owner.
mode_t WithoutSetIds(int mode) { return static_cast<mode_t>(mode) & ~static_cast<mode_t>(S_ISUID | S_ISGID); }

// The permissions a newly created file gets from the process.
int DefaultMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<int>(0666 & ~mask);
}

}  // namespace

void SetUnnamedOutputs(bool allowed) { unnamedAllowed = allowed; }

void SetCommitTrap(void (*trap)()) { commitTrap = trap; }

PendingOutput::PendingOutput(PendingOutput&& other) noexcept { *this = std::move(other); }

PendingOutput& PendingOutput::operator=(PendingOutput&& other) noexcept {
  if (this != &other) {
    Discard();
    kind_ = other.kind_;
    handle_ = std::exchange(other.handle_, FileHandle());
    target_ = std::move(other.target_);
    hidden_ = std::exchange(other.hidden_, std::string());
    reopen_ = std::exchange(other.reopen_, std::string());
    mode_ = other.mode_;
    shared_ = other.shared_;
    owner_ = other.owner_;
    group_ = other.group_;
  }
  return *this;
}

PendingOutput PendingOutput::Create(const char* path, std::span<const FileIdentity> inputs, ErrorCode& error,
                                    int* systemError) {
  int ignored = 0;
  int& errnum = systemError ? *systemError : ignored;
  errnum = 0;
  return Begin(path ? path : "", inputs, error, errnum);
}

PendingOutput PendingOutput::Begin(std::string target, std::span<const FileIdentity> inputs, ErrorCode& error,
                                   int& errnum) {
  PendingOutput output;
  // Every refusal notes the system's number as well as the code.
  const auto refuse = [&](int number, ErrorCode code) {
    errnum = number;
    error = code;
    return std::move(output);
  };
  const auto fail = [&](int number) { return refuse(number, MapPathErrno(number, target.c_str())); };
  if (target.empty()) return refuse(ENOENT, kFileNotFound);
  // The file the name stands for, as the kernel follows its links.
  struct stat status;
  const bool exists = ::stat(target.c_str(), &status) == 0;
  bool direct = false;
  if (exists) {
    const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    // Writing a character device changes nothing that was read from it.
    if (!S_ISCHR(status.st_mode))
      for (const FileIdentity& input : inputs)
        if (input == identity) return refuse(0, kSharingViolation);
    if (S_ISDIR(status.st_mode)) return refuse(EISDIR, kIsDirectory);
    // What could not be written in place may not be replaced either.
    if (::access(target.c_str(), W_OK) != 0) return fail(errno);
    direct = !S_ISREG(status.st_mode);
  }
  if (!direct) {
    // The name to replace: the one the links lead to. A chain through a
    // descriptor's entry in /proc (/dev/stdout) names the open file itself,
    // which is written in place, as the descriptor's owner expects.
    if (!FollowLinks(target, direct)) return fail(errno);
    if (direct && !exists) return refuse(ENOENT, kFileNotFound);
  }
  // Written in place: a device, a pipe, a socket, an open file, or a file in
  // a folder that takes no new file.
  const auto inPlace = [&]() {
    const int descriptor = OpenInPlace(target, output.shared_);
    if (descriptor < 0) return fail(errno);
    output.kind_ = Kind::Direct;
    output.handle_ = internal::AdoptDescriptor(descriptor, target.c_str());
    output.reopen_ = target;
    error = kNoError;
    return std::move(output);
  };
  if (direct) return inPlace();
  if (exists) {
    output.mode_ = static_cast<int>(status.st_mode & 07777);
    output.owner_ = static_cast<long>(status.st_uid);
    output.group_ = static_cast<long>(status.st_gid);
  }

  const std::string directory = DirectoryOf(target);
  int descriptor = -1;
  if (UnnamedFilesUsable()) {
    do descriptor = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0 && !IsUnsupported(errno)) {
      // A folder that refuses new files still lets a file in it that may be
      // written be written in place.
      if (exists && IsRefusal(errno)) return inPlace();
      return fail(errno);
    }
  }
  if (descriptor >= 0) {
    output.kind_ = Kind::Unnamed;
    output.reopen_ = "/proc/self/fd/" + std::to_string(descriptor);
  } else {
    std::string name = HiddenPattern(target);
    descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) return exists && IsRefusal(errno) ? inPlace() : fail(errno);
    output.kind_ = Kind::Hidden;
    output.hidden_ = name;
    output.reopen_ = std::move(name);
    if (output.mode_ < 0) output.mode_ = DefaultMode();
  }
  output.handle_ = internal::AdoptDescriptor(descriptor, output.reopen_.c_str());
  output.target_ = std::move(target);
  error = kNoError;
  return output;
}

// An unnamed file is linked under the output's name when there is none yet;
// over an earlier file it goes through a hidden name and a rename, since a
// link never replaces a name. The signals that stop a run are held off from
// that link to the rename, so that the rename or the removal of the hidden
// name comes first; only SIGKILL can leave the hidden name.
int PendingOutput::LinkUnnamed() {
  if (::linkat(AT_FDCWD, reopen_.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != EEXIST) return errno;
  const std::string pattern = HiddenPattern(target_);
  const HeldSignals held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = FillPattern(pattern);
    if (::linkat(AT_FDCWD, reopen_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    if (commitTrap) std::exchange(commitTrap, nullptr)();
    if (::rename(name.c_str(), target_.c_str()) == 0) return 0;
    const int failure = errno;
    ::unlink(name.c_str());
    return failure;
  }
  return EEXIST;
}

// The new file takes the earlier file's owner and group where the process may
// set them (root may; anyone else at most a group of their own), so that the
// owner can still read the file replaced under their name. Nothing else
// depends on it: a refusal leaves the process's own.
void PendingOutput::TakeOwner() const {
  if (owner_ < 0) return;
  const int descriptor = handle_.Descriptor();
  if (::fchown(descriptor, static_cast<uid_t>(owner_), static_cast<gid_t>(group_)) != 0)
    (void)::fchown(descriptor, static_cast<uid_t>(-1), static_cast<gid_t>(group_));
}

ErrorCode PendingOutput::Commit(int* systemError) {
  int failure = IsOpen() ? 0 : EBADF;
  struct stat status;
  if (failure == 0 && kind_ == Kind::Direct && ::fstat(handle_.Descriptor(), &status) == 0 && S_ISREG(status.st_mode) &&
      (status.st_mode & (S_ISUID | S_ISGID)) != 0) {
    // A file written in place keeps its owner and mode, but no set-id bit
    // over the text that replaced its program. Only its owner or root may
    // change its mode; the kernel has cleared the bits for anyone else's
    // write already.
    (void)::fchmod(handle_.Descriptor(), WithoutSetIds(static_cast<int>(status.st_mode & 07777)));
  }
  if (failure == 0 && kind_ != Kind::Direct) {
    TakeOwner();
    if (mode_ >= 0 && ::fchmod(handle_.Descriptor(), WithoutSetIds(mode_)) != 0) failure = errno;
    if (failure == 0 && kind_ == Kind::Unnamed) failure = LinkUnnamed();
    if (failure == 0 && kind_ == Kind::Hidden) {
      if (::rename(hidden_.c_str(), target_.c_str()) == 0)
        hidden_.clear();
      else
        failure = errno;
    }
  }
  Discard();
  if (systemError) *systemError = failure;
  return MapErrno(failure);
}

void PendingOutput::Discard() {
  CloseFile(handle_);
  if (!hidden_.empty()) ::unlink(hidden_.c_str());
  hidden_.clear();
  reopen_.clear();
}

}  // namespace platform

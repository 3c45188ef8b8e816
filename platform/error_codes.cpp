/*
 * Translates errno values into the converter's error codes and back through one table. An errno
 * that the table lacks travels as kSystemError ORed with the errno, which ErrnoOf undoes, and
 * MapPathErrno further splits ENOENT by checking the directory part of the path.
 */
#include "platform/error_codes.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace platform {

namespace {

struct ErrnoCode {
  int Errnum;
  ErrorCode Code;
};

// Some codes have two errnos (EACCES and EPERM, ETXTBSY and EBUSY, ENOSPC and EDQUOT); ErrnoOf
// returns the first one listed.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, kFileNotFound}, {ENOTDIR, kPathNotFound},     {EACCES, kAccessDenied},      {EPERM, kAccessDenied},
    {EROFS, kReadOnly},      {ETXTBSY, kSharingViolation}, {EBUSY, kSharingViolation},   {EPIPE, kBrokenPipe},
    {ENOSPC, kDiskFull},     {EDQUOT, kDiskFull},          {ENAMETOOLONG, kNameTooLong}, {EISDIR, kIsDirectory},
    {ELOOP, kLinkLoop},
};

}  // namespace

ErrorCode MapErrno(int errnum) {
  if (errnum == 0) return kNoError;
  for (const ErrnoCode& entry : kErrnoCodes)
    if (entry.Errnum == errnum) return entry.Code;
  // Example: an errno of 7 that is not in the table comes back as 0x20000007.
  return kSystemError | static_cast<ErrorCode>(errnum);
}

int ErrnoOf(ErrorCode error) {
  if (error & kSystemError) return static_cast<int>(error & ~kSystemError);
  for (const ErrnoCode& entry : kErrnoCodes)
    if (entry.Code == error) return entry.Errnum;
  return 0;
}

ErrorCode MapPathErrno(int errnum, const char* path) {
  if (errnum != ENOENT || !path) return MapErrno(errnum);
  const std::string text(path);
  const std::size_t slash = text.rfind('/');
  // With no slash, the directory is the current one, so only the file can be missing.
  if (slash == std::string::npos) return kFileNotFound;
  // For "/a" the directory is "/"; for "a/b/c" it is "a/b".
  const std::string directory = slash == 0 ? "/" : text.substr(0, slash);
  struct stat status;
  // Any failure to stat the directory, not only its absence, gives kPathNotFound.
  return ::stat(directory.c_str(), &status) == 0 ? kFileNotFound : kPathNotFound;
}

}  // namespace platform

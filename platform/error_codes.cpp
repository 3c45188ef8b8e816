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

constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, kFileNotFound},    {ENOTDIR, kPathNotFound}, {ENAMETOOLONG, kPathNotFound}, {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},     {EROFS, kAccessDenied},   {EISDIR, kAccessDenied},       {ETXTBSY, kSharingViolation},
    {EBUSY, kSharingViolation}, {ENOSPC, kDiskFull},      {EDQUOT, kDiskFull},
};

}  // namespace

ErrorCode MapErrno(int errnum) {
  if (errnum == 0) return kNoError;
  for (const ErrnoCode& entry : kErrnoCodes)
    if (entry.Errnum == errnum) return entry.Code;
  return kGeneralFailure;
}

ErrorCode MapPathErrno(int errnum, const char* path) {
  if (errnum != ENOENT || !path) return MapErrno(errnum);
  const std::string text(path);
  const std::size_t slash = text.rfind('/');
  if (slash == std::string::npos) return kFileNotFound;
  const std::string directory = slash == 0 ? "/" : text.substr(0, slash);
  struct stat status;
  return ::stat(directory.c_str(), &status) == 0 ? kFileNotFound : kPathNotFound;
}

}  // namespace platform

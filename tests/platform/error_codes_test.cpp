/*
 * Checks how errno values become ErrorCodes. MapErrno gives a named code for each listed errno and
 * packs any other into kSystemError with the errno. ErrnoOf turns a code back into an errno that
 * maps to the same code. MapPathErrno turns ENOENT into kPathNotFound only when the path's
 * directory is missing.
 */
#include "platform/error_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

TEST(ErrorCodes, ErrnoMapsOntoTheCodesThatHaveReasonTexts) {
  const struct {
    int Errnum;
    ErrorCode Code;
  } cases[] = {
      {0, kNoError},
      {ENOENT, kFileNotFound},
      {ENOTDIR, kPathNotFound},
      {EACCES, kAccessDenied},
      {EPERM, kAccessDenied},
      {ETXTBSY, kSharingViolation},
      {EBUSY, kSharingViolation},
      {ENOSPC, kDiskFull},
      {EDQUOT, kDiskFull},
      {EROFS, kReadOnly},
      {EISDIR, kIsDirectory},
      {ENAMETOOLONG, kNameTooLong},
      {ELOOP, kLinkLoop},
      {EPIPE, kBrokenPipe},
      // Any other errno travels whole, for the system's own text.
      {EIO, kSystemError | EIO},
      {EINVAL, kSystemError | EINVAL},
      {ENXIO, kSystemError | ENXIO},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MapErrno(c.Errnum), c.Code) << "errno " << c.Errnum;
    // Each code comes back to an errno that gives it again.
    EXPECT_EQ(MapErrno(ErrnoOf(c.Code)), c.Code) << "errno " << c.Errnum;
  }
  // kInvalidDrive has no errno behind it, so ErrnoOf gives 0.
  EXPECT_EQ(ErrnoOf(kInvalidDrive), 0);
}

TEST(ErrorCodes, MissingFileIsMissingPathOnlyWhenItsDirectoryIsMissing) {
  testing_support::ScratchDirectory dir;
  EXPECT_EQ(MapPathErrno(ENOENT, "plain-name"), kFileNotFound);
  EXPECT_EQ(MapPathErrno(ENOENT, (dir / "missing").c_str()), kFileNotFound);
  // Only here is the parent directory missing. A bare name, a file at the root and the empty path
  // stay kFileNotFound.
  EXPECT_EQ(MapPathErrno(ENOENT, (dir / "nodir/missing").c_str()), kPathNotFound);
  EXPECT_EQ(MapPathErrno(ENOENT, "/missing-at-root"), kFileNotFound);
  EXPECT_EQ(MapPathErrno(ENOENT, ""), kFileNotFound);
  // Errnos other than ENOENT map as MapErrno maps them, whatever the path.
  EXPECT_EQ(MapPathErrno(EACCES, (dir / "nodir/missing").c_str()), kAccessDenied);
}

}  // namespace
}  // namespace platform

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
      {ENAMETOOLONG, kPathNotFound},
      {EACCES, kAccessDenied},
      {EPERM, kAccessDenied},
      {EROFS, kAccessDenied},
      {EISDIR, kAccessDenied},
      {ETXTBSY, kSharingViolation},
      {EBUSY, kSharingViolation},
      {ENOSPC, kDiskFull},
      {EDQUOT, kDiskFull},
      {ELOOP, kGeneralFailure},
      {EIO, kGeneralFailure},
      {EINVAL, kGeneralFailure},
  };
  for (const auto& c : cases) EXPECT_EQ(MapErrno(c.Errnum), c.Code) << "errno " << c.Errnum;
}

TEST(ErrorCodes, MissingFileIsMissingPathOnlyWhenItsDirectoryIsMissing) {
  testing_support::ScratchDirectory dir;
  EXPECT_EQ(MapPathErrno(ENOENT, "plain-name"), kFileNotFound);
  EXPECT_EQ(MapPathErrno(ENOENT, (dir / "missing").c_str()), kFileNotFound);
  EXPECT_EQ(MapPathErrno(ENOENT, (dir / "nodir/missing").c_str()), kPathNotFound);
  EXPECT_EQ(MapPathErrno(ENOENT, "/missing-at-root"), kFileNotFound);
  EXPECT_EQ(MapPathErrno(ENOENT, ""), kFileNotFound);
  EXPECT_EQ(MapPathErrno(EACCES, (dir / "nodir/missing").c_str()), kAccessDenied);
}

}  // namespace
}  // namespace platform

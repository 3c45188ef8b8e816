// System error codes as the converter's messages know them. The converter
// picks its reason texts by these numbers, so every failure of the file layer
// is reported as one of them, whatever errno the system gave.
#pragma once

#include <cstdint>

namespace platform {

using ErrorCode = std::uint32_t;

inline constexpr ErrorCode kNoError = 0;
inline constexpr ErrorCode kFileNotFound = 2;
inline constexpr ErrorCode kPathNotFound = 3;
inline constexpr ErrorCode kAccessDenied = 5;
inline constexpr ErrorCode kInvalidDrive = 15;
inline constexpr ErrorCode kReadOnly = 19;  // a read-only file system
inline constexpr ErrorCode kSharingViolation = 32;
inline constexpr ErrorCode kLockViolation = 33;
inline constexpr ErrorCode kNetworkAccessDenied = 65;
inline constexpr ErrorCode kBrokenPipe = 109;  // the reader of a pipe went away
inline constexpr ErrorCode kDiskFull = 112;
inline constexpr ErrorCode kNameTooLong = 206;
inline constexpr ErrorCode kIsDirectory = 267;
inline constexpr ErrorCode kLinkLoop = 1921;  // too many symbolic links

// Every other errno travels as this bit with the errno in the low bits, so
// that its reason is the system's own text. The bit is one no other code of
// the table uses.
inline constexpr ErrorCode kSystemError = 0x20000000;

// The code for an errno value; 0 gives kNoError.
ErrorCode MapErrno(int errnum);

// The code for an errno from opening or creating `path`: as MapErrno, except
// that a missing file whose directory part is given and missing is a missing
// path rather than a missing file.
ErrorCode MapPathErrno(int errnum, const char* path);

// An errno that `error` stands for, for a text in the system's own words:
// the one a kSystemError code carries, else the first that maps onto the
// code; 0 for a code that no errno gives.
int ErrnoOf(ErrorCode error);

}  // namespace platform

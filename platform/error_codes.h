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
inline constexpr ErrorCode kGeneralFailure = 31;  // any errno without a reason text
inline constexpr ErrorCode kSharingViolation = 32;
inline constexpr ErrorCode kLockViolation = 33;
inline constexpr ErrorCode kNetworkAccessDenied = 65;
inline constexpr ErrorCode kDiskFull = 112;

// The code for an errno value; 0 gives kNoError.
ErrorCode MapErrno(int errnum);

// The code for an errno from opening or creating `path`: as MapErrno, except
// that a missing file whose directory part is given and missing is a missing
// path rather than a missing file.
ErrorCode MapPathErrno(int errnum, const char* path);

}  // namespace platform

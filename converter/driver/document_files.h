// The document and the output file of a conversion: opening and creating
// them with their messages, and closing them with everything the byte layer
// and the table state hold.
#pragma once

#include <cstdint>
#include <span>

#include "converter/session/status.h"
#include "platform/error_codes.h"
#include "platform/file.h"

namespace sg2prs {

// The opened document, or the invalid handle after its message was shown.
platform::FileHandle OpenSgmlInput(const char* path);
// The output, created as a new file beside `path` that takes the name only
// when FinishOutputFile keeps it, so that an earlier file under the name
// outlives a failed or killed conversion. `inputs` are the conversion's
// files: a path that names one of them (through any link) is refused as a
// sharing violation. The invalid handle after its message was shown.
platform::FileHandle CreateOutputFile(const char* path, std::span<const platform::FileIdentity> inputs);
// Ends the output created last: `keep` gives it its name, else it goes and
// an earlier file stays. kFileNotOpened, after the create message, when
// the name cannot be given.
Status FinishOutputFile(const char* path, bool keep);

// The ids of the driver's message texts.
inline constexpr std::uint32_t kInputErrorCaption = 200;       // "SGML Input Error"
inline constexpr std::uint32_t kEmptyDocumentText = 201;       // an empty file
inline constexpr std::uint32_t kPrologOnlyText = 202;          // a file that holds only a prolog
inline constexpr std::uint32_t kOpenErrorCaption = 400;        // "Error Opening SGML File"
inline constexpr std::uint32_t kCannotOpenDocumentText = 401;  // "Cannot open SGML file %s%s"
inline constexpr std::uint32_t kCreateErrorCaption = 500;      // "Error Creating Temporary File"
inline constexpr std::uint32_t kCannotCreateText = 501;        // "Cannot create temporary file %s%s"

// Shows caption `captionId` and the text `formatId` filled with the path and
// the reason for `error`.
void ShowFileError(const char* path, platform::ErrorCode error, std::uint32_t captionId, std::uint32_t formatId);

// Closes the document and the output; a pending output goes.
void CloseDocumentFiles();
// Closes the files and releases the table state and the I/O buffers.
void CloseConversion();

}  // namespace sg2prs

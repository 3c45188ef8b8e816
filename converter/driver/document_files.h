// The document and the output file of a conversion: opening and creating
// them with their messages, and closing them with everything the byte layer
// and the table state hold.
#pragma once

#include <cstdint>
#include <span>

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
std::uint32_t FinishOutputFile(const char* path, bool keep);
// Shows caption `captionId` and the text `formatId` filled with the path and
// the reason for `error`.
void ShowFileError(const char* path, platform::ErrorCode error, std::uint32_t captionId, std::uint32_t formatId);

// Closes the document and the output; a pending output goes.
void CloseDocumentFiles();
// Closes the files and releases the table state and the I/O buffers.
void CloseConversion();

}  // namespace sg2prs

// The document and the output file of a conversion: opening and creating
// them with their messages, and closing them with everything the byte layer
// and the table state hold.
#pragma once

#include <cstdint>

#include "platform/error_codes.h"
#include "platform/file.h"

namespace sg2prs {

// The opened document, or the invalid handle after its message was shown.
platform::FileHandle OpenSgmlInput(const char* path);
// The created output (never the open document itself), or the invalid
// handle after its message was shown.
platform::FileHandle CreateOutputFile(const char* path);
// Shows caption `captionId` and the text `formatId` filled with the path and
// the reason for `error`.
void ShowFileError(const char* path, platform::ErrorCode error, std::uint32_t captionId, std::uint32_t formatId);

void CloseDocumentFiles();
// Closes the files and releases the table state and the I/O buffers.
void CloseConversion();

}  // namespace sg2prs

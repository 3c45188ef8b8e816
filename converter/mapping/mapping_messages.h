// The messages of a mapping file that cannot be used. A mapping file that
// fails to load is reported as a refused LGC file is: a caption of its own,
// the file's name and the cause, with the stop icon.
#pragma once

#include <string_view>

#include "converter/mapping/mapping_status.h"
#include "platform/error_codes.h"

namespace sg2prs {

// The file could not be opened: its name and the system's reason.
void ShowMappingOpenError(std::string_view path, platform::ErrorCode error);
// The file was opened and refused with `status` (kMappingNotMappingFile,
// kMappingTooNew, kMappingNoMemory; any other status as a corrupted file).
void ShowMappingRefusal(std::string_view path, MappingStatus status);
// No private copy could be made in `folder`: the folder and the reason.
void ShowMappingCopyError(std::string_view folder, platform::ErrorCode error);

}  // namespace sg2prs

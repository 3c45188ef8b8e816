// The head of a mapping file, read before anything else is done with it: its
// prefix checked as the reader checks it, and how far into the file the
// format can reach, so that a copy of the file holds that much and no more.
#pragma once

#include <cstdint>

#include "converter/mapping/mapping_records.h"
#include "converter/mapping/mapping_status.h"
#include "platform/file.h"

namespace sg2prs {

// kMappingOk for a prefix of a mapping file this reader reads; else
// kMappingNotMappingFile or kMappingTooNew.
MappingStatus CheckMappingPrefix(const MappingFilePrefix& prefix);

// The end of the last byte that the prefix, the directory, the tables and
// the packet groups of the rules and of the packet directory's first entry
// name, read from the open file. A file the reader would refuse for its head
// gets the reader's status: kMappingBadFile when it is shorter than its
// prefix or directory or has no known size, kMappingNotMappingFile,
// kMappingTooNew. Places past the file's end are left to the reader.
MappingStatus MeasureMappingFile(platform::FileHandle file, std::uint64_t& extent);

}  // namespace sg2prs

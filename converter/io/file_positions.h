// Raw file positions of the document and the output, as the scanner uses
// them to rewind the output after a markup error and the table engine to
// read a table twice.
#pragma once

#include <cstdint>

#include "converter/session/status.h"
#include "platform/file.h"

namespace sg2prs {

// The document's logical input position, or, for the output, the file
// pointer plus the bytes still pending. 0, or 14 when the file cannot tell.
Status TellFile(platform::FileHandle file, std::int64_t& position);

// Moves a file to `position`, clamped to [0, size]. The output is flushed
// first when bytes are pending (a failed flush is the result, 14); the
// document's input buffer is emptied.
Status SeekFile(platform::FileHandle file, std::int64_t position);

}  // namespace sg2prs

/*
 * Tells and moves raw positions of the document and output files while keeping the byte layer's
 * cached offsets and buffers consistent. TellFile answers from cached state where it can: the
 * logical input position, the output offset plus pending bytes, or a kept block. Only after that
 * does it ask the platform. SeekFile flushes pending output first, then moves the file and resets
 * every cached offset, buffer and kept block of that file.
 */
#include "converter/io/file_positions.h"

#include "converter/io/document_input.h"
#include "converter/io/io_block.h"
#include "converter/io/script_output.h"
#include "converter/session/status.h"

namespace sg2prs {

Status TellFile(platform::FileHandle file, std::int64_t& position) {
  // The document counts as current only when the top source is a file with this handle; TellInput
  // then subtracts the bytes that are still buffered but not handed out.
  const bool documentIsCurrent =
      Io.SourceTop && Io.Sources[Io.SourceTop].Kind == kFileSource && Io.Sources[Io.SourceTop].Handle == file;
  if (documentIsCurrent) {
    position = TellInput();
    return kOk;
  }
  if (file == Io.OutputHandle) {
    position = OutputPosition();
    return kOk;
  }
  // A file below the current source that kept its block stands where its
  // reading of that block stopped.
  for (int i = 1; i <= Io.SourceTop; ++i) {
    const DocumentSource& source = Io.Sources[i];
    if (source.Kind == kFileSource && source.Handle == file && source.KeptBlock) {
      position = source.FileOffset - source.KeptCount + source.KeptIndex;
      return kOk;
    }
  }
  const platform::FilePosition at = platform::TellFile(file);
  // A file that cannot tell its position yields kShortWrite, the same status as a failed write.
  if (at.Error != platform::kNoError) return kShortWrite;
  position = at.Offset;
  return kOk;
}

Status SeekFile(platform::FileHandle file, std::int64_t position) {
  if (file == Io.OutputHandle && Io.OutPending > 0) {
    const Status status = FlushOutput();
    if (status != kOk) return status;
  }
  const std::int64_t size = platform::FileSize(file);
  // A negative size means the size is unknown, so only the lower clamp applies.
  if (size >= 0 && position > size) position = size;
  if (position < 0) position = 0;
  if (const platform::ErrorCode error = platform::SeekFile(file, position, platform::SeekFrom::Start).Error;
      error != platform::kNoError)
    return file == Io.OutputHandle ? NoteWriteError(error) : kShortWrite;
  if (file == Io.OutputHandle) Io.OutputOffset = position;
  if (file == Io.InputHandle) Io.InCount = Io.InIndex = 0;
  for (int i = 1; i <= Io.SourceTop; ++i) {
    DocumentSource& source = Io.Sources[i];
    if (source.Kind != kFileSource || source.Handle != file) continue;
    source.FileOffset = position;
    // A kept block is of the old place: reading will refill from the new one.
    if (source.KeptBlock) {
      // The invariant is that SpareBuffer is null while a file keeps a block, so the freed block
      // becomes the spare buffer again.
      Io.SpareBuffer = source.KeptBlock;
      source.KeptBlock = nullptr;
      source.KeptCount = source.KeptIndex = 0;
    }
  }
  return kOk;
}

}  // namespace sg2prs

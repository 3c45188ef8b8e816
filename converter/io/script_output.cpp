#include "converter/io/script_output.h"

#include <algorithm>
#include <cstring>

#include "converter/io/io_block.h"
#include "converter/session/status.h"
#include "platform/file.h"

namespace sg2prs {

Status PutEscapedByte(std::uint8_t byte) {
  if (Io.BlockSize - Io.OutPending < kOutputEscapeLength) {
    const Status status = FlushOutput();
    if (status != kOk) return status;
  }
  Io.OutPending += StoreOutputChar(Io.OutBuffer + Io.OutPending, byte);
  return kOk;
}

namespace {

// How many of the first `n` bytes at `text` lie below 128, eight at a time
// while they do.
std::size_t PlainRun(const char* text, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    if (word & 0x8080808080808080u) break;
  }
  while (i < n && static_cast<std::uint8_t>(text[i]) < 128) ++i;
  return i;
}

}  // namespace

Status PutOutputText(std::string_view text) {
  while (!text.empty()) {
    // The bytes below 128 that the buffer has room for go in at once, as
    // PutRawByte would store them one by one; a byte to escape, or the
    // first byte after the buffer is full, goes through PutOutputChar.
    const std::size_t room = Io.BlockSize > Io.OutPending ? Io.BlockSize - Io.OutPending : 0;
    const std::size_t plain = PlainRun(text.data(), std::min(room, text.size()));
    std::memcpy(Io.OutBuffer + Io.OutPending, text.data(), plain);
    Io.OutPending += static_cast<std::uint32_t>(plain);
    text.remove_prefix(plain);
    if (text.empty()) break;
    if (const Status status = PutOutputChar(static_cast<std::uint8_t>(text.front())); status != kOk) return status;
    text.remove_prefix(1);
  }
  return kOk;
}

Status PutOutputString(const char* text) { return text ? PutOutputText(text) : kOk; }

Status FlushOutput() {
  if (Io.OutPending == 0) return kOk;
  const platform::Transfer put = platform::WriteFile(Io.OutputHandle, Io.OutBuffer, Io.OutPending);
  Io.OutputOffset += static_cast<std::int64_t>(put.Count);
  if (put.Count < Io.OutPending) {
    const auto written = static_cast<std::uint32_t>(put.Count);
    std::memmove(Io.OutBuffer, Io.OutBuffer + written, Io.OutPending - written);
    Io.OutPending -= written;
    return NoteWriteError(put.Error);
  }
  Io.OutPending = 0;
  return kOk;
}

Status DiscardOutputFrom(std::int64_t mark) {
  if (mark >= Io.OutputOffset + Io.OutPending) return kOk;  // nothing written since
  if (mark >= Io.OutputOffset) {
    Io.OutPending = static_cast<std::uint32_t>(mark - Io.OutputOffset);
    return kOk;
  }
  Io.OutPending = 0;
  const platform::FilePosition moved = platform::SeekFile(Io.OutputHandle, mark, platform::SeekFrom::Start);
  if (moved.Error != platform::kNoError) return NoteWriteError(moved.Error);
  Io.OutputOffset = moved.Offset;
  const platform::ErrorCode cut = platform::TruncateFile(Io.OutputHandle, mark);
  return cut == platform::kNoError ? kOk : NoteWriteError(cut);
}

Status NoteWriteError(platform::ErrorCode error) {
  // A write is short only with an error; a short one without is a full disk.
  if (Io.WriteError == platform::kNoError) Io.WriteError = error != platform::kNoError ? error : platform::kDiskFull;
  return kShortWrite;
}

}  // namespace sg2prs

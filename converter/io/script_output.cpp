#include "converter/io/script_output.h"

#include <cstring>

#include "converter/io/io_block.h"
#include "converter/session/status.h"
#include "platform/file.h"

namespace sg2prs {

std::uint32_t PutEscapedByte(std::uint8_t byte) {
  if (Io.BlockSize - Io.OutPending < kOutputEscapeLength) {
    const std::uint32_t status = FlushOutput();
    if (status != kOk) return status;
  }
  const std::uint8_t escape[kOutputEscapeLength] = {'<', '@', static_cast<std::uint8_t>('0' + byte / 100),
                                              static_cast<std::uint8_t>('0' + byte / 10 % 10),
                                              static_cast<std::uint8_t>('0' + byte % 10), '>'};
  std::memcpy(Io.OutBuffer + Io.OutPending, escape, kOutputEscapeLength);
  Io.OutPending += kOutputEscapeLength;
  return kOk;
}

std::uint32_t PutOutputString(const char* text) {
  for (; text && *text; ++text) {
    const std::uint32_t status = PutOutputChar(static_cast<std::uint8_t>(*text));
    if (status != kOk) return status;
  }
  return kOk;
}

std::uint32_t FlushOutput() {
  if (Io.OutPending == 0) return kOk;
  const platform::Transfer put = platform::WriteFile(Io.OutputHandle, Io.OutBuffer, Io.OutPending);
  Io.OutputOffset += static_cast<std::int64_t>(put.Count);
  if (put.Count < Io.OutPending) {
    const auto written = static_cast<std::uint32_t>(put.Count);
    std::memmove(Io.OutBuffer, Io.OutBuffer + written, Io.OutPending - written);
    Io.OutPending -= written;
    return kShortWrite;
  }
  Io.OutPending = 0;
  return kOk;
}

std::uint32_t DiscardOutputFrom(std::int64_t mark) {
  if (mark >= Io.OutputOffset + Io.OutPending) return kOk;  // nothing written since
  if (mark >= Io.OutputOffset) {
    Io.OutPending = static_cast<std::uint32_t>(mark - Io.OutputOffset);
    return kOk;
  }
  Io.OutPending = 0;
  const platform::FilePosition moved = platform::SeekFile(Io.OutputHandle, mark, platform::SeekFrom::Start);
  if (moved.Error != platform::kNoError) return kShortWrite;
  Io.OutputOffset = moved.Offset;
  return platform::TruncateFile(Io.OutputHandle, mark) == platform::kNoError ? kOk : kShortWrite;
}

}  // namespace sg2prs

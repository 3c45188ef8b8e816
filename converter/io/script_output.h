// Buffered writing of the tagged-text output. Every byte of 128 or more goes
// out as "<@ddd>" with its three decimal digits; nothing else is escaped here.
// Statuses: 0, or 14 when the output could not take the bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "converter/io/io_block.h"
#include "converter/session/status.h"

namespace sg2prs {

// Writes the pending bytes. After a short write only the unwritten rest
// stays pending, so no byte goes out twice.
Status FlushOutput();
// Keeps `error` as the output's WriteError unless an earlier one is kept,
// and gives 14.
Status NoteWriteError(platform::ErrorCode error);

// One byte as it is. Inline, like PutOutputChar, because every content
// character passes here: only a full buffer leaves the function.
inline Status PutRawByte(std::uint8_t byte) {
  if (Io.OutPending >= Io.BlockSize) {
    const Status status = FlushOutput();
    if (status != kOk) return status;
  }
  Io.OutBuffer[Io.OutPending++] = byte;
  return kOk;
}
// The longest store of one byte: "<@" three digits ">".
inline constexpr std::uint32_t kOutputEscapeLength = 6;
// Stores one byte with the escape rule at `at`, which has room for an
// escape, and returns how many bytes it took (1, or kOutputEscapeLength).
inline std::uint32_t StoreOutputChar(std::uint8_t* at, std::uint8_t byte) {
  if (byte < 128) {
    *at = byte;
    return 1;
  }
  at[0] = '<';
  at[1] = '@';
  at[2] = static_cast<std::uint8_t>('0' + byte / 100);
  at[3] = static_cast<std::uint8_t>('0' + byte / 10 % 10);
  at[4] = static_cast<std::uint8_t>('0' + byte % 10);
  at[5] = '>';
  return kOutputEscapeLength;
}
// PutOutputChar for a byte of 128 or more.
Status PutEscapedByte(std::uint8_t byte);
// One byte with the escape rule; an escape is stored whole or not at all.
inline Status PutOutputChar(std::uint8_t byte) { return byte < 128 ? PutRawByte(byte) : PutEscapedByte(byte); }
// PutOutputChar for each byte up to the NUL; stops at the first failure.
Status PutOutputString(const char* text);
// PutOutputChar for each byte of `text`; stops at the first failure.
Status PutOutputText(std::string_view text);

// The free room of the output buffer, for a writer that stores a run of
// bytes itself (with the escape rule) rather than byte by byte; nothing is
// flushed to make it. Empty when the buffer is full.
inline std::span<std::uint8_t> OutputRoom() { return {Io.OutBuffer + Io.OutPending, Io.BlockSize - Io.OutPending}; }
// Counts the first `count` bytes of the room as pending output.
inline void CommitOutput(std::uint32_t count) { Io.OutPending += count; }

// The output's logical position: the file pointer, which only this layer
// moves, plus the bytes still pending.
inline std::int64_t OutputPosition() { return Io.OutputOffset + Io.OutPending; }

// Takes back every byte written since the output's logical position was
// `mark`: from the pending buffer when all of them are still there, else by
// cutting the file back to `mark` and dropping what is pending. 0, or 14 when
// the file cannot be moved or cut.
Status DiscardOutputFrom(std::int64_t mark);

}  // namespace sg2prs

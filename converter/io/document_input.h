// Buffered reading of the document instance from the source stack: the
// document file at the bottom, entity replacement texts pushed above it.
// Statuses: 0, 1 (source stack full), 2 (out of memory), 42 (end of input),
// kEndOfSource (the current entity text has no byte left).
#pragma once

#include <cstdint>
#include <span>

#include "converter/io/io_block.h"
#include "converter/session/status.h"
#include "platform/file.h"

namespace sg2prs {

// A push leaves the source below at its exact position: a file source keeps
// the block it was reading (in a second buffer, made at the first push) and
// goes on from it when it is current again; a memory source, or a file when
// that buffer cannot be had, is sought back over the bytes not yet read.
Status PushFileInput(platform::FileHandle file);
// Pushes a memory source over a copy of `count` bytes of `text`; 1 when the
// stack already holds its most memory sources (nothing is pushed).
Status PushMemoryInput(const std::uint8_t* text, std::uint32_t count);
// Removes the current source; the one below goes on from its kept block, or
// refills at its next read.
void PopInput();

// The end of an entity text seen by a read that may not leave it. It never
// leaves the instance scanner, which reads it as "no next byte".
inline constexpr Status kEndOfSource = static_cast<Status>(0x10000);

// The reads and positions below are inline because the scanner calls them
// for every byte: a byte still in the buffer is handed out here, and only an
// empty buffer goes to the out-of-line refill.

// The next byte of the input from a refilled buffer: what ReadInputByte does
// when the buffer is empty.
Status RefillAndReadInputByte(std::uint8_t& byte);
// The same for ReadSourceByte.
Status RefillAndReadSourceByte(std::uint8_t& byte);
// UnreadInputByte at the start of the buffer.
void UnreadBeforeBuffer();

inline std::uint8_t HandOutInputByte() {
  ++Io.BytesRead;
  return Io.InBuffer[Io.InIndex++];
}

// The next byte of the input: entity texts read to their end are left on the
// way; 42 at the end of the document.
inline Status ReadInputByte(std::uint8_t& byte) {
  if (Io.InIndex >= Io.InCount) return RefillAndReadInputByte(byte);
  byte = HandOutInputByte();
  return kOk;
}
// The next byte of the current source only: kEndOfSource at the end of an
// entity text, which stays current.
inline Status ReadSourceByte(std::uint8_t& byte) {
  if (Io.InIndex >= Io.InCount) return RefillAndReadSourceByte(byte);
  byte = HandOutInputByte();
  return kOk;
}
// Steps back one byte inside the current source.
inline void UnreadInputByte() {
  if (Io.InIndex > 0) {
    --Io.InIndex;
    return;
  }
  UnreadBeforeBuffer();
}
// The next byte of the input, left where it was: a look ahead, which the
// count of bytes read does not count.
Status PeekInputByte(std::uint8_t& byte);

// The scanner's fast paths look at the bytes still in the input buffer and
// hand out a run of them at once, with nothing between the buffer and them.

// The bytes of the current source still in the input buffer, next first:
// what the next reads would hand out before a refill. Empty when the buffer
// is used up.
inline std::span<const std::uint8_t> InputWindow() { return {Io.InBuffer + Io.InIndex, Io.InCount - Io.InIndex}; }
// Hands out the first `count` bytes of the window, as `count` reads would.
// `peeks` counts the further reads that the byte-by-byte way would have made
// of them and stepped back over, so that the count of bytes read is the same
// either way.
inline void ConsumeInput(std::uint32_t count, std::uint32_t peeks = 0) {
  Io.InIndex += count;
  Io.BytesRead += count + peeks;
}
// The count of bytes handed out, and setting it back: a reader that looks
// ahead and steps back where the byte-by-byte way would not have read
// counts nothing for it.
inline std::uint64_t InputBytesRead() { return Io.BytesRead; }
inline void SetInputBytesRead(std::uint64_t count) { Io.BytesRead = count; }

// Whether the source at `index` of the stack (an InputMark's Source) is
// still on it and is a file: the document, not an entity text.
inline bool IsFileSourceAt(std::uint16_t index) {
  return index >= 1 && index <= Io.SourceTop && Io.Sources[index].Kind == kFileSource;
}

// The logical position in the current source.
inline std::int64_t TellInput() {
  if (!Io.SourceTop) return 0;
  const DocumentSource& source = Io.Sources[Io.SourceTop];
  const std::int64_t at = source.Kind == kFileSource ? source.FileOffset : source.Position;
  return at - Io.InCount + Io.InIndex;
}
// Sets the logical position in the current source. A file position inside
// the block in the buffer is served from it; any other empties the buffer.
void SeekInput(std::int64_t position);

// A position together with the source it lies in.
struct InputMark {
  std::uint16_t Source;  // index on the source stack
  std::int64_t Offset;
};
inline InputMark MarkInput() { return {Io.SourceTop, TellInput()}; }
// The index of the current source on the stack (an InputMark's Source); 0
// when there is none.
inline std::uint16_t CurrentInputSource() { return Io.SourceTop; }
// Leaves every source above the mark's, then seeks inside it.
void SeekInputMark(const InputMark& mark);

}  // namespace sg2prs

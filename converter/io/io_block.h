// The byte layer's state: one input buffer fed from a stack of sources (the
// document file at the bottom, entity texts above it) and one output buffer
// in front of the tagged-text file. One per process, cleared by the driver at
// the start of every conversion.
#pragma once

#include <cstdint>

#include "converter/session/status.h"
#include "platform/error_codes.h"
#include "platform/file.h"

namespace sg2prs {

// Bytes in each of the two buffers. Every block costs the document a read
// or the output a write: at 2048 bytes those calls took 6 to 12 percent of a
// large conversion's time, at 64 KiB a third of that; 16 KiB saves less,
// on either side.
inline constexpr std::uint32_t kIoBlockSize = 65536;
// The smallest block tried when memory is short.
inline constexpr std::uint32_t kSmallestIoBlock = 512;
// Memory sources allowed above the document. A source that has been read to
// its end leaves the stack only at the next refill, so an entity that refers
// to itself would otherwise grow the stack until memory ran out.
inline constexpr int kMaxMemorySources = 64;

enum SourceKind : std::uint32_t { kNoSource = 0, kFileSource = 1, kMemorySource = 2 };

struct DocumentSource {
  std::uint32_t Kind;
  platform::FileHandle Handle;  // file source
  std::uint8_t* Text;           // memory source: its own copy of the text
  std::int32_t Position;        // memory source: next byte to copy into the buffer
  std::int32_t Size;
  // File source: the file's offset, kept here because the scanner asks for
  // its position at every step, and asking the file costs a system call.
  std::int64_t FileOffset;
  // File source below the current one: the block it was reading when a
  // source was pushed above it, with its count and index. Reading goes on
  // from it when the file is current again, so that an entity reference
  // costs the file neither a seek nor a second read of the block. Null when
  // nothing is kept: the unread bytes were given back to the file instead.
  std::uint8_t* KeptBlock;
  std::uint32_t KeptCount;
  std::uint32_t KeptIndex;
};

struct IoBlock {
  std::uint32_t BlockSize;
  std::uint8_t* InBuffer;
  std::uint32_t InCount;
  std::uint32_t InIndex;
  platform::FileHandle InputHandle;
  DocumentSource* Sources;
  std::uint16_t SourceTop;  // 0: no source (entry 0 is the empty bottom entry)
  std::uint16_t SourceCapacity;
  // A second input block of BlockSize bytes, made at the first push above
  // a file source, for the sources above it while the file keeps its own.
  // Null while a file source keeps a block (the buffer is then InBuffer).
  std::uint8_t* SpareBuffer;
  std::uint8_t* OutBuffer;
  std::uint32_t OutPending;  // never more than BlockSize
  platform::FileHandle OutputHandle;
  // Where the output's file pointer stands. Only this layer moves it, so
  // telling the output's position (once per scanner step) costs no system call.
  std::int64_t OutputOffset;
  // The error of a failed read of the document. The input then ends; the
  // driver reports the failure instead of a finished conversion.
  platform::ErrorCode ReadError;
  // The error of the first write, seek or cut of the output that failed
  // (status 14). The driver ends the conversion with 14 and a message from
  // it, even when the caller went on and every later write went out.
  platform::ErrorCode WriteError;
  // Bytes handed out by the reads, and bytes of entity text pushed: the
  // measure by which a scan is seen to read each byte a bounded number of times.
  std::uint64_t BytesRead;
  std::uint64_t BytesPushed;
};

extern IoBlock Io;

// Puts the block into its empty state without releasing anything.
void ResetIoState();
// Clears the block and makes the buffers and the source stack; 2 when memory
// runs out (what was made stays for FreeIoBuffers).
Status InitIoBuffers();
// Releases the buffers, the source stack and the texts still on it.
void FreeIoBuffers();

}  // namespace sg2prs

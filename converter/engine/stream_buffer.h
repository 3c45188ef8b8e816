#pragma once
// A byte buffer holding two stacks that grow towards each other: the low stack
// (the journal's undo side) grows up from the start of the data area, the high
// stack (the redo side) grows down from its end. When they meet, the oldest
// block of the larger stack moves out to spill storage; when a stack is popped
// empty its most recently spilled block comes back. The buffer itself never
// grows, so pushes and pops stay a store or a load and a compare.
//
// The header keeps offsets into its data area, never addresses, so the record
// may move in memory. Words are little-endian and go through memcpy, since a
// stack top may sit at any address.

#include <cstdint>

#include "converter/engine/segmented_array.h"

namespace sg2prs {

struct HighSpillNode {
  std::uint8_t* Block;  // copy of one spilled block of the high stack
  HighSpillNode* Next;  // the block spilled before it
};

struct StreamBuffer {
  std::uint32_t DataSize;   // bytes in the data area behind the header
  std::uint32_t LowTop;     // offset of the next free byte of the low stack
  std::uint32_t HighTop;    // offset of the last byte pushed on the high stack; DataSize when empty
  SegmentedArray LowSpill;  // spilled low blocks, oldest first, one element per block
  HighSpillNode* HighSpillHead;  // spilled high blocks, most recent first
  HighSpillNode* HighSpillTail;
  std::uint32_t HighSpillCount;
  std::uint32_t BlockSize;
  // Set when a spill the low stack needed was refused: from then on every
  // push is refused, so no journal record is ever completed after a hole.
  bool Failed;

  std::uint8_t* Data() { return reinterpret_cast<std::uint8_t*>(this + 1); }
};

// The default spill block, and the journal's requested size (rounded up to
// four blocks, a data area of 16384 bytes).
inline constexpr std::uint32_t kDefaultStreamBlock = 4096;
inline constexpr std::uint32_t kJournalBufferSize = 12288;

// Data-area size that CreateStreamBuffer gives for a request (0 when it cannot).
std::uint64_t StreamBufferDataSize(std::uint32_t size, std::uint32_t block);

StreamBuffer* CreateStreamBuffer(std::uint32_t size, std::uint32_t block);
void DestroyStreamBuffer(StreamBuffer* buffer);
StreamBuffer* SelectStreamBuffer(StreamBuffer* buffer);
StreamBuffer* CurrentStreamBuffer();

// Pushes on the current buffer: false, with nothing written, when there is no
// room and none could be made.
bool PushLowByte(std::uint8_t b);
bool PushLowWord(std::uint16_t w);
bool PushHighByte(std::uint8_t b);
bool PushHighWord(std::uint16_t w);

// Pops on the current buffer: 0 when the stack is empty. A word needs two
// bytes; with one byte left and nothing spilled the pop gives 0 and keeps it.
std::uint8_t PopLowByte();
std::uint16_t PopLowWord();
std::uint8_t PopHighByte();
std::uint16_t PopHighWord();

// Bytes on the low stack, spilled blocks included.
std::uint64_t LowStackLength(const StreamBuffer& buffer);
// Bytes on the high stack, spilled blocks included.
std::uint64_t HighStackLength(const StreamBuffer& buffer);

// Frees the spilled blocks of the current buffer's high stack; the in-buffer
// part is the caller's (it sets HighTop to DataSize first).
void FreeCurrentHighSpill();

}  // namespace sg2prs

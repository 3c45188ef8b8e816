#pragma once
// A byte buffer holding two stacks that grow towards each other: the low stack
// (the journal's undo side) grows up from the start of the data area, the high
// stack (the redo side) grows down from its end. When they meet, the oldest
// block of the larger stack moves out to spill storage; when a stack is popped
// empty its most recently spilled block comes back. The buffer itself never
// grows, so pushes and pops stay a store or a load and a compare.
//
// In a conversion the redo side is neither written nor read: every rewind
// drops the bytes it undoes (RewindAndDiscardJournal), and a checkpoint's
// undo reads them where they lie. Only the tests use the plain rewind,
// which moves them onto it, and the redo side's pops.
//
// The owner may set a floor on the low stack: a position below which it will
// never pop again. What lies below the floor is then dropped, not spilled,
// when the low stack must make room. Positions stay absolute: the bytes
// dropped are counted, and a stack length includes them.
//
// The header keeps offsets into its data area, never addresses, so the record
// may move in memory. Words are little-endian and go through memcpy, since a
// stack top may sit at any address.

#include <cstdint>
#include <cstring>

#include "converter/engine/engine_state.h"
#include "converter/engine/segmented_array.h"

namespace sg2prs {

struct HighSpillNode {
  std::uint8_t* Block;  // copy of one spilled block of the high stack
  HighSpillNode* Next;  // the block spilled before it
};

struct StreamBuffer {
  std::uint32_t DataSize;        // bytes in the data area behind the header
  std::uint32_t LowTop;          // offset of the next free byte of the low stack
  std::uint32_t HighTop;         // offset of the last byte pushed on the high stack; DataSize when empty
  SegmentedArray LowSpill;       // spilled low blocks, oldest first, one element per block
  HighSpillNode* HighSpillHead;  // spilled high blocks, most recent first
  HighSpillNode* HighSpillTail;
  std::uint32_t HighSpillCount;
  std::uint32_t BlockSize;
  // Set when a spill the low stack needed was refused: from then on every
  // push is refused, so no journal record is ever completed after a hole.
  bool Failed;
  std::uint64_t LowDropped;  // bytes dropped from the bottom of the low stack
  std::uint64_t LowFloor;    // the low stack is never popped below this length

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

// The buffer the pushes and pops work on (the engine's record keeps it).
inline StreamBuffer* CurrentStreamBuffer() { return Engine.CurrentBuffer; }

// A low push that must first make room, or is refused.
bool PushLowSlow(const void* bytes, std::uint32_t width);

// Pushes on the current buffer: false, with nothing written, when there is no
// room and none could be made.
//
// The low pushes are the journal's every write, so their common case is
// inline: with a gap of more than `width` bytes the slow path would make no
// room and do just this store and bump (the stacks never touch).
inline bool PushLowByte(std::uint8_t v) {
  StreamBuffer* b = Engine.CurrentBuffer;
  if (b && !b->Failed && b->HighTop - b->LowTop > 1) {
    b->Data()[b->LowTop++] = v;
    return true;
  }
  return PushLowSlow(&v, 1);
}
inline bool PushLowWord(std::uint16_t w) {
  const std::uint8_t bytes[2] = {std::uint8_t(w), std::uint8_t(w >> 8)};
  StreamBuffer* b = Engine.CurrentBuffer;
  if (b && !b->Failed && b->HighTop - b->LowTop > 2) {
    std::uint8_t* top = b->Data() + b->LowTop;
    top[0] = bytes[0];
    top[1] = bytes[1];
    b->LowTop += 2;
    return true;
  }
  return PushLowSlow(bytes, 2);
}

// Room for `width` bytes on top of the low stack when the gap holds more than
// that, which is when pushing them one at a time would make no room (the
// stacks never touch): where to store them, the top already past them; null,
// with nothing changed, otherwise.
inline std::uint8_t* ReserveLowInBuffer(std::uint32_t width) {
  StreamBuffer* b = Engine.CurrentBuffer;
  if (!b || b->Failed || b->HighTop - b->LowTop <= width) return nullptr;
  std::uint8_t* at = b->Data() + b->LowTop;
  b->LowTop += width;
  return at;
}

bool PushHighByte(std::uint8_t b);
bool PushHighWord(std::uint16_t w);

// Bytes on the low stack, spilled and dropped blocks included: a position
// on the low stack is its length when the byte there was pushed.
inline std::uint64_t LowStackLength(const StreamBuffer& buffer) {
  return buffer.LowDropped + std::uint64_t(buffer.LowSpill.Count) * buffer.BlockSize + buffer.LowTop;
}

// A low pop that must first bring a spilled block back, or finds the stack
// empty.
std::uint8_t PopLowByteSlow();

// Pops on the current buffer: 0 when the stack is empty. A word needs two
// bytes; with one byte left and nothing spilled the pop gives 0 and keeps it.
//
// A rewind pops every byte it undoes, so the low byte pop's common case is
// inline: a byte in the buffer is taken at once. A pop below the floor
// breaks its promise for what is pushed there next: the floor follows the
// top down, so those bytes are kept.
inline std::uint8_t PopLowByte() {
  StreamBuffer* b = Engine.CurrentBuffer;
  if (!b || b->LowTop == 0) return PopLowByteSlow();
  const std::uint8_t v = b->Data()[--b->LowTop];
  const std::uint64_t length = LowStackLength(*b);
  if (b->LowFloor > length) b->LowFloor = length;
  return v;
}
std::uint16_t PopLowWord();
std::uint8_t PopHighByte();
std::uint16_t PopHighWord();

// The lowest length the low stack can be popped back to: what was dropped
// below the floor is gone.
inline std::uint64_t LowStackBase(const StreamBuffer& buffer) { return buffer.LowDropped; }
// Promises that the low stack will not be popped below `floor` (a length);
// the next time the low stack must make room it drops what lies below.
void SetLowStackFloor(StreamBuffer& buffer, std::uint64_t floor);
// Bytes on the high stack, spilled blocks included.
std::uint64_t HighStackLength(const StreamBuffer& buffer);

// The byte of the low stack at `position`, which must lie at or above its
// base and below its length; the stack is left as it is.
std::uint8_t LowStackByteAt(const StreamBuffer& buffer, std::uint64_t position);
// Cuts the low stack back to `length` bytes and empties the high stack, as
// popping the bytes above and dropping the redo side would. When `length`
// lies below what was dropped, the low stack is left empty at that length:
// its positions go on from there. The floor follows the top down.
void CutLowStack(StreamBuffer& buffer, std::uint64_t length);

// Frees the spilled blocks of the current buffer's high stack; the in-buffer
// part is the caller's (it sets HighTop to DataSize first).
void FreeCurrentHighSpill();

}  // namespace sg2prs

#include "converter/engine/stream_buffer.h"

#include <cstring>
#include <new>

#include "converter/engine/engine_heap.h"

namespace sg2prs {

namespace {

// Spilled low blocks are kept this many to an allocation: a long journal
// spills a block every few events, and one allocation per block made the
// allocator a large part of a conversion's time.
constexpr std::uint32_t kLowSpillBlocksPerAllocation = 16;

std::uint32_t Gap(const StreamBuffer& b) { return b.HighTop - b.LowTop; }
std::uint32_t HighInBuffer(const StreamBuffer& b) { return b.DataSize - b.HighTop; }

// Moves the oldest BlockSize bytes of the low stack into LowSpill.
bool SpillLowBlock(StreamBuffer& b) {
  if (b.LowTop < b.BlockSize) return false;
  std::uint8_t* data = b.Data();
  if (!SegmentedArrayAppend(b.LowSpill, data)) return false;
  std::memmove(data, data + b.BlockSize, b.LowTop - b.BlockSize);
  b.LowTop -= b.BlockSize;
  return true;
}

// Moves the oldest BlockSize bytes of the high stack (those that end at the
// end of the data area) to the head of the high spill list.
bool SpillHighBlock(StreamBuffer& b) {
  if (HighInBuffer(b) < b.BlockSize || b.HighSpillCount == UINT32_MAX) return false;
  auto* node = static_cast<HighSpillNode*>(EngineAllocate(sizeof(HighSpillNode)));
  if (!node) return false;
  auto* block = static_cast<std::uint8_t*>(EngineAllocate(b.BlockSize));
  if (!block) {
    EngineFree(node);
    return false;
  }
  std::uint8_t* data = b.Data();
  std::memcpy(block, data + b.DataSize - b.BlockSize, b.BlockSize);
  std::uint32_t rest = HighInBuffer(b) - b.BlockSize;
  std::memmove(data + b.HighTop + b.BlockSize, data + b.HighTop, rest);
  b.HighTop += b.BlockSize;
  node->Block = block;
  node->Next = b.HighSpillHead;
  b.HighSpillHead = node;
  if (!b.HighSpillTail) b.HighSpillTail = node;
  ++b.HighSpillCount;
  return true;
}

// Drops the low stack's bytes below its floor, when every spilled low block
// lies below it too (the spill can only give up its blocks newest first):
// the spill is freed and the in-buffer bytes below the floor make way for
// the rest. False when nothing could be dropped.
bool DropBelowFloor(StreamBuffer& b) {
  const std::uint64_t bufferBase = LowStackLength(b) - b.LowTop;
  if (b.LowFloor <= bufferBase) return false;
  // The floor never lies above the stack's top: a pop below it lowers it.
  const std::uint32_t drop = static_cast<std::uint32_t>(b.LowFloor - bufferBase);
  SegmentedArrayTruncate(b.LowSpill, 0);
  std::uint8_t* data = b.Data();
  std::memmove(data, data + drop, b.LowTop - drop);
  b.LowTop -= drop;
  b.LowDropped = b.LowFloor;
  return true;
}

// The stacks have met or nearly: drop what lies below the low floor, or else
// move a block of the larger stack out.
bool MakeRoom(StreamBuffer& b) {
  if (DropBelowFloor(b)) return true;
  return HighInBuffer(b) <= b.LowTop ? SpillLowBlock(b) : SpillHighBlock(b);
}

// Makes a gap of at least width + 1 bytes, so that a stored value never
// leaves the stacks touching. False when a spill was refused.
bool EnsureGap(StreamBuffer& b, std::uint32_t width) {
  while (Gap(b) < width + 1) {
    if (!MakeRoom(b)) return false;
  }
  return true;
}

bool RefillLow(StreamBuffer& b) {
  if (b.LowSpill.Count == 0) return false;
  if (Gap(b) <= b.BlockSize && !SpillHighBlock(b)) {
    b.Failed = true;
    return false;
  }
  std::uint8_t* data = b.Data();
  std::memmove(data + b.BlockSize, data, b.LowTop);
  SegmentedArrayGet(b.LowSpill, b.LowSpill.Count - 1, data);
  SegmentedArrayTruncate(b.LowSpill, b.LowSpill.Count - 1);
  b.LowTop += b.BlockSize;
  return true;
}

bool RefillHigh(StreamBuffer& b) {
  HighSpillNode* node = b.HighSpillHead;
  if (!node) return false;
  if (Gap(b) <= b.BlockSize && !SpillLowBlock(b)) {
    b.Failed = true;
    return false;
  }
  std::uint8_t* data = b.Data();
  std::memmove(data + b.HighTop - b.BlockSize, data + b.HighTop, HighInBuffer(b));
  b.HighTop -= b.BlockSize;
  std::memcpy(data + b.DataSize - b.BlockSize, node->Block, b.BlockSize);
  b.HighSpillHead = node->Next;
  if (!b.HighSpillHead) b.HighSpillTail = nullptr;
  --b.HighSpillCount;
  EngineFree(node->Block);
  EngineFree(node);
  return true;
}

// A refused spill on the high stack refuses only this push: the redo side is
// scratch that every rewind drops, so it does not fail the journal.
bool PushHigh(const void* bytes, std::uint32_t width) {
  if (!Engine.CurrentBuffer || Engine.CurrentBuffer->Failed) return false;
  StreamBuffer& b = *Engine.CurrentBuffer;
  if (!EnsureGap(b, width)) return false;
  b.HighTop -= width;
  std::memcpy(b.Data() + b.HighTop, bytes, width);
  return true;
}

bool PopLow(void* bytes, std::uint32_t width) {
  if (!Engine.CurrentBuffer) return false;
  StreamBuffer& b = *Engine.CurrentBuffer;
  while (b.LowTop < width) {
    if (!RefillLow(b)) return false;
  }
  b.LowTop -= width;
  std::memcpy(bytes, b.Data() + b.LowTop, width);
  // A pop below the floor breaks its promise for what is pushed there next:
  // the floor follows the top down, so those bytes are kept.
  const std::uint64_t length = LowStackLength(b);
  if (b.LowFloor > length) b.LowFloor = length;
  return true;
}

bool PopHigh(void* bytes, std::uint32_t width) {
  if (!Engine.CurrentBuffer) return false;
  StreamBuffer& b = *Engine.CurrentBuffer;
  while (HighInBuffer(b) < width) {
    if (!RefillHigh(b)) return false;
  }
  std::memcpy(bytes, b.Data() + b.HighTop, width);
  b.HighTop += width;
  return true;
}

void FreeHighSpill(StreamBuffer& b) {
  while (HighSpillNode* node = b.HighSpillHead) {
    b.HighSpillHead = node->Next;
    EngineFree(node->Block);
    EngineFree(node);
  }
  b.HighSpillTail = nullptr;
  b.HighSpillCount = 0;
}

}  // namespace

std::uint64_t StreamBufferDataSize(std::uint32_t size, std::uint32_t block) {
  std::uint64_t blockSize = block ? block : kDefaultStreamBlock;
  std::uint64_t dataSize = size;
  if (dataSize <= 3 * blockSize) dataSize = 4 * blockSize;
  if (dataSize > UINT32_MAX) return 0;
  return dataSize;
}

StreamBuffer* CreateStreamBuffer(std::uint32_t size, std::uint32_t block) {
  std::uint64_t dataSize = StreamBufferDataSize(size, block);
  if (dataSize == 0) return nullptr;
  std::uint64_t total = sizeof(StreamBuffer) + dataSize;
  if (total > SIZE_MAX) return nullptr;
  void* memory = EngineAllocate(static_cast<std::size_t>(total));
  if (!memory) return nullptr;
  auto* b = new (memory) StreamBuffer{};
  b->DataSize = static_cast<std::uint32_t>(dataSize);
  b->LowTop = 0;
  b->HighTop = b->DataSize;
  b->BlockSize = block ? block : kDefaultStreamBlock;
  const std::uint32_t spillBytes = b->BlockSize <= UINT32_MAX / kLowSpillBlocksPerAllocation
                                       ? b->BlockSize * kLowSpillBlocksPerAllocation
                                       : b->BlockSize;
  SegmentedArrayInit(b->LowSpill, b->BlockSize, spillBytes);
  return b;
}

void DestroyStreamBuffer(StreamBuffer* buffer) {
  if (!buffer) return;
  if (Engine.CurrentBuffer == buffer) Engine.CurrentBuffer = nullptr;
  SegmentedArrayFree(buffer->LowSpill);
  FreeHighSpill(*buffer);
  buffer->~StreamBuffer();
  EngineFree(buffer);
}

StreamBuffer* SelectStreamBuffer(StreamBuffer* buffer) {
  Engine.CurrentBuffer = buffer;
  return Engine.CurrentBuffer;
}

bool PushLowSlow(const void* bytes, std::uint32_t width) {
  StreamBuffer* b = Engine.CurrentBuffer;
  if (!b || b->Failed) return false;
  if (!EnsureGap(*b, width)) {
    b->Failed = true;
    return false;
  }
  std::memcpy(b->Data() + b->LowTop, bytes, width);
  b->LowTop += width;
  return true;
}

bool PushHighByte(std::uint8_t b) { return PushHigh(&b, 1); }
bool PushHighWord(std::uint16_t w) {
  std::uint8_t bytes[2] = {std::uint8_t(w), std::uint8_t(w >> 8)};
  return PushHigh(bytes, 2);
}

std::uint8_t PopLowByteSlow() {
  std::uint8_t b = 0;
  return PopLow(&b, 1) ? b : 0;
}
std::uint16_t PopLowWord() {
  std::uint8_t bytes[2];
  return PopLow(bytes, 2) ? std::uint16_t(bytes[0] | bytes[1] << 8) : 0;
}
std::uint8_t PopHighByte() {
  std::uint8_t b = 0;
  return PopHigh(&b, 1) ? b : 0;
}
std::uint16_t PopHighWord() {
  std::uint8_t bytes[2];
  return PopHigh(bytes, 2) ? std::uint16_t(bytes[0] | bytes[1] << 8) : 0;
}

void SetLowStackFloor(StreamBuffer& buffer, std::uint64_t floor) {
  const std::uint64_t length = LowStackLength(buffer);
  buffer.LowFloor = floor < length ? floor : length;
}

std::uint64_t HighStackLength(const StreamBuffer& buffer) {
  return std::uint64_t(buffer.HighSpillCount) * buffer.BlockSize + (buffer.DataSize - buffer.HighTop);
}

std::uint8_t LowStackByteAt(const StreamBuffer& buffer, std::uint64_t position) {
  const std::uint64_t index = position - buffer.LowDropped;
  const std::uint64_t block = index / buffer.BlockSize;
  if (block < buffer.LowSpill.Count)
    return SegmentedArrayAt(buffer.LowSpill, std::uint32_t(block))[index % buffer.BlockSize];
  return const_cast<StreamBuffer&>(buffer).Data()[index - std::uint64_t(buffer.LowSpill.Count) * buffer.BlockSize];
}

void CutLowStack(StreamBuffer& buffer, std::uint64_t length) {
  FreeHighSpill(buffer);
  buffer.HighTop = buffer.DataSize;
  if (length < buffer.LowDropped) {
    SegmentedArrayTruncate(buffer.LowSpill, 0);
    buffer.LowTop = 0;
    buffer.LowDropped = length;
  }
  // A cut inside a spilled block brings that block back; with the high
  // stack empty there is always room for it.
  while (LowStackLength(buffer) > length) {
    const std::uint64_t bufferBase = LowStackLength(buffer) - buffer.LowTop;
    if (length >= bufferBase) {
      buffer.LowTop = std::uint32_t(length - bufferBase);
      break;
    }
    buffer.LowTop = 0;
    if (!RefillLow(buffer)) break;
  }
  if (buffer.LowFloor > length) buffer.LowFloor = length;
}

void FreeCurrentHighSpill() {
  if (Engine.CurrentBuffer) FreeHighSpill(*Engine.CurrentBuffer);
}

}  // namespace sg2prs

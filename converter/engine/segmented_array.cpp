/*
 * Keeps fixed-size elements in separately allocated blocks whose addresses sit in a table that
 * grows in steps of 64 entries, so an element's address stays put as the array grows. Init sets up
 * an empty array, AddBlock and Append grow it, At and Get find an element by index, Truncate drops
 * whole blocks beyond a new count, and Free releases everything and leaves the array empty again.
 */
#include "converter/engine/segmented_array.h"

#include <cstring>

#include "converter/engine/engine_heap.h"

namespace sg2prs {

namespace {

// The block table grows and shrinks in steps of this many entries.
constexpr std::uint32_t kTableStep = 64;

}  // namespace

void SegmentedArrayInit(SegmentedArray& array, std::uint32_t elementSize, std::uint32_t blockBytes) {
  // A zero size becomes 1, so the PerBlock division below is defined.
  if (elementSize == 0) elementSize = 1;
  array.Blocks = nullptr;
  // A block holds at least one element; for example, elementSize 24 and blockBytes 100 give
  // PerBlock 4, leaving 4 bytes unused.
  array.BlockBytes = blockBytes > elementSize ? blockBytes : elementSize;
  array.BlockCount = 0;
  array.TableCapacity = 0;
  array.Count = 0;
  array.Capacity = 0;
  array.ElementSize = elementSize;
  array.PerBlock = array.BlockBytes / elementSize;
}

void SegmentedArrayFree(SegmentedArray& array) {
  for (std::uint32_t i = array.BlockCount; i > 0; --i) EngineFree(array.Blocks[i - 1]);
  EngineFree(array.Blocks);
  // Re-initializing with the same sizes leaves the array ready for reuse.
  SegmentedArrayInit(array, array.ElementSize, array.BlockBytes);
}

bool SegmentedArrayAddBlock(SegmentedArray& array, bool zeroed) {
  // Refuses a block whose elements would push Capacity past 32 bits.
  if (array.BlockCount == UINT32_MAX || array.Capacity > UINT32_MAX - array.PerBlock) return false;
  if (array.BlockCount + 1 > array.TableCapacity) {
    if (array.TableCapacity > UINT32_MAX - kTableStep) return false;
    // Widened to 64 bits so the byte size of the table cannot overflow.
    std::uint64_t entries = std::uint64_t(array.TableCapacity) + kTableStep;
    void* table = EngineReallocate(array.Blocks, entries * sizeof(std::uint8_t*));
    if (!table) return false;
    array.Blocks = static_cast<std::uint8_t**>(table);
    array.TableCapacity = static_cast<std::uint32_t>(entries);
  }
  auto* block = static_cast<std::uint8_t*>(EngineAllocate(array.BlockBytes));
  if (!block) return false;
  if (zeroed) std::memset(block, 0, array.BlockBytes);
  array.Blocks[array.BlockCount++] = block;
  array.Capacity += array.PerBlock;
  return true;
}

bool SegmentedArrayAppend(SegmentedArray& array, const void* source) {
  if (array.Count == UINT32_MAX) return false;
  if (array.Count >= array.Capacity && !SegmentedArrayAddBlock(array, false)) return false;
  std::uint32_t index = array.Count++;
  // A null source only reserves the slot and leaves its bytes as allocated.
  if (source) std::memcpy(SegmentedArrayAt(array, index), source, array.ElementSize);
  return true;
}

std::uint8_t* SegmentedArrayAt(const SegmentedArray& array, std::uint32_t index) {
  if (index >= array.Count || !array.Blocks) return nullptr;
  // With PerBlock 64, index 130 lies in block 2 at offset 2 * ElementSize.
  return array.Blocks[index / array.PerBlock] + std::size_t(array.ElementSize) * (index % array.PerBlock);
}

bool SegmentedArrayGet(const SegmentedArray& array, std::uint32_t index, void* destination) {
  const std::uint8_t* element = SegmentedArrayAt(array, index);
  if (!element) return false;
  std::memcpy(destination, element, array.ElementSize);
  return true;
}

std::uint32_t SegmentedArrayTruncate(SegmentedArray& array, std::uint32_t newCount) {
  if (newCount >= array.Count) return array.Count;
  // Whole blocks are kept by rounding up: newCount 65 with PerBlock 64 needs 2 blocks.
  std::uint32_t needed = newCount / array.PerBlock + (newCount % array.PerBlock != 0);
  while (array.BlockCount > needed) EngineFree(array.Blocks[--array.BlockCount]);
  array.Capacity = needed * array.PerBlock;
  // The table is sized to the next multiple of 64 above the needed count: 2 blocks give 64
  // entries, and 64 blocks give 128.
  std::uint64_t entries = std::uint64_t(needed / kTableStep) * kTableStep + kTableStep;
  if (entries < array.TableCapacity) {
    // A refused shrink keeps the larger table, which stays valid.
    void* table = EngineReallocate(array.Blocks, entries * sizeof(std::uint8_t*));
    if (table) {
      array.Blocks = static_cast<std::uint8_t**>(table);
      array.TableCapacity = static_cast<std::uint32_t>(entries);
    }
  }
  array.Count = newCount;
  return array.Count;
}

}  // namespace sg2prs

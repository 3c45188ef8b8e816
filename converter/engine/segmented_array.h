#pragma once
// An array of fixed-size elements kept in separately allocated blocks, so that
// it can grow without moving what it already holds. The journal keeps the
// blocks it moves out of its buffer in one of these.

#include <cstdint>

namespace sg2prs {

struct SegmentedArray {
  std::uint8_t** Blocks;        // table of block addresses; null until the first block
  std::uint32_t BlockBytes;     // bytes per block, at least ElementSize
  std::uint32_t BlockCount;     // blocks allocated
  std::uint32_t TableCapacity;  // entries of Blocks; grows by kTableStep
  std::uint32_t Count;          // elements in use
  std::uint32_t Capacity;       // elements the allocated blocks hold
  std::uint32_t ElementSize;    // bytes per element
  std::uint32_t PerBlock;       // elements per block
};

void SegmentedArrayInit(SegmentedArray& array, std::uint32_t elementSize, std::uint32_t blockBytes);
void SegmentedArrayFree(SegmentedArray& array);
bool SegmentedArrayAddBlock(SegmentedArray& array, bool zeroed);
bool SegmentedArrayAppend(SegmentedArray& array, const void* source);
std::uint8_t* SegmentedArrayAt(const SegmentedArray& array, std::uint32_t index);
bool SegmentedArrayGet(const SegmentedArray& array, std::uint32_t index, void* destination);
std::uint32_t SegmentedArrayTruncate(SegmentedArray& array, std::uint32_t newCount);

}  // namespace sg2prs

/*
 * Checks Heap, which keeps track of each live block so that Destroy frees whatever is left. Live
 * blocks and bytes are counted per heap and in the global GetHeapStats. Reallocate moves a block
 * while keeping its bytes. The FailAllocations hook refuses chosen allocation attempts,
 * Heap::Create among them.
 */
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/test_hooks.h"

namespace platform {
namespace {

TEST(Heap, TracksBlocksAndReleasesTheRestWhenDestroyed) {
  const HeapStats before = GetHeapStats();
  Heap* heap = Heap::Create();
  ASSERT_NE(heap, nullptr);
  void* a = heap->Allocate(10);
  void* b = heap->Allocate(0);
  void* c = heap->Allocate(0);
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(b, c);  // a zero-size block is a real, distinct block
  EXPECT_EQ(heap->LiveBlocks(), 3u);
  EXPECT_EQ(heap->LiveBytes(), 10u);
  EXPECT_EQ(GetHeapStats().LiveBlocks, before.LiveBlocks + 3);
  EXPECT_EQ(GetHeapStats().LiveHeaps, before.LiveHeaps + 1);
  heap->Free(b);
  // Freeing null does nothing, so the live count drops only by b.
  heap->Free(nullptr);
  EXPECT_EQ(heap->LiveBlocks(), 2u);
  Heap::Destroy(heap);  // a and c go with it; LSan would report them otherwise
  EXPECT_EQ(GetHeapStats().LiveBlocks, before.LiveBlocks);
  EXPECT_EQ(GetHeapStats().LiveHeaps, before.LiveHeaps);
  Heap::Destroy(nullptr);
}

TEST(Heap, ReallocateKeepsBytesZeroesGrowthAndSurvivesRefusal) {
  UniqueHeap heap(Heap::Create());
  auto* first = static_cast<char*>(heap->Allocate(4));
  auto* block = static_cast<char*>(heap->Allocate(4));
  auto* last = static_cast<char*>(heap->Allocate(4));
  std::memcpy(block, "abcd", 4);
  // Grown with zeroing on: bytes 4 to 4095 must read 0, and live bytes become 4 + 4096 + 4 = 4104.
  block = static_cast<char*>(heap->Reallocate(block, 4096, true));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
  for (int i = 4; i < 4096; ++i) ASSERT_EQ(block[i], 0);
  EXPECT_EQ(heap->SizeOf(block), 4096u);
  EXPECT_EQ(heap->LiveBytes(), 4104u);

  FailAllocations(1);
  // The next attempt is refused. The shrink returns null and leaves the block whole at 4096 bytes
  // with its data.
  EXPECT_EQ(heap->Reallocate(block, 2), nullptr);
  FailAllocations(0);
  EXPECT_EQ(heap->SizeOf(block), 4096u);
  EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);

  block = static_cast<char*>(heap->Reallocate(block, 2));
  // Shrunk to 2, the live bytes are 4 + 2 + 4 = 10.
  EXPECT_EQ(heap->LiveBytes(), 10u);
  // The list survived the moves: every block can still be freed one by one.
  heap->Free(first);
  heap->Free(block);
  heap->Free(last);
  EXPECT_EQ(heap->LiveBlocks(), 0u);
}

TEST(Heap, FailureHookRefusesExactlyTheChosenAttempts) {
  UniqueHeap heap(Heap::Create());
  // As the expectations trace: attempts 1 and 2 succeed, 3 and 4 fail (the fourth is
  // Heap::Create), and 5 succeeds again.
  FailAllocations(3, 2);
  EXPECT_NE(heap->Allocate(1), nullptr);
  EXPECT_NE(heap->AllocateZeroed(1), nullptr);
  EXPECT_EQ(heap->Allocate(1), nullptr);
  EXPECT_EQ(Heap::Create(), nullptr);
  EXPECT_NE(heap->Allocate(1), nullptr);
  EXPECT_EQ(AttemptsSinceArmed(), 5u);
  FailAllocations(0);
  // Three blocks are live: the two refusals added none.
  EXPECT_EQ(heap->LiveBlocks(), 3u);
}

TEST(Heap, NewGivesZeroFilledRecords) {
  struct Record {
    int A;
    char B[7];
  };
  UniqueHeap heap(Heap::Create());
  Record* records = heap->New<Record>(3);
  ASSERT_NE(records, nullptr);
  // New zero-fills each record; the first field and the last byte are checked.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(records[i].A == 0 && records[i].B[6] == 0);
  // SIZE_MAX / 2 records of this size cannot be allocated, and New must return null.
  EXPECT_EQ(heap->New<Record>(SIZE_MAX / 2), nullptr);
}

}  // namespace
}  // namespace platform

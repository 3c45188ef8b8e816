#pragma once
// Where the element engine's memory comes from: the journal's spill blocks and
// the bit-set pools are all carved from the conversion's heap, so a test can
// refuse any one allocation and the heap's teardown releases whatever is left.

#include <cstddef>

#include "platform/heap.h"

namespace sg2prs {

// The heap the engine allocates from (null: every allocation fails).
void SetEngineHeap(platform::Heap* heap);

void* EngineAllocate(std::size_t bytes);
void* EngineReallocate(void* block, std::size_t bytes);
void EngineFree(void* block);

}  // namespace sg2prs

#pragma once
// Where the element engine's memory comes from: the journal's spill blocks and
// the bit-set pools are all carved from the conversion's heap, so a test can
// refuse any one allocation and the heap's teardown releases whatever is left.
// Without a conversion heap every allocation fails.

#include <cstddef>

namespace sg2prs {

void* EngineAllocate(std::size_t bytes);
void* EngineReallocate(void* block, std::size_t bytes);
void EngineFree(void* block);

}  // namespace sg2prs

/*
 * Forwards the engine's allocations to the conversion heap; with none installed, allocation and
 * reallocation return null and freeing does nothing.
 */
#include "converter/engine/engine_heap.h"

#include "converter/session/conversion_heap.h"

namespace sg2prs {

void* EngineAllocate(std::size_t bytes) { return ConversionHeap ? ConversionHeap->Allocate(bytes) : nullptr; }

void* EngineReallocate(void* block, std::size_t bytes) {
  return ConversionHeap ? ConversionHeap->Reallocate(block, bytes) : nullptr;
}

void EngineFree(void* block) {
  if (ConversionHeap) ConversionHeap->Free(block);
}

}  // namespace sg2prs

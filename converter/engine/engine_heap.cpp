#include "converter/engine/engine_heap.h"

namespace sg2prs {

namespace {

platform::Heap* Heap = nullptr;

}  // namespace

void SetEngineHeap(platform::Heap* heap) { Heap = heap; }

void* EngineAllocate(std::size_t bytes) { return Heap ? Heap->Allocate(bytes) : nullptr; }

void* EngineReallocate(void* block, std::size_t bytes) {
  return Heap ? Heap->Reallocate(block, bytes) : nullptr;
}

void EngineFree(void* block) {
  if (Heap) Heap->Free(block);
}

}  // namespace sg2prs

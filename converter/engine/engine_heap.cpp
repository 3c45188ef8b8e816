#include "converter/engine/engine_heap.h"

#include <cstdlib>

namespace sg2prs {

void* EngineAllocate(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }

void* EngineReallocate(void* block, std::size_t bytes) {
  return std::realloc(block, bytes ? bytes : 1);
}

void EngineFree(void* block) { std::free(block); }

}  // namespace sg2prs

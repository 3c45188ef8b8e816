#include "converter/engine/engine_state.h"

#include "converter/engine/engine_heap.h"

namespace sg2prs {

namespace {

EngineState* Current = nullptr;

}  // namespace

EngineState* CurrentEngine() { return Current; }
void SelectEngine(EngineState* engine) { Current = engine; }

void FreeEnginePools(EngineState& engine) {
  for (int i = 0; i < kPoolCount; ++i) {
    EngineFree(engine.TokenPools[i]);
    EngineFree(engine.OccurrencePools[i]);
    engine.TokenPools[i] = nullptr;
    engine.OccurrencePools[i] = nullptr;
  }
}

}  // namespace sg2prs

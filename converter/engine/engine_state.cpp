/*
 * Holds the engine's globals (the open session pointer and the process-wide engine record), puts
 * both into their start state, and frees a session's token and occurrence pools.
 */
#include "converter/engine/engine_state.h"

#include <new>

#include "converter/engine/engine_heap.h"

namespace sg2prs {

ConversionSession* Session = nullptr;
EngineState Engine;

void ResetEngineState() {
  Session = nullptr;
  // Default-initialised in place: the copies keep their bytes unwritten.
  ::new (static_cast<void*>(&Engine)) EngineState;
}

void FreeEnginePools(ConversionSession& session) {
  for (int i = 0; i < kPoolCount; ++i) {
    EngineFree(session.TokenPools[i]);
    EngineFree(session.OccurrencePools[i]);
    // Null marks a pool as not yet made, so its next use makes a fresh one.
    session.TokenPools[i] = nullptr;
    session.OccurrencePools[i] = nullptr;
  }
}

}  // namespace sg2prs

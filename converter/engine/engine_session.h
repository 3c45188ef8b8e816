#pragma once
// The engine code's short names for the session it runs on and the session's
// top entry. The engine runs only while a session is open.

#include "converter/engine/engine_state.h"

namespace sg2prs::engine {

inline ConversionSession& E() { return *Session; }
inline OpenElementEntry& TopEntry() { return E().Stack[E().Depth]; }

}  // namespace sg2prs::engine

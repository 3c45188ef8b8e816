#pragma once
// The environment the host hands the entity manager, kept for every stream's
// open, which asks it for the path-name format of the stream's description.

#include "MessageObject.h"

namespace vx {

// Keeps `environment` (raised by 1) and releases the one kept before; null
// clears. Nothing is released at unload: the environment's library may be
// gone by then, so a host detaches with null before unloading it.
void SetEntityManagerEnvironment(MessageObject* environment);

// The kept environment raised by 1 for the caller, who releases it; or null.
MessageObject* GetEntityManagerEnvironment();

}  // namespace vx

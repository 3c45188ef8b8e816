#pragma once
// The writer's exports. A host takes them from the loaded library by name
// (the DTD parser exports the same names); code linked with the writer's
// objects may call them directly.

#include <cstdint>

#include "Export.h"

// An instance over the environment context `environment`; null for a null
// context, a missing service or no memory.
VX_EXPORT void* vxOpen(void* environment) noexcept;
// One step: reads the record at the head of the instance and returns the
// code it left there; ParseDone for a handle that is not a live instance.
VX_EXPORT std::uint16_t vxParse(void* instance) noexcept;
// Destroys the instance and whatever it still holds; a handle that is not a
// live instance (null, or one closed already) is ignored.
VX_EXPORT void vxClose(void* instance) noexcept;

// Shared inside the platform layer only.
#pragma once

#include "platform/file.h"

namespace platform::internal {

// Takes a descriptor that another part of this layer opened as a handle, so
// that it counts as an open and its close balances it.
FileHandle AdoptDescriptor(int descriptor, const char* path);

}  // namespace platform::internal

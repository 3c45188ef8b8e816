// The private heap of the running conversion. Every record of a conversion
// comes from it; it exists only during a call of the export.
#pragma once

#include "platform/heap.h"

namespace sg2prs {

extern platform::Heap* ConversionHeap;

}  // namespace sg2prs

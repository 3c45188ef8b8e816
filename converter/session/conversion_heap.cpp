/*
 * Holds the heap every conversion record comes from; it starts null.
 */
#include "converter/session/conversion_heap.h"

namespace sg2prs {

platform::Heap* ConversionHeap = nullptr;

}  // namespace sg2prs

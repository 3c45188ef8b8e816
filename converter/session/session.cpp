/*
 * Defines the process-wide session pointers and records; all start null or zeroed.
 */
#include "converter/session/session.h"

#include "converter/session/conversion_heap.h"

namespace sg2prs {

platform::Heap* ConversionHeap = nullptr;
ConversionSession* Session = nullptr;
ElementProperties* Props = nullptr;
InstanceStartRecord InstanceStart = {};
std::uint32_t ShortTag = 0;

}  // namespace sg2prs

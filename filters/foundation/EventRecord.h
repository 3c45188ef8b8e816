#pragma once
// The record through which a parser, its host and the streams talk. It sits
// at the head of every parser instance: the host hands the instance itself to
// a stream as the record, and the stream writes its reply straight into it.
// Slots are pointer-sized; a 16-bit value lives in the low 16 bits of its slot
// (SlotLow16, SetSlotLow16). The record and its constants are those of the C
// header vx/EventRecord.h that hosts include; these are their names here.

#include <cstddef>
#include <cstdint>

#include "Slots.h"
#include "vx/EventRecord.h"

namespace vx {

// What the host gives a parser in StreamOpened and gets back in its requests
// and as the Tag of events.
using StreamHandle = vxStreamHandle;

// StreamOpened kinds (compared as a whole slot) and OpenEntity classes.
inline constexpr std::uintptr_t StreamKindInput = vxStreamKindInput;
inline constexpr std::uintptr_t StreamKindOutput = vxStreamKindOutput;
inline constexpr std::uint16_t EntityClassParameter = vxEntityClassParameter;
inline constexpr std::uint16_t EntityClassExternalSubset = vxEntityClassExternalSubset;

inline constexpr std::size_t kEventArgSlots = vxEventArgSlots;

// One record for the libraries and their hosts: the C header's.
using EventRecord = ::vxEventRecord;

}  // namespace vx

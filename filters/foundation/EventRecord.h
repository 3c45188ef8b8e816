#pragma once
// The record through which a parser, its host and the streams talk. It sits
// at the head of every parser instance: the host hands the instance itself to
// a stream as the record, and the stream writes its reply straight into it.
// Slots are pointer-sized; a 16-bit value lives in the low 16 bits of its slot
// (SlotLow16, SetSlotLow16).

#include <cstddef>
#include <cstdint>

#include "Slots.h"

namespace vx {

// What the host gives a parser in StreamOpened and gets back in its requests
// and as the Tag of events.
using StreamHandle = std::uintptr_t;

// StreamOpened kinds (compared as a whole slot) and OpenEntity classes.
inline constexpr std::uintptr_t StreamKindInput = 1;
inline constexpr std::uintptr_t StreamKindOutput = 2;
inline constexpr std::uint16_t EntityClassParameter = 1;
inline constexpr std::uint16_t EntityClassExternalSubset = 4;

inline constexpr std::size_t kEventArgSlots = 6;

struct EventRecord {
  std::uintptr_t Reserved;  // the parser's own address; nothing reads it
  std::uint16_t Code;
  std::uint16_t ArgCount;
  // The output handle on DTD events and TextOut; on a stream's reply the
  // request's Args[1]; else 0.
  std::uintptr_t Tag;
  std::uintptr_t Args[kEventArgSlots];
};

static_assert(offsetof(EventRecord, Code) == 8);
static_assert(offsetof(EventRecord, ArgCount) == 10);
static_assert(offsetof(EventRecord, Tag) == 16);
static_assert(offsetof(EventRecord, Args) == 24);
static_assert(sizeof(EventRecord) == 72);

}  // namespace vx

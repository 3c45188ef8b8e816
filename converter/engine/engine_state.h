#pragma once
// The element engine's vocabulary: special element ids, entry flags and the
// engine's state bits. The engine's state itself (the stack, the pools and
// the counters) lives in the conversion's session record.

#include <cstdint>

#include "converter/session/session.h"

namespace sg2prs {

// Special element ids.
inline constexpr std::uint16_t kDocumentElement = 0;
inline constexpr std::uint16_t kAnyElement = 1;
inline constexpr std::uint16_t kUndeclaredElement = 32760;
inline constexpr std::uint16_t kPcdataAlias = 32764;
inline constexpr std::uint16_t kCharacterContentA = 32765;
inline constexpr std::uint16_t kCharacterContentB = 32766;
inline constexpr std::uint16_t kPcdataElement = 32767;

// Flags of an open element.
inline constexpr std::uint8_t kEntryOpenedInAny = 0x02;
inline constexpr std::uint8_t kEntryNoOpRecord = 0x04;
inline constexpr std::uint8_t kEntryFirstOccurrence = 0x20;

// StateBits.
inline constexpr std::uint32_t kStateWrapped = 0x2;
inline constexpr std::uint32_t kStateNoOp = 0x4;
inline constexpr std::uint32_t kStateOverflow = 0x8000;
inline constexpr std::uint32_t kStateCloseEmpty = 0x10000;
inline constexpr std::uint32_t kStateKeepEmpty = 0x20000;
inline constexpr std::uint32_t kStateImplied = 0x40000;
inline constexpr std::uint32_t kStateDecideAgain = 0x200000;
// The start-tag loop of the last event passed its bound without ending: the
// compiled DTD leads the engine round in a circle. The conversion ends.
inline constexpr std::uint32_t kStateRunaway = 0x400000;
// The bits a failed open clears, so that the start-tag loop ends the tag.
inline constexpr std::uint32_t kStateTagInProgress =
    kStateDecideAgain | kStateImplied | kStateKeepEmpty | kStateCloseEmpty;

// A journal position: bytes on the undo side since the conversion began.
// Records below the lowest position that a rewind can still reach (the
// start of the instance scanner's current step, or of the table it is
// reading, which the scanner sets as the journal's floor) are dropped when
// the journal needs room, not kept: nothing will undo them, and keeping
// them would grow the journal with the document. Positions still count the
// dropped bytes, so they only rise, and a long conversion can pass 4 GiB.
using JournalPosition = std::uint64_t;

// Frees the bit-set pools of both families.
void FreeEnginePools(ConversionSession& session);

}  // namespace sg2prs

#pragma once
// Reads the argument of a DTD event from its record, by the event's shape:
// a string or a counted text copied into a native string, or a 16-bit value.
// Nothing is read past a counted text's units or a string's terminator.

#include <cstdint>

#include "EventCodes.h"
#include "EventRecord.h"
#include "OwnedString.h"
#include "ServiceTables.h"

namespace vx::dtd {

struct EventArgument {
  OwnedString text;         // of a string or counted text
  std::uint16_t value = 0;  // of a value
};

// Fills `into` from `record` for an event of `shape`, the texts read as
// stored in `format`. False when the record cannot be used: an ArgCount
// below the shape's, a null string, a null counted text with units, or a
// text the string cap refuses (it is never cut).
bool ReadEventArgument(const EventRecord& record, EventShape shape, const Format* format, EventArgument& into);

}  // namespace vx::dtd

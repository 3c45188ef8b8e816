#pragma once
// What vxOpen hands a host: the event record first, so that the instance's
// address is the record's (the host passes the instance itself to the streams
// as the record), then the writer behind it. The address is the host's
// handle, so an instance lives where no earlier one did: a closed
// instance's handle never names a newer one.

#include <cstddef>
#include <type_traits>

#include "DtdWriter.h"
#include "EventRecord.h"
#include "platform/single_use_memory.h"

namespace vx::dtd {

struct BinaryEventParser : platform::SingleUseObject<BinaryEventParser> {
  EventRecord record;
  DtdWriter* writer;
};

static_assert(std::is_standard_layout_v<BinaryEventParser>);
static_assert(offsetof(BinaryEventParser, record) == 0);

}  // namespace vx::dtd

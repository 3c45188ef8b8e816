// The document instance scanner: reads the instance from where the prolog
// pass left the input to its end, hands every start tag, end tag and first
// character of data to the sink as an element event, and writes the text
// through the byte layer. Malformed markup goes out as text.
#pragma once

#include "converter/instance/instance_sink.h"
#include "converter/session/status.h"

namespace sg2prs {

// The output stage that receives the scan's events: the output element
// stack unless a test puts a recorder in its place.
extern InstanceSink* InstanceOutput;

// 42 at the end of the input; 2 when the attribute buffer cannot be made, 43
// for nesting too deep, 14 for a failed output write or seek. Never 0.
Status ConvertInstance(InstanceSink& sink);

}  // namespace sg2prs

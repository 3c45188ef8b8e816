// One conversion, from the LGC file to the teardown.
#pragma once

#include <cstdint>

#include "converter/session/status.h"

namespace sg2prs {

// The status of converting `document` with the compiled DTD `lgc` and the
// rules of `mapping` into `output`. Null paths are taken as "".
Status RunConversion(const char* document, const char* lgc, const char* mapping, const char* output);

}  // namespace sg2prs

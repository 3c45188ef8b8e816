// The element structure that the converter infers for a document.
#pragma once

#include <cstdint>
#include <string>

#include "tests/reference/structure.h"

namespace reference {

struct Conversion {
  std::uint32_t Status = 0;
  Structure Elements;  // what the output stack opened and closed, in order
};

// Converts `document` with the LGC file `lgc`, through the driver, the
// prolog pass, the instance scanner and the element engine, with an output
// stage that follows the engine's stack the way the output element stack does
// and logs each element it opens and closes. Elements still open when the
// input ends are closed, innermost first.
Conversion ConvertForStructure(const std::string& document, const std::string& lgc, const std::string& workDir);

}  // namespace reference

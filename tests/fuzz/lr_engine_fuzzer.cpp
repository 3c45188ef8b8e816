// Token streams straight into the LALR(1) engine over the grammar tables:
// every input runs on a small stack and on the parser's own, and each run
// must keep the engine's invariants.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TokenStreamFuzz.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const int stack : {10, 300}) {
    const std::string fault = vx::sgml::RunTokenStream({data, size}, stack);
    if (!fault.empty()) fuzzing::FuzzFailure("stack " + std::to_string(stack) + ": " + fault);
  }
  return 0;
}

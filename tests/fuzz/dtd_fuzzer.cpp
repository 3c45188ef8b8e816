// DTD texts through the DTD parser, in process, its entities served from
// memory by the parser tests' host: every run must reach ParseDone within
// its budget of steps, give every message a line and close every stream it
// opened exactly once. One parser instance serves every input: each run
// starts with StartParse, which resets whatever the run before left.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ParserFuzz.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem = vx::sgml::RunFuzzInput(std::string(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) fuzzing::FuzzFailure(problem);
  return 0;
}

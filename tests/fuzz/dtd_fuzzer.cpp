// libFuzzer entry: each input is a DTD text run through the parser with its
// entities served from memory; a broken run property aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ParserFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem =
        vx::sgml::RunFuzzInput(std::string(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

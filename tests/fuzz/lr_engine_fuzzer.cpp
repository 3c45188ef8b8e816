// libFuzzer entry: every input runs on the small and the parser's stack.
#include <cstdio>
#include <cstdlib>

#include "TokenStreamFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int stack : {10, 300}) {
        const std::string fault = vx::sgml::RunTokenStream({data, size}, stack);
        if (!fault.empty()) {
            std::fprintf(stderr, "stack %d: %s\n", stack, fault.c_str());
            std::abort();
        }
    }
    return 0;
}

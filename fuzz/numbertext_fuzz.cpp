// Feeds arbitrary bytes to the number text as if typed into Num; a broken property aborts with
// what broke, and libFuzzer keeps the input that did it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "numbertext_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string problem =
        numtext_properties::check(reinterpret_cast<const char *>(data), size);
    if (!problem.empty()) {
        std::fprintf(stderr, "numbertext property broken %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

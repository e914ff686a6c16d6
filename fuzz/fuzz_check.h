#pragma once
// What the fuzz targets share: the entry point libFuzzer calls, and a check that stops the run
// with a message when a property fails (an abort is what both libFuzzer and the corpus runner
// report as a fault).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace pentad::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace pentad::fuzz

#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::pentad::fuzz::Fail(__FILE__, __LINE__, what);                                        \
    } while (false)

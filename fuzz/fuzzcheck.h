#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant of a harness: when it does not hold the input is a finding, kept by libFuzzer
// like a crash.
#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", what, __FILE__, __LINE__);      \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

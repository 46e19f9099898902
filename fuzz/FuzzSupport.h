// What the fuzz targets share: the entry point, splitting an input into its parts, and a check that stops
// the run (libFuzzer keeps the input that made it fail).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Separates the parts of an input (ASCII unit separator). No part holds it, so a target may use it as a
// marker that cannot come from the input.
constexpr char kPartSeparator = '\x1F';

// The first count parts of the input, split at each separator; parts that the input lacks are empty and
// whatever follows the last wanted part's end is ignored.
inline std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
    std::vector<std::string> parts(count);
    std::size_t part = 0;
    for (std::size_t i = 0; i < size && part < count; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == kPartSeparator) {
            ++part;
        } else {
            parts[part] += c;
        }
    }
    return parts;
}

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

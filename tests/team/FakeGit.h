// What the stand-in git (FakeGit.cpp) and the tests that run it share.
#pragma once

#include <cstddef>

namespace fake_git {

// The byte at offset of what the order "flood" writes to standard output (out) or standard error: a
// letter that changes every 1000 bytes, so that a piece lost, doubled or swapped shows.
inline char FloodByte(bool out, std::size_t offset) {
    return static_cast<char>((out ? 'a' : 'A') + static_cast<int>(offset / 1000 % 26));
}

} // namespace fake_git

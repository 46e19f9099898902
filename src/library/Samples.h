// New samples for a library made earlier: the installed sample library's models that the user's library
// lacks are copied into it; a model the user has (by its name, its text or its look) is never touched.
// Plain C++17; names inside are in the program's encoding (FileNames.h), texts UTF-8.
#pragma once

#include "LibraryShare.h"

#include <cstddef>
#include <string>
#include <vector>

struct CSamplesAdded {
    std::vector<std::string> lines; // a line per model added or not written, then the total
    std::size_t added = 0;
    std::size_t kept = 0;     // samples the library has already
    std::size_t failures = 0; // samples that could not be written
};

// Adds to the library at root every model of the sample library at samplesRoot (a 232Code folder) that
// root lacks. A sample brand goes into the library's brand of that name (its bytes, its text, else its
// look), or into a new folder; a model of that brand with the sample's name (or its look) stays as it is.
// Each file is copied byte for byte, staged beside its place and renamed. In a team library a model whose
// path under the working folder (root's folder) holds a link is not added (TeamLinkRefusal) and counts
// as a failure. The caller holds the library's lock (LibraryLock.h).
CSamplesAdded AddSamples(const std::string& samplesRoot, const std::string& root, const CShareText& text);

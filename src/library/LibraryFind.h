// Finding a projector in the code library by its model number: the entries whose model name or Models=
// holds the text, as a technician reads it off the projector's label. Plain C++17; names inside are in the
// program's encoding (FileNames.h), texts UTF-8.
#pragma once

#include "LibraryShare.h"

#include <string>
#include <vector>

// A name on disk with its text.
struct CNamedEntry {
    std::string bytes;
    std::string text;
};

// Names (bytes) with their text (NameTextOf), in the lists' order (text.before; none: byte order).
std::vector<CNamedEntry> SortedByText(const std::vector<std::string>& names, const CShareText& text);

// The text as the search compares it: without blanks (spaces, tabs, U+00A0, U+3000), ASCII in lower case.
std::string SearchKey(const std::string& text);

struct CFoundModel {
    std::string brand; // as text
    std::string model;
    std::string brandBytes; // on disk
    std::string modelBytes;
};

// The models of the library at root whose name or Models= value holds wanted (SearchKey of both), brands
// and models in the lists' order (text.before). A model file that cannot be read is found by its name only,
// and a brand folder that cannot be read finds nothing: each adds a line to unreadable (when given) saying
// why. In a team library (IsTeamLibraryRoot) a link is not followed: it is such a line.
std::vector<CFoundModel> FindModels(const std::string& root, const std::string& wanted,
                                    const CShareText& text, std::vector<std::string>* unreadable = nullptr);

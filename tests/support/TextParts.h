// What the tests ask of texts they compare: whether one holds a part, and lines joined for a message.
// Plain C++, header only, for the tests of the cores as well as the Qt ones.
#pragma once

#include <string>
#include <vector>

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lines, each ended by a line feed.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

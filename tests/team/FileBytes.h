// Files of a team test's laptops written and read as bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Writes bytes to file, its folders made first.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The bytes of file; none when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

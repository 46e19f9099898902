// A temporary folder of a library test, named for the test and removed at its end, with paths in the
// program's encoding (FileNames.h) and files written and read as bytes. Plain C++17 and GoogleTest.
#pragma once

#include "FileNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class CTempLibraryFolder {
public:
    // prefix: the folder's name before the test's ("qarvex-check").
    explicit CTempLibraryFolder(const std::string& prefix)
        : m_root(NameText(std::filesystem::temp_directory_path()) + "/" + prefix + "-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        std::filesystem::remove_all(NativePath(m_root));
    }
    ~CTempLibraryFolder() {
        std::error_code ec;
        std::filesystem::remove_all(NativePath(m_root), ec);
    }
    CTempLibraryFolder(const CTempLibraryFolder&) = delete;
    CTempLibraryFolder& operator=(const CTempLibraryFolder&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }
    // Writes a file (creating its folders) with exactly these bytes.
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(NativePath(Path(relative)).parent_path());
        std::ofstream(NativePath(Path(relative)), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(NativePath(Path(relative)), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string m_root;
};

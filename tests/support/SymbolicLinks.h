// Symbolic links made by a test, where the system makes them: Windows makes one only with a privilege (or
// in developer mode), and Wine makes none (its CreateSymbolicLinkW reports success and makes nothing).
// A test that needs one is skipped with kNoSymbolicLinks where MakeSymbolicLink says false. Plain C++17.
#pragma once

#include <filesystem>

constexpr char kNoSymbolicLinks[] =
    "no symbolic link can be made here (Windows without the privilege, or Wine, which makes none)";

// Makes a symbolic link at link to target (a folder's link when toFolder) and says whether there is one.
// On Linux a link that cannot be made throws (std::filesystem_error), as it is the test's own fault.
bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link, bool toFolder);

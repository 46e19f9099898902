// What a team library's work tree may hold. What a sync fetches is someone else's input: each entry it
// would check out is looked at first, and so is each entry the tool itself would commit. Also git's
// -z outputs that list entries (--raw changes, binary tree objects). Plain C++17, no Qt.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace team {

// The modes git gives a symbolic link and a submodule (a commit of another repository).
constexpr char kLinkMode[] = "120000";
constexpr char kSubmoduleMode[] = "160000";

// One entry of git's "--raw -z --no-abbrev --no-renames" output.
struct CRawChange {
    std::string oldMode, newMode; // "000000" where there is none
    std::string oldObject, newObject;
    char status = ' '; // A, D, M, T
    std::string path;
};
std::vector<CRawChange> ParseRawChanges(const std::string& out);

// Why the library cannot hold the entry git would check out at path (relative to the library's folder,
// '/'-separated, with mode as git gives it): the refused part of the path (the whole path, or the
// folder that cannot be one) and one phrase in the interface's language. An entry the library can hold
// gives an empty prefix.
struct CEntryRefusal {
    std::string prefix;
    std::string reason;
};
CEntryRefusal CheckEntry(const std::string& path, const std::string& mode);

// A name no Windows folder can hold: a device name (CON, COM1.ini), < > : " | ? * \, a control
// character, a trailing dot or blank.
bool IsWindowsUnfitName(const std::string& name);

// The path as a report shows it on one line: control characters as \xNN.
std::string ShownEntry(const std::string& path);

// One entry of a git tree object.
struct CTreeEntry {
    std::string mode; // as the object holds it: "40000" for a folder
    std::string name;
    std::string object; // raw bytes of the object's name
    bool IsFolder() const { return mode == "40000" || mode == "040000"; }
};

// The entries of a tree object's bytes (git cat-file tree); hashBytes: 20 (SHA-1) or 32 (SHA-256).
// Returns false for bytes that are no tree.
bool ParseTree(const std::string& bytes, std::size_t hashBytes, std::vector<CTreeEntry>& entries);
// A tree object's bytes of entries, in git's order (a folder's name sorts as if it ended with '/').
std::string TreeBytes(std::vector<CTreeEntry> entries);

// The object name as hex, and back.
std::string HexName(const std::string& raw);
std::string RawName(const std::string& hex);

} // namespace team

// What the library's windows tell after each write that succeeded: the files it changed and a line
// naming the change. Nothing listens unless the program installs a listener (a team library commits
// each change). Plain C++17, no Qt.
#pragma once

#include <string>
#include <vector>

class CLibraryChanges {
public:
    virtual ~CLibraryChanges() = default;
    // paths: relative to the working folder, new, changed or deleted; message: UTF-8, in the interface's
    // language. Never throws.
    virtual void Changed(const std::vector<std::string>& paths, const std::string& message) = 0;
};

// The listener in place, or nullptr; the caller keeps it alive while it is installed.
void SetLibraryChanges(CLibraryChanges* changes);
CLibraryChanges* LibraryChanges();

// Tells the listener in place, if any.
void TellLibraryChanged(const std::vector<std::string>& paths, const std::string& message);

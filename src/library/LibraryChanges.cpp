#include "LibraryChanges.h"

namespace {

CLibraryChanges*& Installed() {
    static CLibraryChanges* changes = nullptr;
    return changes;
}

} // namespace

void SetLibraryChanges(CLibraryChanges* changes) {
    Installed() = changes;
}

CLibraryChanges* LibraryChanges() {
    return Installed();
}

void TellLibraryChanged(const std::vector<std::string>& paths, const std::string& message) {
    if (Installed() && !paths.empty()) {
        Installed()->Changed(paths, message);
    }
}

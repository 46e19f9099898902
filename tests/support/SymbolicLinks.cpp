#include "SymbolicLinks.h"

#ifdef _WIN32
#include <windows.h>
#endif

bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link, bool toFolder) {
#ifdef _WIN32
    DWORD flags = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (toFolder) {
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    }
    CreateSymbolicLinkW(link.c_str(), target.c_str(), flags);
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    if (toFolder) {
        std::filesystem::create_directory_symlink(target, link);
    } else {
        std::filesystem::create_symlink(target, link);
    }
    return true;
#endif
}

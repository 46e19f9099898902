#include "FileNames.h"
#include "Windows.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

ReadFault g_readFault = nullptr;

// The fault put in place for path, or 0.
int FaultOf(const std::string& path) {
    return g_readFault ? g_readFault(path) : 0;
}

} // namespace

void SetReadFault(ReadFault fault) {
    g_readFault = fault;
}

std::string ChildPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    const char last = folder.back();
#ifdef _WIN32
    const bool endsInSeparator = last == '/' || last == '\\';
#else
    const bool endsInSeparator = last == '/';
#endif
    return endsInSeparator ? folder + name : folder + "/" + name;
}

namespace {

void AppendUtf8(char32_t cp, std::string& text) {
    if (cp < 0x80) {
        text += static_cast<char>(cp);
    } else if (cp < 0x800) {
        text += static_cast<char>(0xC0 | (cp >> 6));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        text += static_cast<char>(0xE0 | (cp >> 12));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (cp >> 18));
        text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 in UTF-8, a lone surrogate becoming replacement (or failing the whole when replacement is 0).
bool Utf16ToUtf8(const std::u16string& name, std::string& text, char32_t replacement) {
    text.clear();
    for (std::size_t i = 0; i < name.size(); ++i) {
        char32_t cp = name[i];
        const bool high = cp >= 0xD800 && cp <= 0xDBFF;
        const bool low = cp >= 0xDC00 && cp <= 0xDFFF;
        if (high && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (high || low) {
            if (replacement == 0) {
                text.clear();
                return false;
            }
            cp = replacement;
        }
        AppendUtf8(cp, text);
    }
    return true;
}

} // namespace

bool Utf16NameText(const std::u16string& name, std::string& text) {
    return Utf16ToUtf8(name, text, 0);
}

bool IsWindowsDeviceName(const std::string& name) {
    // The part before the first dot, without the spaces before that dot.
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.pop_back();
    }
    std::string upper;
    for (char c : base) {
        upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") {
        return true;
    }
    if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) {
        return false;
    }
    const std::string digit = upper.substr(3);
    const bool asciiDigit = digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9';
    // ¹ ² ³ in UTF-8.
    const bool superscript = digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
    return asciiDigit || superscript;
}

#ifdef _WIN32

namespace {

// From this length on a path goes to the file system absolute and with the \\?\ prefix: the classic limit
// is 260 characters with the terminating NUL, and a folder's path must leave room for a 8.3 name (248).
constexpr std::size_t kLongPathFrom = 248;

// The system's errors as the portable conditions the callers tell apart; every other one is an I/O error.
struct CWin32Errc {
    DWORD error;
    std::errc errc;
};
constexpr CWin32Errc kWin32Errors[] = {
    {ERROR_FILE_NOT_FOUND, std::errc::no_such_file_or_directory},
    {ERROR_PATH_NOT_FOUND, std::errc::no_such_file_or_directory},
    {ERROR_INVALID_DRIVE, std::errc::no_such_file_or_directory},
    {ERROR_BAD_NETPATH, std::errc::no_such_file_or_directory},
    {ERROR_BAD_NET_NAME, std::errc::no_such_file_or_directory},
    {ERROR_ACCESS_DENIED, std::errc::permission_denied},
    {ERROR_PRIVILEGE_NOT_HELD, std::errc::permission_denied},
    {ERROR_SHARING_VIOLATION, std::errc::device_or_resource_busy},
    {ERROR_LOCK_VIOLATION, std::errc::device_or_resource_busy},
    {ERROR_DIR_NOT_EMPTY, std::errc::directory_not_empty},
    {ERROR_FILE_EXISTS, std::errc::file_exists},
    {ERROR_ALREADY_EXISTS, std::errc::file_exists},
    {ERROR_DISK_FULL, std::errc::no_space_on_device},
    {ERROR_HANDLE_DISK_FULL, std::errc::no_space_on_device},
    {ERROR_WRITE_PROTECT, std::errc::read_only_file_system},
    {ERROR_FILENAME_EXCED_RANGE, std::errc::filename_too_long},
    {ERROR_DIRECTORY, std::errc::not_a_directory},
    {ERROR_NOT_SAME_DEVICE, std::errc::cross_device_link},
    {ERROR_INVALID_NAME, std::errc::invalid_argument},
    {ERROR_BAD_PATHNAME, std::errc::invalid_argument},
};

std::error_code Win32Error(DWORD error) {
    for (const CWin32Errc& known : kWin32Errors) {
        if (known.error == error) {
            return std::make_error_code(known.errc);
        }
    }
    return std::make_error_code(std::errc::io_error);
}

int ErrnoOf(DWORD error) {
    return Win32Error(error).default_error_condition().value();
}

std::wstring WideMode(const char* mode) {
    return std::wstring(mode, mode + std::strlen(mode));
}

// A reparse point that stands for another entry: a symbolic link or a junction (other reparse points,
// such as files kept in the cloud, are the entries themselves).
bool IsLinkReparse(DWORD attributes, DWORD tag) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT);
}

EntryType TypeOfAttributes(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return EntryType::Folder;
    }
    if (attributes & FILE_ATTRIBUTE_DEVICE) {
        return EntryType::Other;
    }
    return EntryType::File;
}

// The type of what a link points to: opening the link opens its target.
EntryType TypeOfTarget(const fs::path& native) {
    const HANDLE handle =
        CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return EntryType::None;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL got = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    return got ? TypeOfAttributes(info.dwFileAttributes) : EntryType::None;
}

} // namespace

fs::path NativePath(const std::string& path) {
    fs::path native = fs::u8path(path);
    native.make_preferred();
    if (path.empty() || native.native().rfind(L"\\\\?\\", 0) == 0) {
        return native;
    }
    // A relative path is long when the current folder in front of it makes it long.
    std::error_code ec;
    const fs::path full = fs::absolute(native, ec);
    if (ec || full.native().size() < kLongPathFrom) {
        return native;
    }
    const std::wstring& text = full.native();
    if (text.rfind(L"\\\\", 0) == 0) {
        return fs::path(L"\\\\?\\UNC\\" + text.substr(2));
    }
    return fs::path(L"\\\\?\\" + text);
}

std::string NameText(const fs::path& name) {
    const std::wstring& wide = name.native();
    std::string text;
    Utf16ToUtf8(std::u16string(wide.begin(), wide.end()), text, 0xFFFD);
    return text;
}

std::size_t NameLength(const std::string& name) {
    return fs::u8path(name).native().size();
}

std::string ShownPath(const std::string& path) {
    std::string shown = path;
    for (char& c : shown) {
        if (c == '/') {
            c = '\\';
        }
    }
    return shown;
}

EntryType TypeOf(const std::string& path, bool followLinks) {
    const std::size_t lastSeparator = path.find_last_of("/\\");
    if (IsWindowsDeviceName(lastSeparator == std::string::npos ? path : path.substr(lastSeparator + 1))) {
        return EntryType::Other;
    }
    const fs::path native = NativePath(path);
    WIN32_FIND_DATAW data{};
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return EntryType::None;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // The reparse tag comes with a search for the entry itself.
        const HANDLE search = FindFirstFileW(native.c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            if (IsLinkReparse(attributes, data.dwReserved0)) {
                return followLinks ? TypeOfTarget(native) : EntryType::Link;
            }
        }
    }
    return TypeOfAttributes(attributes);
}

void ListFolder(const std::string& folder, std::vector<CFolderEntry>& entries, std::error_code& ec) {
    entries.clear();
    ec.clear();
    if (const int fault = FaultOf(folder)) {
        ec.assign(fault, std::generic_category());
        return;
    }
    std::wstring pattern = NativePath(folder).native();
    if (!pattern.empty() && pattern.back() != L'\\') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW data{};
    const HANDLE search =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        ec = Win32Error(GetLastError());
        return;
    }
    bool untextable = false;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        CFolderEntry entry;
        if (!Utf16NameText(std::u16string(name.begin(), name.end()), entry.name)) {
            // No name in the program's encoding would find this entry again.
            untextable = true;
            continue;
        }
        if (IsLinkReparse(data.dwFileAttributes, data.dwReserved0)) {
            entry.type = EntryType::Link;
            // A link to a folder counts as a folder, as the directory search reports it.
            entry.folder = TypeOfTarget(NativePath(ChildPath(folder, entry.name))) == EntryType::Folder;
        } else {
            entry.type = TypeOfAttributes(data.dwFileAttributes);
            entry.folder = entry.type == EntryType::Folder;
        }
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &data));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        ec = Win32Error(error);
    } else if (untextable) {
        ec = std::make_error_code(std::errc::illegal_byte_sequence);
    }
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(NativePath(path).c_str(), WideMode(mode).c_str());
}

bool IsDiskFile(std::FILE* file) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

std::FILE* ReopenFile(const std::string& path, const char* mode, std::FILE* file) {
    return _wfreopen(NativePath(path).c_str(), WideMode(mode).c_str(), file);
}

std::FILE* CreateNewFile(const std::string& path, int& err, bool hidden) {
    // CREATE_NEW: the C library's "x" mode is not honoured by every Windows C run-time.
    const HANDLE handle =
        CreateFileW(NativePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                    hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        err = ErrnoOf(GetLastError());
        return nullptr;
    }
    errno = 0;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (fd == -1) {
        err = errno ? errno : EIO;
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "w+b");
    if (!file) {
        err = errno ? errno : EIO;
        _close(fd);
    }
    return file;
}

// Changes the attributes of an open file through its handle: change gets them and returns them as they are
// to be; a file left with none gets FILE_ATTRIBUTE_NORMAL, as Windows wants.
template <class Change> void ChangeAttributes(std::FILE* file, std::error_code& ec, Change change) {
    ec.clear();
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    FILE_BASIC_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info)) {
        ec = Win32Error(GetLastError());
        return;
    }
    info.FileAttributes = change(info.FileAttributes);
    if (info.FileAttributes == 0) {
        info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    if (!SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info)) {
        ec = Win32Error(GetLastError());
    }
}

void ShowFile(std::FILE* file, std::error_code& ec) {
    ChangeAttributes(
        file, ec, [](DWORD attributes) { return attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN); });
}

void SetFileMode(std::FILE* file, fs::perms mode, std::error_code& ec) {
    const bool writable =
        (mode & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) !=
        fs::perms::none;
    ChangeAttributes(file, ec, [writable](DWORD attributes) {
        return writable ? attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)
                        : attributes | FILE_ATTRIBUTE_READONLY;
    });
}

void TruncateFile(std::FILE* file, std::size_t size, std::error_code& ec) {
    ec.clear();
    if (std::fflush(file) != 0 || _chsize_s(_fileno(file), static_cast<__int64>(size)) != 0) {
        ec.assign(errno ? errno : EIO, std::generic_category());
    }
}

bool SyncFileSystemOf(std::FILE*, std::error_code& ec) {
    ec.clear();
    return false;
}

void SyncFolder(const fs::path&, std::error_code& ec) {
    ec.clear();
}

std::size_t FilesOpenAtOnce() {
    // The C run-time's streams (512 unless raised), less the ones the program uses otherwise.
    return 256;
}

unsigned long CurrentProcessId() {
    return GetCurrentProcessId();
}

bool ProcessIsRunning(unsigned long pid) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) {
        // A process of another user cannot be opened, but it is there.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

void RenameReplacing(const fs::path& from, const fs::path& to, std::error_code& ec) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ec.clear();
    } else {
        ec = Win32Error(GetLastError());
    }
}

void RenameNoReplace(const fs::path& from, const fs::path& to, std::error_code& ec) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
        ec.clear();
    } else {
        const DWORD error = GetLastError();
        ec = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
                 ? std::make_error_code(std::errc::file_exists)
                 : Win32Error(error);
    }
}

void RemoveOneEntry(const fs::path& path, std::error_code& ec) {
    ec.clear();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            ec = Win32Error(error);
        }
        return;
    }
    // A folder, and a link to a folder, go with RemoveDirectoryW (which never follows the link); only an
    // empty folder goes.
    const BOOL removed =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
    if (!removed) {
        ec = Win32Error(GetLastError());
    }
}

#else

namespace {

EntryType TypeOfStatus(const fs::file_status& status) {
    if (fs::is_symlink(status)) {
        return EntryType::Link;
    }
    if (fs::is_directory(status)) {
        return EntryType::Folder;
    }
    if (fs::is_regular_file(status)) {
        return EntryType::File;
    }
    return fs::exists(status) ? EntryType::Other : EntryType::None;
}

} // namespace

fs::path NativePath(const std::string& path) {
    return fs::path(path);
}

std::string NameText(const fs::path& name) {
    return name.string();
}

std::size_t NameLength(const std::string& name) {
    return name.size();
}

std::string ShownPath(const std::string& path) {
    return path;
}

EntryType TypeOf(const std::string& path, bool followLinks) {
    std::error_code ec;
    return TypeOfStatus(followLinks ? fs::status(path, ec) : fs::symlink_status(path, ec));
}

namespace {

EntryType TypeOfMode(mode_t mode) {
    return S_ISLNK(mode) ? EntryType::Link
           : S_ISDIR(mode) ? EntryType::Folder
           : S_ISREG(mode) ? EntryType::File
                           : EntryType::Other;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

void ListFolder(const std::string& folder, std::vector<CFolderEntry>& entries, std::error_code& ec) {
    entries.clear();
    ec.clear();
    if (const int fault = FaultOf(folder)) {
        ec.assign(fault, std::generic_category());
        return;
    }
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) {
        ec.assign(errno ? errno : EIO, std::generic_category());
        return;
    }
    const int fd = ::dirfd(dir.get());
    for (;;) {
        errno = 0;
        const struct dirent* found = ::readdir(dir.get());
        if (!found) {
            if (errno != 0) {
                ec.assign(errno, std::generic_category());
            }
            return;
        }
        const char* name = found->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        CFolderEntry entry;
        entry.name = name;
        switch (found->d_type) {
        case DT_REG:
            entry.type = EntryType::File;
            break;
        case DT_DIR:
            entry.type = EntryType::Folder;
            break;
        case DT_LNK:
            entry.type = EntryType::Link;
            break;
        case DT_UNKNOWN: {
            // A file system that gives no type in its listing: the entry itself is looked at.
            struct stat status {};
            entry.type = ::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? TypeOfMode(status.st_mode)
                                                                                : EntryType::None;
            break;
        }
        default:
            entry.type = EntryType::Other;
            break;
        }
        entry.folder = entry.type == EntryType::Folder;
        if (entry.type == EntryType::Link) {
            // A link to a folder counts as a folder, as the directory search reports it.
            struct stat target {};
            entry.folder = ::fstatat(fd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        entries.push_back(std::move(entry));
    }
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool IsDiskFile(std::FILE* file) {
    struct stat status {};
    return ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode);
}

std::FILE* ReopenFile(const std::string& path, const char* mode, std::FILE* file) {
    return std::freopen(path.c_str(), mode, file);
}

std::FILE* CreateNewFile(const std::string& path, int& err, bool) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "w+bxe");
    if (!file) {
        err = errno ? errno : EIO;
    }
    return file;
}

void ShowFile(std::FILE*, std::error_code& ec) {
    ec.clear();
}

void SetFileMode(std::FILE* file, fs::perms mode, std::error_code& ec) {
    ec.clear();
    if (::fchmod(::fileno(file), static_cast<mode_t>(mode & fs::perms::mask)) != 0) {
        ec.assign(errno ? errno : EIO, std::generic_category());
    }
}

void TruncateFile(std::FILE* file, std::size_t size, std::error_code& ec) {
    ec.clear();
    errno = 0;
    if (std::fflush(file) != 0 || ::ftruncate(::fileno(file), static_cast<off_t>(size)) != 0) {
        ec.assign(errno ? errno : EIO, std::generic_category());
    }
}

bool SyncFileSystemOf(std::FILE* file, std::error_code& ec) {
    ec.clear();
    if (::syncfs(::fileno(file)) != 0) {
        ec.assign(errno ? errno : EIO, std::generic_category());
    }
    return true;
}

void SyncFolder(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ec.assign(errno ? errno : EIO, std::generic_category());
        return;
    }
    if (::fsync(fd) != 0) {
        ec.assign(errno ? errno : EIO, std::generic_category());
    }
    ::close(fd);
}

std::size_t FilesOpenAtOnce() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 512;
    }
    const rlim_t half = limit.rlim_cur / 2;
    return static_cast<std::size_t>(std::max<rlim_t>(8, std::min<rlim_t>(half, 4096)));
}

unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(::getpid());
}

bool ProcessIsRunning(unsigned long pid) {
    if (pid == 0 || pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) {
        return false;
    }
    // EPERM: there is a process of that id, of another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void RenameReplacing(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::rename(from, to, ec);
}

void RenameNoReplace(const fs::path& from, const fs::path& to, std::error_code& ec) {
    ec.clear();
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        ec.assign(errno, std::generic_category());
        return;
    }
    // A file system without that rename: a new link fails when the name is taken, then the old goes.
    if (::link(from.c_str(), to.c_str()) != 0) {
        ec.assign(errno, std::generic_category());
        return;
    }
    ::unlink(from.c_str());
}

void RemoveOneEntry(const fs::path& path, std::error_code& ec) {
    fs::remove(path, ec);
}

#endif

#ifndef _WIN32
namespace {

// A file opened with O_NONBLOCK (so that the open of a FIFO never waits) as a stream that waits again, as
// a file's does; nullptr with error set, and fd closed, when the stream cannot be made.
std::FILE* BlockingStream(int fd, const char* mode, int& error) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) {
        error = errno ? errno : EIO;
        ::close(fd);
    }
    return file;
}

} // namespace
#endif

CReadOpen OpenRegularFileForReading(const std::string& path) {
    CReadOpen result;
#ifdef _WIN32
    const EntryType type = TypeOf(path, true);
    if (type == EntryType::Folder) {
        result.error = EISDIR;
        return result;
    }
    if (type == EntryType::Other) {
        result.notRegular = true;
        return result;
    }
    errno = 0;
    result.file = OpenFile(path, "rb");
    if (!result.file) {
        result.error = errno ? errno : EIO;
    } else if (!IsDiskFile(result.file)) {
        std::fclose(result.file);
        result.file = nullptr;
        result.notRegular = true;
    }
#else
    const auto refuse = [&result](mode_t mode) {
        if (S_ISDIR(mode)) {
            result.error = EISDIR;
        } else {
            result.notRegular = true;
        }
    };
    // A look first, so that a device is not even opened (opening a serial port already sets its lines).
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        refuse(before.st_mode);
        return result;
    }
    // The entry may change before the open: with O_NONBLOCK the open of a FIFO returns at once all the same,
    // and what was opened is checked again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno ? errno : EIO;
        return result;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        result.error = errno ? errno : EIO;
        ::close(fd);
        return result;
    }
    if (!S_ISREG(opened.st_mode)) {
        refuse(opened.st_mode);
        ::close(fd);
        return result;
    }
    result.file = BlockingStream(fd, "rb", result.error);
#endif
    return result;
}

namespace {

// Reads an open file to its end into bytes, sized for the expected bytes (the size the file has): a read
// that gives them all is the whole file, and no read is made to find its end. A file of no size known (0:
// one the system makes as it is read) is read on to its end, up to maxBytes.
template <class Read>
void ReadToEnd(Read read, std::size_t expected, std::size_t maxBytes, std::string& bytes, CFileRead& result) {
    bytes.resize(std::min(expected, maxBytes) + 1);
    std::size_t have = 0;
    for (;;) {
        if (expected > 0 && have == expected) {
            bytes.resize(have);
            return;
        }
        if (have == bytes.size()) {
            if (have > maxBytes) {
                result.tooLarge = true;
                bytes.clear();
                return;
            }
            bytes.resize(std::min(have * 2 + 4096, maxBytes + 1));
        }
        const long got = read(&bytes[have], bytes.size() - have);
        if (got < 0) {
            result.error = errno ? errno : EIO;
            bytes.clear();
            return;
        }
        if (got == 0) {
            bytes.resize(have);
            return;
        }
        have += static_cast<std::size_t>(got);
    }
}

} // namespace

CFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, EntryType listed,
                          bool followLinks) {
    CFileRead result;
    bytes.clear();
    if (const int fault = FaultOf(path)) {
        result.error = fault;
        return result;
    }
#ifdef _WIN32
    if (!followLinks && (listed == EntryType::Link || TypeOf(path, false) == EntryType::Link)) {
        result.link = true;
        return result;
    }
    const CReadOpen opened = OpenRegularFileForReading(path);
    result.notRegular = opened.notRegular;
    result.error = opened.error;
    if (!opened.file) {
        return result;
    }
    const int fd = _fileno(opened.file);
    const __int64 size = _filelengthi64(fd);
    if (size > static_cast<__int64>(maxBytes)) {
        result.tooLarge = true;
    } else {
        ReadToEnd(
            [fd](char* to, std::size_t room) {
                return static_cast<long>(
                    _read(fd, to, static_cast<unsigned>(std::min<std::size_t>(room, 1u << 30))));
            },
            size > 0 ? static_cast<std::size_t>(size) : 0, maxBytes, bytes, result);
    }
    std::fclose(opened.file);
#else
    const auto refuse = [&result](mode_t mode) {
        if (S_ISDIR(mode)) {
            result.error = EISDIR;
        } else if (S_ISLNK(mode)) {
            result.link = true;
        } else {
            result.notRegular = true;
        }
    };
    if (listed != EntryType::File) {
        // Not known to be a file: a look first, so that a device is not even opened.
        struct stat before {};
        const int looked = followLinks ? ::stat(path.c_str(), &before) : ::lstat(path.c_str(), &before);
        if (looked == 0 && !S_ISREG(before.st_mode)) {
            refuse(before.st_mode);
            return result;
        }
    }
    // The entry may have changed since: O_NONBLOCK returns at once from a FIFO, O_NOFOLLOW refuses a link,
    // and what was opened is looked at again through the handle.
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (errno == ELOOP && !followLinks) {
            result.link = true;
        } else {
            result.error = errno ? errno : EIO;
        }
        return result;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        result.error = errno ? errno : EIO;
    } else if (!S_ISREG(opened.st_mode)) {
        refuse(opened.st_mode);
    } else if (static_cast<std::uint64_t>(opened.st_size) > maxBytes) {
        result.tooLarge = true;
    } else {
        // A regular file never blocks a read: O_NONBLOCK can stay.
        ReadToEnd(
            [fd](char* to, std::size_t room) {
                long got = 0;
                do {
                    got = static_cast<long>(::read(fd, to, room));
                } while (got < 0 && errno == EINTR);
                return got;
            },
            static_cast<std::size_t>(opened.st_size), maxBytes, bytes, result);
    }
    ::close(fd);
#endif
    return result;
}

int ReadAccessError(const std::string& path) {
    if (const int fault = FaultOf(path)) {
        return fault;
    }
#ifdef _WIN32
    (void)path;
    return 0;
#else
    // The effective ids decide, as they do for an open.
    return ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0 ? 0 : (errno ? errno : EIO);
#endif
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    std::error_code ec;
    const fs::path target = NativePath(folder);
    if (!fs::is_directory(target, ec)) {
        return false;
    }
    // The path with its links and ".." resolved as far as it exists, then each folder of it up to the root.
    fs::path at = fs::weakly_canonical(fs::absolute(NativePath(path), ec), ec);
    if (ec) {
        return false;
    }
    for (;;) {
        if (fs::equivalent(at, target, ec) && !ec) {
            return true;
        }
        const fs::path up = at.parent_path();
        if (up.empty() || up == at) {
            return false;
        }
        at = up;
    }
}

#ifdef _WIN32

CAppendOpen OpenRegularFileForAppending(const std::string& path, bool truncatable) {
    CAppendOpen result;
    const EntryType type = TypeOf(path, false);
    if (type == EntryType::Link || type == EntryType::Folder || type == EntryType::Other) {
        result.refused = type;
        return result;
    }
    // The reparse point itself is opened, never what it points to, and checked again once open.
    const HANDLE handle = CreateFileW(
        NativePath(path).c_str(), GENERIC_READ | FILE_APPEND_DATA | (truncatable ? FILE_WRITE_DATA : 0),
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        result.error = ErrnoOf(GetLastError());
        return result;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        result.refused =
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EntryType::Link : EntryType::Other;
        CloseHandle(handle);
        return result;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_APPEND | _O_BINARY);
    if (fd == -1) {
        result.error = errno ? errno : EIO;
        CloseHandle(handle);
        return result;
    }
    result.file = _fdopen(fd, "a+b");
    if (!result.file) {
        result.error = errno ? errno : EIO;
        _close(fd);
    }
    return result;
}

namespace {

// Windows locks keep others from writing the bytes they cover: the lock is on a byte far beyond any
// file's end, which no one writes.
OVERLAPPED FarByte() {
    OVERLAPPED place{};
    place.Offset = 0xFFFFFFFEu;
    place.OffsetHigh = 0x7FFFFFFFu;
    return place;
}

} // namespace

CFileLock::CFileLock(std::FILE* file, bool wait) : m_file(file) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    OVERLAPPED place = FarByte();
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    m_bLocked = handle != INVALID_HANDLE_VALUE && LockFileEx(handle, flags, 0, 1, 0, &place);
    m_bBusy = !m_bLocked && !wait && GetLastError() == ERROR_LOCK_VIOLATION;
}

CFileLock::~CFileLock() {
    if (m_bLocked) {
        OVERLAPPED place = FarByte();
        UnlockFileEx(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_file))), 0, 1, 0, &place);
    }
}

#else

CAppendOpen OpenRegularFileForAppending(const std::string& path, bool) {
    CAppendOpen result;
    const auto refuse = [&result](mode_t mode) {
        result.refused = S_ISLNK(mode) ? EntryType::Link
                         : S_ISDIR(mode) ? EntryType::Folder
                                         : EntryType::Other;
    };
    // A look first, so that a device is not even opened (opening a serial port already sets its lines).
    struct stat before {};
    if (::lstat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        refuse(before.st_mode);
        return result;
    }
    // The entry may change before the open: O_NOFOLLOW refuses a link, O_NONBLOCK returns at once from a
    // FIFO, and what was opened is checked again.
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno ? errno : EIO;
        struct stat now {};
        if ((err == ELOOP || err == EISDIR || err == ENXIO) && ::lstat(path.c_str(), &now) == 0 &&
            !S_ISREG(now.st_mode)) {
            refuse(now.st_mode);
        } else {
            result.error = err;
        }
        return result;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (opened.st_mode != 0) {
            refuse(opened.st_mode);
        } else {
            result.error = errno ? errno : EIO;
        }
        ::close(fd);
        return result;
    }
    result.file = BlockingStream(fd, "a+b", result.error);
    return result;
}

CFileLock::CFileLock(std::FILE* file, bool wait) : m_file(file) {
    int status = 0;
    do {
        status = ::flock(::fileno(file), wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    m_bLocked = status == 0;
    m_bBusy = !m_bLocked && errno == EWOULDBLOCK;
}

CFileLock::~CFileLock() {
    if (m_bLocked) {
        ::flock(::fileno(m_file), LOCK_UN);
    }
}

#endif

// The one rule for file names of the code library, and the few file operations whose Windows way differs.
// Inside the program a path or a name is a std::string in one known encoding: UTF-8 on Windows, the bytes
// as the file system gives them on Linux. It turns into the file system's own form only here: on Windows a
// wide (UTF-16) string, with the \\?\ prefix when it is too long for the classic limit of 260 characters;
// and names the file system gives come back through here the same way. Every open, listing, rename and
// removal of the library goes through these functions; no other file of the library has a platform branch
// for paths. Plain C++17.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The path in the file system's own form: UTF-16 from UTF-8 on Windows (separators made '\', and made
// absolute with the \\?\ prefix when it is long), the same bytes on Linux.
std::filesystem::path NativePath(const std::string& path);

// A name or path the file system gave, in the program's encoding (UTF-8 on Windows, bytes on Linux). On
// Windows a lone surrogate, which has no UTF-8 form, becomes U+FFFD (never an exception).
std::string NameText(const std::filesystem::path& name);

// A UTF-16 name (a Windows file name) in UTF-8; false, with text empty, when it holds a lone surrogate.
bool Utf16NameText(const std::u16string& name, std::string& text);

// The path as a message shows it: with '\' as the separator on Windows, as it is on Linux.
std::string ShownPath(const std::string& path);

// The path of the entry name in folder: folder, a '/' unless folder ends in a separator, name.
std::string ChildPath(const std::string& folder, const std::string& name);

// True when name (one part of a path) is one of Windows' device names: CON, PRN, AUX, NUL, COM0 to COM9
// and LPT0 to LPT9 (also with the digits ¹ ² ³), in any case, alone or with an extension and with spaces
// before it ("com1.ini", "NUL .txt"). On Windows such a name opens the device in every folder, never a
// file. The same answer on every system; only Windows treats them so.
bool IsWindowsDeviceName(const std::string& name);

// The longest name one entry of a folder may have: 255 bytes on Linux, 255 UTF-16 code units on Windows;
// NameLength counts a name so.
constexpr std::size_t kMaxNameLength = 255;
std::size_t NameLength(const std::string& name);

// What an entry is. With links followed, a link is what it points to (None when that is missing).
enum class EntryType { None, File, Folder, Link, Other };

// The type of the entry at path; a link is a Link unless followLinks. On Windows a path whose last part is
// a device name is Other, without a look at the device.
EntryType TypeOf(const std::string& path, bool followLinks);

// One entry of a folder listing.
struct CFolderEntry {
    std::string name;    // in the program's encoding
    EntryType type;      // the entry itself (a link is a Link)
    bool folder = false; // a folder, or a link to one
};

// The entries of folder in the order the file system gives them ("." and ".." left out), in one pass: the
// type comes with the listing where the file system gives it (only a link is looked at, to tell a link to
// a folder). When the folder
// cannot be read (or stops being readable on the way), ec says why and entries holds what came before. An
// entry whose name cannot be text (on Windows a name holding a lone surrogate, which has no UTF-8 form) is
// left out, and ec is std::errc::illegal_byte_sequence once the others are listed.
void ListFolder(const std::string& folder, std::vector<CFolderEntry>& entries, std::error_code& ec);

// std::fopen of path (errno set on failure).
std::FILE* OpenFile(const std::string& path, const char* mode);
// True when file is a file on a disk, not a device, pipe or console.
bool IsDiskFile(std::FILE* file);
// std::freopen of path onto file (errno set on failure; file is closed then).
std::FILE* ReopenFile(const std::string& path, const char* mode, std::FILE* file);
// Creates path for reading and writing in binary mode, failing with EEXIST when an entry of that name is
// there already: never opens (or empties) an existing file. Returns nullptr with err set on failure. A
// hidden file is made hidden on Windows (a leading dot hides a name only on Linux); ShowFile undoes it.
std::FILE* CreateNewFile(const std::string& path, int& err, bool hidden = false);
// Makes a file made hidden by CreateNewFile visible again, through its handle (nothing to do on Linux).
void ShowFile(std::FILE* file, std::error_code& ec);
// Gives an open file the mode given, through its handle (on Windows: read-only when it grants no write).
void SetFileMode(std::FILE* file, std::filesystem::perms mode, std::error_code& ec);
// Cuts an open file to size bytes, through its handle (the C library's buffer flushed first).
void TruncateFile(std::FILE* file, std::size_t size, std::error_code& ec);

// Flushes to the disk the data of every file of the file system that holds file, in one call (syncfs on
// Linux). Returns false, doing nothing, where the system has no such call (Windows): each file is then
// flushed on its own.
bool SyncFileSystemOf(std::FILE* file, std::error_code& ec);
// Flushes a folder's entries to the disk (a rename into it survives a power loss then). On Windows renames
// are written through already, and nothing is done.
void SyncFolder(const std::filesystem::path& folder, std::error_code& ec);
// How many files a run may hold open at once beside the few it needs otherwise: half of the process's
// limit on Linux, what the C run-time gives on Windows.
std::size_t FilesOpenAtOnce();

// The id of this process, and whether a process of that id is running (on this machine).
unsigned long CurrentProcessId();
bool ProcessIsRunning(unsigned long pid);

// Renames from over to, replacing a file at to in one step.
void RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
// Renames from to to only when nothing is at to, in one step (an entry made there meanwhile by another
// process is never replaced): ec is std::errc::file_exists then.
void RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
// Removes a file, a link (never what it points to) or an empty folder; a folder that still holds entries
// fails with std::errc::directory_not_empty. A missing entry is no error.
void RemoveOneEntry(const std::filesystem::path& path, std::error_code& ec);

// A file opened for reading, or why not.
struct CReadOpen {
    std::FILE* file = nullptr; // the caller closes it; nullptr when not opened
    int error = 0;             // errno of the failed open (EISDIR for a folder)
    bool notRegular = false;   // a FIFO, device or socket (links followed): refused, not opened for reading
};

// Opens path for reading in binary mode when it is a regular file, following symbolic links. Anything else
// is refused without waiting on it: the open never blocks (a FIFO without a writer would wait for one).
CReadOpen OpenRegularFileForReading(const std::string& path);

// A whole file read, or why not.
struct CFileRead {
    int error = 0;           // errno of a failed open or read (EISDIR for a folder)
    bool notRegular = false; // a FIFO, device or socket: refused, never waited on
    bool link = false;       // a symbolic link where links are not followed: refused, its target never read
    bool tooLarge = false;   // larger than the most asked for: refused, not read
    bool Ok() const { return error == 0 && !notRegular && !link && !tooLarge; }
};

// Reads the whole regular file at path into bytes (at most maxBytes). One open that never waits (a FIFO
// without a writer would), one look at what was opened, through the handle, and the reads into a buffer of
// the file's size. listed is the entry's type as a folder listing gave it: a File is opened at once; any
// other (None: not known) is looked at by its path first, so that a device is never opened (opening a
// serial port already sets its lines). followLinks false: a symbolic link at path is refused as a link
// (link set), and what it points to is never opened. On failure bytes holds nothing.
CFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                          EntryType listed = EntryType::None, bool followLinks = true);

// Why this process may not read the file at path (errno: EACCES, ENOENT ...), 0 when it may: a look at
// its permissions, not an open (a FIFO or device is never opened). The super-user may read any file. On
// Windows 0 for any file there (its permissions are told by the open).
int ReadAccessError(const std::string& path);

// A fault in place of the disk's answers to reads (nullptr: none, as in the program). Given the path a
// listing (ListFolder), a read (ReadRegularFile) or a look at the permissions (ReadAccessError) is about
// to open, it returns an errno value to fail with, or 0 to go on. Tests show with it a folder or file
// that cannot be read where permissions do not stop the super-user.
using ReadFault = int (*)(const std::string& path);
void SetReadFault(ReadFault fault);

// True when the folder at path is folder or lies inside it: compared by what the file system says is one
// entry (the same device and file id), not by the path's text, so that another spelling, a link or a
// change of case never hides it. path need not exist: its nearest existing folder is compared.
bool IsInsideFolder(const std::string& path, const std::string& folder);

// A file opened for appending, or why not.
struct CAppendOpen {
    std::FILE* file = nullptr;           // the caller closes it; nullptr when not opened
    int error = 0;                       // errno of a failed open
    EntryType refused = EntryType::None; // Link, Folder or Other: the entry at path, left as it is
};

// Opens path for reading and appending in binary mode ("a+b": every write goes to the end), creating a
// missing file. Only a regular file is opened: a symbolic link, a folder, a FIFO, a device or a socket at
// path is refused without waiting on it and without being written (a FIFO without a reader would block).
// On Windows the file is opened for appending only, so that writers in several processes never overwrite
// each other's lines; truncatable adds the right to cut the file (TruncateFile), which Windows otherwise
// refuses: for a file only one holder writes at a time, as the library's lock file.
CAppendOpen OpenRegularFileForAppending(const std::string& path, bool truncatable = false);

// Holds an exclusive lock on file, that other processes taking it through this class wait for, for the
// object's life. It keeps no one from reading or writing the file; a file system without locks gives none
// (Locked() false) and the caller goes on without it. With wait false it is taken only when no one holds
// it: Busy() says that another does (Locked() false then).
class CFileLock {
public:
    explicit CFileLock(std::FILE* file, bool wait = true);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;
    bool Locked() const { return m_bLocked; }
    bool Busy() const { return m_bBusy; }

private:
    std::FILE* m_file;
    bool m_bLocked = false;
    bool m_bBusy = false;
};

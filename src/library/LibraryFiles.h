// Creating and deleting model files and brand folders, and checking what a user types before it decides a
// path or goes into a model file. Plain C++17: paths and names are in the program's encoding (FileNames.h:
// UTF-8 on Windows, bytes on Linux); every description is UTF-8 text fit for the user, and shows paths
// with the platform's separator.
#pragma once

#include "CsvText.h"
#include "ModelCheck.h"
#include "ModelFile.h"
#include "TextBytes.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// ---- What the user types ----

// Which name a check is about; the description names the field.
enum class NameField { Brand, Model };

// Checks a brand or model name before it becomes part of a path. Returns an empty string when the name
// can be used, else why not. Refused: an empty name, "." and "..", '/' and '\', control characters, on
// Windows the characters a file name cannot hold (and a trailing space or dot, which Windows drops); a
// brand name that begins with a dot (its folder would be hidden and never listed) and a model name that
// holds ".ini" (on Windows in any case: the list would show another name, which would not find the file).
std::string CheckName(NameField field, const std::string& name);

// A name that addresses exactly one entry of its folder: not empty, not "." or "..", no separator.
bool IsSinglePathPart(const std::string& name);

// What a name (text, UTF-8) looks like: without blanks at its ends and invisible characters, in Unicode
// form NFC. Two names of one look are told apart by nothing a user sees.
std::string NameLook(const std::string& name, const CNameText& text);

// A name as the lists show it (its NameAsText), with the bytes it has on disk.
struct CListedName {
    std::string bytes;
    std::string text;
};

// The names of a folder (bytes as the file system gives them) as the lists show them: each with its text,
// in the lists' order, where before(a, b) is true when text a sorts before text b (none: byte order);
// names that sort alike keep the folder's order.
std::vector<CListedName>
ListedNames(const std::vector<std::string>& names, GbkDecoder gbkToUtf8,
            const std::function<bool(const std::string&, const std::string&)>& before);

// The names of one folder (bytes as the file system gives them), found by their bytes, their text and their
// look (without blanks at the ends and invisible characters, in form NFC) in constant time, for the check
// of many typed names against one folder (an import).
class CFolderNames {
public:
    CFolderNames() = default;
    CFolderNames(const std::vector<std::string>& names, const CNameText& text);
    // The name whose bytes, else whose text, is typed (the first of names when several); nullptr when none.
    const std::string* Find(const std::string& typed) const;
    // The text of the name that looks like name; nullptr when none.
    const std::string* LookingLike(const std::string& name) const;
    // The text of the name that looks like name but for the case of ASCII letters; nullptr when none.
    const std::string* DifferingInCase(const std::string& name) const;
    const CNameText& Text() const { return m_text; }
    bool Empty() const { return m_bytes.empty(); }

private:
    CNameText m_text;
    std::unordered_set<std::string> m_bytes;
    std::unordered_map<std::string, std::string> m_byText; // text -> bytes
    std::unordered_map<std::string, std::string> m_byLook; // look -> text
    std::unordered_map<std::string, std::string> m_byCase; // look in ASCII lower case -> text
};

// Checks a brand or model name the user typed (Add, 修改, import; UTF-8 text) among the names its folder
// holds (existing, as the file system gives them). A name whose bytes or text is one of them is that name,
// kept as it is, and passes unchecked. Any other is a new name: refused for what CheckName refuses, for
// blanks at either end, for invisible characters (a byte-order mark, zero-width or direction marks), for
// a character without a GBK form (the older program and readers in code page 936 cannot open such a
// name), and for differing from an existing name only by such blanks and marks or by Unicode
// normalisation, or only by the case of ASCII letters (Windows keeps such names as one file: the name
// there stays); a refusal that matches an existing name names it. Returns an empty string when the name
// can be used.
std::string CheckTypedName(NameField field, const std::string& typed,
                           const std::vector<std::string>& existing, const CNameText& text);
std::string CheckTypedName(NameField field, const std::string& typed, const CFolderNames& folder);

// The bytes a typed name (checked by CheckTypedName) stands for in its folder: the existing name's own bytes
// when it is one (the first whose bytes, else whose text, it is), else the typed name in the library's
// form: in GBK in a folder whose own name (folderName, bytes) is GBK, as typed elsewhere.
std::string TypedNameBytes(const std::string& typed, const std::vector<std::string>& existing,
                           const std::string& folderName, const CNameText& text);
std::string TypedNameBytes(const std::string& typed, const CFolderNames& folder,
                           const std::string& folderName);

// ---- Loading ----

// The baud rates a model is chosen from, in the order the lists show them: the main dialog's baud list and
// the Add dialog's.
inline constexpr int kBaudRates[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};

// The position of a baud rate in kBaudRates; -1 for any other rate.
int BaudListPosition(int rate);

// ---- The file operations that can fail ----

// The operations of the file layer whose failures a disk seldom shows on demand. Every sync to disk of a
// staged file, its final rename and every removal in the code library go through the ones set here; tests
// put their own in place to make one fail or to see the order of the calls. Each sets ec on failure.
struct CFileOps {
    void (*syncToDisk)(std::FILE* file, std::error_code& ec) = nullptr;
    void (*rename)(const std::filesystem::path& from, const std::filesystem::path& to,
                   std::error_code& ec) = nullptr;
    void (*remove)(const std::filesystem::path& path, std::error_code& ec) = nullptr;
    bool (*syncFileSystem)(std::FILE* file, std::error_code& ec) = nullptr;
    void (*syncFolder)(const std::filesystem::path& folder, std::error_code& ec) = nullptr;
};

// The real operations: fsync (_commit on Windows), RenameReplacing, RemoveOneEntry, SyncFileSystemOf and
// SyncFolder (FileNames.h). The paths they are given are in the file system's own form (NativePath).
const CFileOps& RealFileOps();
// Puts a copy of ops in place; a member left nullptr, or ops itself nullptr, takes the real one.
void SetFileOps(const CFileOps* ops);
// Replaces the removal only (nullptr puts the real one back), the others stay as set.
using RemoveEntryFunction = decltype(CFileOps::remove);
void SetRemoveEntry(RemoveEntryFunction remove);

// ---- Writing a model file whole ----

// The file layer's description of a failed operation on path (errno value err), naming the path.
std::string FileErrorText(int err, const std::string& path);
// The same for a std::filesystem error.
std::string FileErrorText(const std::error_code& ec, const std::string& path);

// A new content for a file, written beside it and renamed over it at the end, so that the file appears
// whole or not at all: a failure on the way leaves an existing file as it was and no half-written file.
// The staging file has a name of its own process (StagingName, CodeLibrary.h), is created once, exclusively,
// and written, read back and rewritten through the one handle it was opened with, never opened again by
// its path: another process saving the same file at the same time has its own. Until Commit, nothing is
// visible at the destination; destroying an uncommitted one removes what was written.
class CStagedFile {
public:
    // Whether Create removes the leftovers of earlier saves of the destination first (a run of many saves
    // removes those of each folder once, RemoveStagingLeftovers).
    enum class Leftovers { Remove, Leave };
    explicit CStagedFile(std::string destination, Leftovers leftovers = Leftovers::Remove);
    ~CStagedFile();
    CStagedFile(const CStagedFile&) = delete;
    CStagedFile& operator=(const CStagedFile&) = delete;

    const std::string& Destination() const { return m_strDestination; }
    // The file being written, beside the destination; empty before Create.
    const std::string& StagingPath() const { return m_strStaging; }

    // Creates the staging file, after removing the staging files of the destination that saves cut short
    // left behind: those of no running process and those older than kStagingLeftoverSeconds. Throws
    // CFileError (description naming the destination) when it cannot.
    void Create();
    // Whether the last Create failed for a cause of the folder (missing, not writable, read-only, full),
    // which stops every new file there alike.
    bool FolderRefused() const { return m_bFolderRefused; }
    // Appends bytes. Throws CFileError when they cannot be written.
    void Write(const char* data, std::size_t size);
    // Everything written so far.
    std::string ReadAll();
    // Replaces everything written so far by bytes.
    void Rewrite(const std::string& bytes);
    // Gives the staging file a mode (that of a file it replaces, say), through its handle. A file system
    // that keeps no modes (FAT) leaves the file as it is: no failure of the save.
    void SetMode(std::filesystem::perms mode);
    // Flushes the staging file to the disk and renames it over the destination, then flushes the folder.
    // Throws CFileError; the staging file is removed then and the destination stays as it was.
    void Commit();
    // Commit for a file that must be new: renamed into place only when nothing is at the destination
    // (an entry another process made there meanwhile stays as it is). Returns false, the staging file
    // removed, when something is there; throws CFileError as Commit does.
    bool CommitNew();
    // Removes the staging file (nothing happens at the destination).
    void Discard() noexcept;

private:
    friend class CStagedBatch;
    [[noreturn]] void ThrowWriteError(int err);
    // The steps of Commit: the C library's buffer written out; the handle closed (shown again on Windows)
    // and the rename. Each throws CFileError as Commit does.
    void FlushBuffer();
    // replace false: only where nothing is at the destination; returns false, discarded, when something is.
    bool CloseAndRename(bool replace = true);

    std::string m_strDestination;
    std::string m_strStaging;
    std::FILE* m_file = nullptr;
    bool m_bFolderRefused = false;
    Leftovers m_leftovers;
};

// True when the staging file name in folder is a leftover by the rule of Create: of no running process, or
// older than kStagingLeftoverSeconds.
bool IsStagingLeftover(const std::string& folder, const std::string& name);

// Removes the staging files in folder that saves of any file there left behind, by the rule of Create.
void RemoveStagingLeftovers(const std::string& folder);

// The folder part of a path ("." when there is none).
std::string FolderOf(const std::string& path);

// A staging file older than this is a leftover whatever process its name names (the process may have
// ended long ago and its id be another's now): no save keeps one that long.
constexpr int kStagingLeftoverSeconds = 10 * 60;

// The commit of many staged files together, as an import writes them: their data goes to the disk in one
// flush (SyncFileSystemOf; on Windows each file's own flush), then each is renamed into place, and at
// Finish each folder renamed into is flushed once. So a kill or a power loss leaves every file old or
// new. A batch holds its files open until they are committed: Full says when to commit before adding
// more (FilesOpenAtOnce).
class CStagedBatch {
public:
    CStagedBatch();
    ~CStagedBatch();
    CStagedBatch(const CStagedBatch&) = delete;
    CStagedBatch& operator=(const CStagedBatch&) = delete;

    // A file written and not committed; done is told its outcome at the commit: an empty string when the
    // file is in place, else why not (the file is discarded then). done must not throw.
    using Outcome = std::function<void(const std::string& failure)>;
    void Add(std::unique_ptr<CStagedFile> file, Outcome done);
    bool Full() const { return m_files.size() >= m_capacity; }
    // Commits the files held now.
    void Commit();
    // A folder to flush at Finish beside those renamed into (the folder holding a new folder).
    void SyncAtFinish(const std::string& folder);
    // Commits the files held, then flushes every folder once.
    void Finish();

private:
    struct CHeld {
        std::unique_ptr<CStagedFile> file;
        Outcome done;
    };
    std::vector<CHeld> m_files;
    std::vector<std::string> m_folders;
    std::size_t m_capacity;
};

// Which file a copy could not open.
enum class CopyFailure { None, OpenSource, CreateDestination };

// The copy of a whole file into a staged destination: opens the source (a regular file only, see
// OpenRegularFileForReading), creates the staging file and copies in blocks of 4096 bytes. Returns
// CopyFailure::None when all of the source was copied; when one of the two files cannot be opened, which
// one, with description set to the file layer's description.
// A read or write failing after both were open, and a source larger than maxBytes, throw CFileError.
CopyFailure CopyIntoStagedFile(const std::string& source, CStagedFile& destination, std::string& description,
                               std::size_t maxBytes = kMaxModelFileBytes);

// The fill rule on a staged copy of the template: its bytes read back, filled and written again whole.
void FillStagedFile(CStagedFile& file, const CModelValues& values);

// ---- Deleting ----

// Removes one entry: a file, a symbolic link (never what it points to) or an empty folder, through
// CFileOps::remove.
void RemoveEntry(const std::filesystem::path& path, std::error_code& ec);

// An entry that a delete could not remove, with the reason.
struct CDeleteFailure {
    std::string path;
    std::string description;
};

// Deletes every file and sub-folder below folder, deepest first, then the folder itself; returns true when
// the folder itself was removed. Symbolic links are removed as links and never followed, so nothing
// outside folder is touched; a folder that is itself a link is removed as a link. An entry that cannot be
// removed stays (and the folders above it with it) and is added to failures when given.
bool DeleteFolderTree(const std::string& folder, std::vector<CDeleteFailure>* failures = nullptr);

// Deletes the model file of model in the brand folder (the model name plus ".ini"; a link is removed as a
// link, a folder of that name is left alone). Returns an empty string when the brand folder lists the model
// no more afterwards, else a description of what stayed (a file that could not be removed, or a listed
// file whose name is not the model name plus ".ini").
std::string DeleteModelFile(const std::string& brandPath, const std::string& model);

// ---- Writing into a team library ----

// The first part of path below root that is a symbolic link (on Windows any reparse point), as a path
// (root, '/', the parts up to it); empty when none is, and when path does not lie under root (root "."
// takes every relative path). root itself is not looked at: it is where the user keeps the library.
std::string LinkInPath(const std::string& root, const std::string& path);

// What a write at path is checked for in the library whose working folder (the one holding 232Code) is
// folder. In a team library nothing is written through a link below folder (a teammate can push one): the
// refusal names the link, one line. A removal looks at the folders above path only (a link itself is
// removed as a link, and nothing through it). In a plain library a linked model is written through:
// always empty there.
enum class WriteKind { Write, Removal };
std::string TeamLinkRefusal(const std::string& folder, const std::string& path,
                            WriteKind kind = WriteKind::Write);

// The code library as a git repository shared by a team: made from the working folder or cloned, every
// change a commit, synced with one remote (fetch, merge, push), its history read and a version brought
// back. The engine is the git program (GitProcess.h). Plain C++17, no Qt; messages are UTF-8 in the
// interface's language (text::translate).
#pragma once

#include "CsvText.h"
#include "FileNames.h"
#include "GitProcess.h"
#include "LibraryLock.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace team {

// A team command that cannot go on; what() is its one line.
class CTeamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Init refused because a GBK name's UTF-8 form is taken by another entry: nothing was changed.
class CNameTwinError : public CTeamError {
public:
    using CTeamError::CTeamError;
};

// text with the password of every address in it shown as *** ("http://tech:***@host/codes.git"). Every
// address, and every line of git's (which may repeat the address), goes through it before the user sees it.
std::string HidePasswords(const std::string& text);

// The lock file a plain library keeps in its working folder (a team library keeps its own inside .git,
// LibraryLock.h); init leaves it out of the repository.
constexpr const char* kLockFile = kLibraryLockFile;
// The folder of the team's download logs.
constexpr char kLogsFolder[] = "logs";

// The library's one lock (LibraryLock.h): a sync waits for a writer that holds it, and a writer for a sync.
using ::CLibraryLock;

// True when the folder is the top of a git work tree (a team library).
bool IsTeamLibrary(const CGit& git);

// Throws CTeamError when git is not there, and when it knows no author: the line says how to set one.
void CheckAuthor(const CGit& git);

struct CInitOptions {
    std::string remote; // the remote's URL (origin), or none
    bool withLogs = false;
    GbkDecoder gbkToUtf8 = nullptr; // names that are no UTF-8 read as GBK
};

struct CInitResult {
    std::vector<std::pair<std::string, std::string>> renamed; // GBK name → UTF-8 name (paths)
    std::vector<std::string> notRenamed;                      // one line each: why a name stays as it is
};

// Makes git.Folder() (the folder holding 232Code and Config) a repository with a first commit of what is
// there, after turning GBK-byte names under 232Code into UTF-8 ones, and adds the tool's lines to
// .gitattributes and .gitignore (keeping the lines they have). All or nothing: a failure leaves the folder
// as it was. Throws CTeamError (an address that begins with '-' included), CNameTwinError.
CInitResult InitTeam(const CGit& git, const CInitOptions& options);

// Clones url into folder (created; an existing one must be empty). git runs in folder's parent. Throws
// CTeamError (an address that begins with '-' included).
void CloneTeam(const CGit& git, const std::string& url, const std::string& folder);

// Commits the changed files (paths relative to git.Folder(), "./232Code/NEC" too; files or folders, new,
// changed or deleted; each name taken as it is, never as a glob) with message, with git's author; nothing
// changed: no commit, false. However many paths there are, git's command lines stay short (the paths go to
// git in a file). The library's writers call it once per run. Throws CTeamError when git fails.
// An entry the library cannot hold: one the fetched commits brought (never checked out) or one made in
// the work tree that the tool's commit left out.
struct CRefusedEntry {
    std::string path;   // in the repository, '/'-separated, as git gives it
    std::string reason; // one phrase: "符号链接"
    std::string commit; // fetched: the short revision of the newest commit that brought it
    std::string author; // and its author
};

// A symbolic link, a submodule or a name the library refuses (LibraryEntries.h) among the paths is left
// out of the commit and listed in leftOut when given.
bool CommitChanges(const CGit& git, const std::vector<std::string>& paths, const std::string& message,
                   std::vector<CRefusedEntry>* leftOut = nullptr);

struct CSyncOptions {
    std::string machine; // the name of this machine, for a model both sides changed
    std::string date;    // today, YYYY-MM-DD
    int attempts = 5;    // pushes tried when the remote moved meanwhile
};

struct CSyncReport {
    // The remote could not be reached, or refused the credential: problem says so; nothing was lost.
    bool offline = false;
    std::string problem;
    std::size_t added = 0, changed = 0, deleted = 0; // models that came in
    std::size_t sent = 0;                            // commits that went out
    std::size_t pending = 0;                         // offline: local commits waiting to go out
    bool handCommitted = false;                      // files changed outside the tool were committed
    std::vector<std::string> settled;                // one line per conflict settled
    std::vector<std::string> keptCopies;             // paths of the local versions kept beside
    std::vector<CRefusedEntry> refused;              // fetched entries never checked out, each once
    std::vector<CRefusedEntry> leftOut;              // entries of the work tree its commits left out
    // The report's lines: "收到：新增 3 个型号，修改 1 个；发出：2 个修改", then each conflict, each refused
    // entry and each one left out (offline: the problem, then those left out).
    std::vector<std::string> Lines() const;
};

// Takes the lock, finishes a merge left unfinished (a killed sync, a git pull by hand), commits what
// changed outside the tool (and the logs; leaving out what the library cannot hold), fetches, merges what
// came in but for the entries the library cannot hold (settling every conflict so that nothing is lost),
// and pushes, fetching again when another push came first; a sync that reached the remote records its
// time (LastSync). Throws CTeamError for what is no network trouble (no repository, no remote, no author,
// git missing, a git at work in the repository).
CSyncReport Sync(const CGit& git, const CSyncOptions& options);

// The local time of the last sync that reached the remote, "2026-12-31 10:42", kept in the repository's
// own config; empty before the first.
std::string LastSync(const CGit& git);

struct CHistoryEntry {
    std::string revision; // short
    std::string time;     // YYYY-MM-DD HH:MM, local time
    std::string author;
    std::string message;
};

// The commits that changed path (relative to the folder; empty: all), newest first: on both sides of each
// merge, and a merge that changed it itself. Throws CTeamError outside a team library and without git.
std::vector<CHistoryEntry> History(const CGit& git, const std::string& path);

// Brings the file at path back as it was in revision, as a new commit (its folder made again when it is
// gone); returns its message. Throws CTeamError for a revision that git does not know, one that has no
// such file, outside a team library and without git.
std::string Restore(const CGit& git, const std::string& path, const std::string& revision,
                    const std::string& message);

// The model file's path in the repository: 232Code/brand/model.ini.
std::string ModelPath(const std::string& brand, const std::string& model);

// The name of this machine's download log with --with-logs: logs/downloads-<machine>-<id>.csv, the id
// made once and kept in the repository's own config. Empty when the library keeps no team logs.
std::string TeamLogPath(const CGit& git, const std::string& machine);

// This machine's name as the system gives it.
std::string MachineName();

} // namespace team

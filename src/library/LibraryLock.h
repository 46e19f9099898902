// The one lock of a code library that every change to it takes: the dialog's writes, the commands that
// write (import, samples --add, restore), a team library's sync and commits. Two copies of the tool, a
// script beside the dialog or a sync never change the library at the same time, and each decides what it
// writes only once it holds the lock. Plain C++17, no Qt; messages are UTF-8 in the interface's language.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

// The lock file of a plain library, in its working folder beside 232Code.
constexpr char kLibraryLockFile[] = ".qarvex.lock";
// The lock file of a team library, inside its .git folder, where nothing a push brings can reach.
constexpr char kTeamLibraryLockFile[] = ".git/qarvex.lock";

// True when folder (the working folder that holds 232Code) holds a .git folder: a team library. A plain
// look at the file system, no git run.
bool IsTeamLibraryFolder(const std::string& folder);

// The path of the library's lock file: kTeamLibraryLockFile in a team library, kLibraryLockFile else.
std::string LibraryLockPath(const std::string& folder);

// A lock that cannot be taken: its path is a folder, a link or a FIFO. what() is one line saying so and
// what to do.
class CLibraryLockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the lock file says of this process while it holds the lock: the command ("qarvex import", the
// dialog) and the machine; its process id goes with them. Set once by the program.
void SetLibraryLockHolder(const std::string& command, const std::string& machine);

// Told, before a writer starts to wait for the lock, one line naming what holds it ("正在等待 qarvex sync
// （进程 4711，电脑 zhang-pc）释放代码库的锁……"). None set: the writer waits without a word. The
// function may be called from any thread that takes the lock.
using LibraryLockWaiting = std::function<void(const std::string& line)>;
void SetLibraryLockWaiting(LibraryLockWaiting waiting);

// Holds the library's lock for its life. Taken again by the thread that holds it (a commit inside a
// writer), it only counts: the lock goes at the last release. Another thread of the process waits as
// another process does. Wait (the default) waits for the holder, after telling the waiting function;
// Try takes it only when it is free, else Busy() and Holder() say who has it. A lock file that cannot be
// made (a read-only folder) or a file system without locks gives none (Locked() false) and the caller goes
// on without it; a lock path that is a folder, a link or a FIFO throws CLibraryLockError, never skipped.
class CLibraryLock {
public:
    enum class Mode { Wait, Try };
    explicit CLibraryLock(const std::string& folder, Mode mode = Mode::Wait);
    ~CLibraryLock();
    CLibraryLock(const CLibraryLock&) = delete;
    CLibraryLock& operator=(const CLibraryLock&) = delete;

    bool Locked() const { return m_bLocked; }
    bool Busy() const { return m_bBusy; }
    // Try and busy: the holder as a message names it ("qarvex sync（进程 4711，电脑 zhang-pc）").
    const std::string& Holder() const { return m_strHolder; }

private:
    std::string m_strKey;  // the lock file, as this process's table of held locks knows it
    bool m_bTaken = false; // this object counts in that table
    bool m_bLocked = false;
    bool m_bBusy = false;
    std::string m_strHolder;
};

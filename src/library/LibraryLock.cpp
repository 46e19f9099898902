#include "LibraryLock.h"

#include "FileNames.h"
#include "Translate.h"

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using text::Format;
using text::translate;

namespace {

// The locks this process holds, by lock file. A thread takes one again by counting; another thread of
// the process waits for the count to drop to nothing (two opens of one file, each locked, would wait for
// each other for ever, even in one thread).
struct CHeld {
    unsigned long process = 0; // a forked child finds its parent's entries: not its own
    std::thread::id owner;
    std::size_t count = 0;
    std::FILE* file = nullptr;
    std::unique_ptr<CFileLock> lock;
};

struct CLockTable {
    std::mutex mutex;
    std::condition_variable released;
    std::map<std::string, CHeld> held; // entries stay: a waiter holds a reference to its own
    std::string command = "qarvex";
    std::string machine;
    LibraryLockWaiting waiting;
};

CLockTable& Table() {
    static CLockTable table;
    return table;
}

// One field of the holder's line as a message may show it: no control characters, not too long.
std::string Clean(const std::string& field) {
    std::string clean;
    for (const char c : field) {
        if (clean.size() >= 120) {
            break;
        }
        clean += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
    return clean;
}

// The line the holder writes into the lock file: command, process id and machine, tab-separated. The
// caller holds the table's mutex.
std::string HolderLine(const CLockTable& table) {
    return Clean(table.command) + "\t" + std::to_string(CurrentProcessId()) + "\t" + Clean(table.machine) +
           "\n";
}

// The holder a line of the lock file names, as a message shows it.
std::string HolderText(const std::string& line) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == '\t' && fields.size() < 3) {
            fields.emplace_back();
        } else if (c != '\n' && c != '\r') {
            fields.back() += c;
        }
    }
    for (std::string& field : fields) {
        field = Clean(field);
    }
    if (fields.size() != 3 || fields[0].empty()) {
        return translate("LibraryLock", "另一个程序");
    }
    return fields[2].empty() ? Format(translate("LibraryLock", "%1（进程 %2）"), {fields[0], fields[1]})
                             : Format(translate("LibraryLock", "%1（进程 %2，电脑 %3）"),
                                      {fields[0], fields[1], fields[2]});
}

// The last line of the lock file: the holder's.
std::string ReadHolderLine(std::FILE* file) {
    std::fflush(file);
    std::string bytes;
    if (std::fseek(file, 0, SEEK_SET) == 0) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() < 64 * 1024) {
            bytes.append(buffer, got);
        }
    }
    std::clearerr(file);
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) {
        bytes.pop_back();
    }
    const std::size_t start = bytes.find_last_of('\n');
    return start == std::string::npos ? bytes : bytes.substr(start + 1);
}

// The holder's line in place of whatever the file held (where the file cannot be cut, after it). The file
// may have been read last (a waiter reads the holder's line): a stream read from is positioned before it
// is written to, or the write may fail (Windows' C library refuses it once the end-of-file mark is cleared).
void WriteHolderLine(std::FILE* file, const std::string& line) {
    std::fseek(file, 0, SEEK_END);
    std::error_code ec;
    TruncateFile(file, 0, ec);
    if (!line.empty()) {
        std::fwrite(line.data(), 1, line.size(), file);
    }
    std::fflush(file);
}

std::string WaitingLine(const std::string& holder) {
    return Format(translate("LibraryLock", "正在等待 %1 释放代码库的锁……"), {holder});
}

void TellWaiting(const std::string& holder) {
    LibraryLockWaiting waiting;
    {
        CLockTable& table = Table();
        const std::lock_guard<std::mutex> guard(table.mutex);
        waiting = table.waiting;
    }
    if (waiting) {
        waiting(WaitingLine(holder));
    }
}

std::string RefusalText(const std::string& path, EntryType type) {
    const std::string shown = ShownPath(path);
    switch (type) {
    case EntryType::Folder:
        return Format(
            translate("LibraryLock", "代码库的锁 %1 是一个文件夹，不是普通文件：请删除这个文件夹后再试。"),
            {shown});
    case EntryType::Link:
        return Format(
            translate("LibraryLock", "代码库的锁 %1 是一个符号链接，不是普通文件：请删除这个链接后再试。"),
            {shown});
    default:
        return Format(translate("LibraryLock",
                                "代码库的锁 %1 不是普通文件（而是管道、设备或套接字）：请删除它后再试。"),
                      {shown});
    }
}

// The table's name of the lock file: the same file, however the folder was named.
std::string KeyOf(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path native = NativePath(path);
    const std::filesystem::path folder = std::filesystem::weakly_canonical(native.parent_path(), ec);
    return ec ? path : NameText(folder / native.filename());
}

} // namespace

bool IsTeamLibraryFolder(const std::string& folder) {
    return TypeOf(ChildPath(folder, ".git"), false) == EntryType::Folder;
}

std::string LibraryLockPath(const std::string& folder) {
    return ChildPath(folder, IsTeamLibraryFolder(folder) ? kTeamLibraryLockFile : kLibraryLockFile);
}

void SetLibraryLockHolder(const std::string& command, const std::string& machine) {
    CLockTable& table = Table();
    const std::lock_guard<std::mutex> guard(table.mutex);
    table.command = command;
    table.machine = machine;
}

void SetLibraryLockWaiting(LibraryLockWaiting waiting) {
    CLockTable& table = Table();
    const std::lock_guard<std::mutex> guard(table.mutex);
    table.waiting = std::move(waiting);
}

CLibraryLock::CLibraryLock(const std::string& folder, Mode mode) {
    const std::string path = LibraryLockPath(folder);
    m_strKey = KeyOf(path);
    CLockTable& table = Table();
    std::unique_lock<std::mutex> guard(table.mutex);
    CHeld& held = table.held[m_strKey];
    const std::thread::id self = std::this_thread::get_id();
    if (held.count > 0 && held.process != CurrentProcessId()) {
        // Held by the process this one was forked from: its open file is the parent's too, so it is
        // forgotten, never unlocked or closed here.
        (void)held.lock.release();
        held.file = nullptr;
        held.count = 0;
    }
    if (held.count > 0 && held.owner == self) {
        ++held.count;
        m_bTaken = true;
        m_bLocked = held.lock && held.lock->Locked();
        return;
    }
    if (held.count > 0) {
        // Another thread of this process holds it.
        const std::string holder = HolderText(HolderLine(table));
        if (mode == Mode::Try) {
            m_bBusy = true;
            m_strHolder = holder;
            return;
        }
        guard.unlock();
        TellWaiting(holder);
        guard.lock();
        table.released.wait(guard, [&held] { return held.count == 0; });
    }
    // This thread's from here: others of the process wait while it opens and locks the file.
    held.process = CurrentProcessId();
    held.owner = self;
    held.count = 1;
    guard.unlock();
    const auto giveBack = [&] {
        guard.lock();
        held.count = 0;
        held.file = nullptr;
        held.lock.reset();
        guard.unlock();
        table.released.notify_all();
    };
    // Never follows a link and never waits on a FIFO: anything but a regular file is refused.
    // The holder's line is cut away when the lock goes: the file is opened so that it can be cut.
    const CAppendOpen opened = OpenRegularFileForAppending(path, true);
    if (opened.refused != EntryType::None) {
        giveBack();
        throw CLibraryLockError(RefusalText(path, opened.refused));
    }
    std::unique_ptr<CFileLock> lock;
    if (opened.file) {
        lock = std::make_unique<CFileLock>(opened.file, false);
        if (lock->Busy()) {
            const std::string holder = HolderText(ReadHolderLine(opened.file));
            if (mode == Mode::Try) {
                lock.reset();
                std::fclose(opened.file);
                giveBack();
                m_bBusy = true;
                m_strHolder = holder;
                return;
            }
            TellWaiting(holder);
            lock = std::make_unique<CFileLock>(opened.file, true);
        }
    }
    guard.lock();
    if (lock && lock->Locked()) {
        WriteHolderLine(opened.file, HolderLine(table));
    }
    held.file = opened.file;
    held.lock = std::move(lock);
    m_bTaken = true;
    m_bLocked = held.lock && held.lock->Locked();
}

CLibraryLock::~CLibraryLock() {
    if (!m_bTaken) {
        return;
    }
    CLockTable& table = Table();
    {
        const std::lock_guard<std::mutex> guard(table.mutex);
        CHeld& held = table.held[m_strKey];
        if (--held.count > 0) {
            return;
        }
        if (held.lock && held.lock->Locked()) {
            // No one's line stays behind the last holder.
            WriteHolderLine(held.file, std::string());
        }
        held.lock.reset();
        if (held.file) {
            std::fclose(held.file);
        }
        held.file = nullptr;
    }
    table.released.notify_all();
}

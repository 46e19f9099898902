// Another process that holds a library's lock until the test lets it go: forked, it takes the lock as
// another copy of the tool would (its own open of the lock file), says so through a pipe and waits for
// the word to release it. POSIX only.
#pragma once

#include "LibraryLock.h"

#include <string>
#include <sys/wait.h>
#include <unistd.h>

class CLockHolder {
public:
    CLockHolder(const std::string& folder, const std::string& command, const std::string& machine) {
        if (::pipe(m_toChild) != 0 || ::pipe(m_fromChild) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_toChild[1]);
            ::close(m_fromChild[0]);
            char answer = 'n';
            SetLibraryLockHolder(command, machine);
            {
                const CLibraryLock lock(folder);
                answer = lock.Locked() ? 'y' : 'n';
                Say(m_fromChild[1], answer);
                (void)!::read(m_toChild[0], &answer, 1);
            }
            ::_exit(0);
        }
        ::close(m_toChild[0]);
        ::close(m_fromChild[1]);
        char answer = 'n';
        m_bLocked = ::read(m_fromChild[0], &answer, 1) == 1 && answer == 'y';
    }
    ~CLockHolder() { Release(); }
    CLockHolder(const CLockHolder&) = delete;
    CLockHolder& operator=(const CLockHolder&) = delete;

    bool Locked() const { return m_bLocked; }
    pid_t Pid() const { return m_pid; }
    // Lets the lock go and waits for the process to end. Safe to call from a writer's waiting function.
    void Release() {
        if (m_pid <= 0) {
            return;
        }
        Say(m_toChild[1], 'x');
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        ::close(m_toChild[1]);
        ::close(m_fromChild[0]);
        m_pid = 0;
    }

private:
    static void Say(int fd, char c) { (void)!::write(fd, &c, 1); }

    int m_toChild[2] = {-1, -1};
    int m_fromChild[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_bLocked = false;
};

// Whether another process gets the lock of folder now, without waiting for it.
inline bool AnotherProcessGetsTheLock(const std::string& folder) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const CLibraryLock lock(folder, CLibraryLock::Mode::Try);
        ::_exit(lock.Locked() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another process that holds a library's lock until the test lets it go: it takes the lock as another copy
// of the tool would (its own open of the lock file), says so through a pipe and waits for the word to
// release it. On Linux a forked child; on Windows, which cannot fork, the test program itself started
// again (CTestChildProcess), whose main hands it to RunLockHolderWhenAsked before anything else.
#pragma once

#include "LibraryLock.h"

#include <cstddef>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifdef _WIN32

// The first argument that makes the test program a child of another run of it (the second names its role).
constexpr char kTestChildArgument[] = "--qarvex-test-child";

// The test program started again as a child of this process in a role (RunLockHolderWhenAsked, or a test
// program's own), its standard input and output pipes to this process (the working folder is this
// process's). The child reads what it is told with ReadLineFromParent and answers with TellParent.
class CTestChildProcess {
public:
    explicit CTestChildProcess(const std::string& role);
    ~CTestChildProcess() { Wait(); }
    CTestChildProcess(const CTestChildProcess&) = delete;
    CTestChildProcess& operator=(const CTestChildProcess&) = delete;

    bool Started() const { return m_process != nullptr; }
    unsigned long Pid() const { return m_pid; }
    bool Write(const std::string& bytes) const;
    // Reads exactly size bytes the child wrote; false when it ended first.
    bool Read(char* into, std::size_t size) const;
    // Closes the pipes and waits for the child's end: its exit code (-1 when it never started).
    int Wait();

private:
    void* m_toChild = nullptr; // the Windows handles
    void* m_fromChild = nullptr;
    void* m_process = nullptr;
    unsigned long m_pid = 0;
    int m_exitCode = -1;
};

// In a child: one line (without its '\n') of what the parent wrote, and one byte back to the parent.
std::string ReadLineFromParent();
void TellParent(char c);

#endif

// The role of a child started by CLockHolder ("hold") or AnotherProcessGetsTheLock ("try") on Windows, when
// argv asks for one: told the folder, the command and the machine, it takes the lock, says 'y' or 'n', and
// holding it waits for a word of the parent (or the pipe's end) before it lets it go. Returns the exit code
// of the child's main, or -1 when this is no such child (always on Linux, where the holder is forked).
int RunLockHolderWhenAsked(int argc, char** argv);

#ifdef _WIN32

class CLockHolder {
public:
    CLockHolder(const std::string& folder, const std::string& command, const std::string& machine)
        : m_child("hold") {
        char answer = 'n';
        m_bLocked = m_child.Write(folder + "\n" + command + "\n" + machine + "\n") &&
                    m_child.Read(&answer, 1) && answer == 'y';
    }
    CLockHolder(const CLockHolder&) = delete;
    CLockHolder& operator=(const CLockHolder&) = delete;

    bool Locked() const { return m_bLocked; }
    unsigned long Pid() const { return m_child.Pid(); }
    // Lets the lock go and waits for the process to end. Safe to call from a writer's waiting function.
    void Release() {
        m_child.Write("x\n");
        m_child.Wait();
    }

private:
    CTestChildProcess m_child;
    bool m_bLocked = false;
};

// Whether another process gets the lock of folder now, without waiting for it.
inline bool AnotherProcessGetsTheLock(const std::string& folder) {
    CTestChildProcess child("try");
    char answer = 'n';
    return child.Write(folder + "\n\n\n") && child.Read(&answer, 1) && answer == 'y' && child.Wait() == 0;
}

#else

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
    unsigned long Pid() const { return static_cast<unsigned long>(m_pid); }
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

#endif

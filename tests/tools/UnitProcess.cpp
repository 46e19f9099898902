/*
 * Runs the simulator for the tests and turns its standard output into lines and reports. The
 * readers at the top serve both platform halves and need only ReadOutput, which takes bytes from
 * CWineCom on Windows and from a pipe elsewhere. A constructor takes the first line as the device
 * name, so the report readers start after it. Elsewhere than on Windows, a test then opens that
 * device with CTestLine, so protocol bytes and report text travel separately. Terminate ends in
 * WaitForExit, which clears the running state, so the simulator is waited for only once.
 */
#include "UnitProcess.h"

#include <gtest/gtest.h>

namespace {

bool IsLastLine(const std::string& line) {
    // A start of 0 makes rfind test only the beginning of the line, so an indented detail line
    // that mentions "ERROR: " does not end a report.
    return line == "OK" || line.rfind("CANCELLED: ", 0) == 0 || line.rfind("ERROR: ", 0) == 0;
}

} // namespace

bool CUnitProcess::ReadLine(std::string& line) {
    for (;;) {
        // The buffer is searched before reading, since one chunk may hold several lines: "a\nb\nc"
        // gives "a" now and "b" on the next call without a read. A tail without a newline stays
        // buffered and is not returned.
        const std::size_t end = m_strBuffer.find('\n');
        if (end != std::string::npos) {
            line = m_strBuffer.substr(0, end);
            m_strBuffer.erase(0, end + 1);
            return true;
        }
        char chunk[512];
        const int got = ReadOutput(chunk, sizeof chunk);
        if (got <= 0) {
            return false;
        }
        m_strBuffer.append(chunk, std::size_t(got));
    }
}

std::vector<std::string> CUnitProcess::ReadReport() {
    std::vector<std::string> lines;
    std::string line;
    while (ReadLine(line)) {
        lines.push_back(line);
        if (IsLastLine(line)) {
            return lines;
        }
    }
    ADD_FAILURE() << "the report did not end; got:\n" << JoinLines(lines);
    return lines;
}

std::vector<std::string> CUnitProcess::ReadCommandReport() {
    std::vector<std::string> lines;
    std::string line;
    while (ReadLine(line)) {
        lines.push_back(line);
        if (line.rfind("  answer: ", 0) == 0) {
            return lines;
        }
    }
    ADD_FAILURE() << "the command's report did not end; got:\n" << JoinLines(lines);
    return lines;
}

bool CUnitProcess::WaitForLineStarting(const std::string& prefix) {
    std::string line;
    while (ReadLine(line)) {
        if (line.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

#ifdef _WIN32
#include "wine/WineCom.h"

CUnitProcess::CUnitProcess(const std::vector<std::string>& args) {
    std::vector<std::string> peerArgs = {CWineCom::DosDevices(), "unit", CWineCom::UnitProgram()};
    peerArgs.insert(peerArgs.end(), args.begin(), args.end());
    try {
        m_peer = std::make_unique<CWineCom>(peerArgs);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot start qarvex-unit: " << e.what();
        return;
    }
    // Set only once m_peer exists, so after a failed start Terminate and WaitForExit return -1
    // without using the null pointer.
    m_bRunning = true;
    if (!ReadLine(m_strDevice)) {
        ADD_FAILURE() << "qarvex-unit printed no device line";
    }
}

CUnitProcess::~CUnitProcess() {
    if (m_bRunning) {
        Terminate();
    }
}

int CUnitProcess::ReadOutput(char* chunk, int size) {
    return m_peer ? CWineCom::Receive(m_peer->Bytes(), chunk, size, kSafetyTimeoutMs) : -1;
}

int CUnitProcess::Terminate(int signal) {
    if (!m_bRunning) {
        return -1;
    }
    const char word[2] = {'k', static_cast<char>(signal)};
    CWineCom::SendAll(m_peer->Words(), word, sizeof word);
    return WaitForExit();
}

int CUnitProcess::WaitForExit() {
    if (!m_bRunning) {
        return -1;
    }
    m_bRunning = false;
    std::string line;
    while (m_peer->ReadWord(line, kSafetyTimeoutMs)) {
        if (line.rfind("exit ", 0) == 0) {
            return std::stoi(line.substr(5));
        }
    }
    return -1;
}
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

constexpr std::uint8_t kNak = 0x15;

bool WaitReadable(int fd, int timeoutMs) {
    pollfd entry = {fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    // Also true when the other end has closed, because poll reports a hang-up unasked; the read
    // that follows then returns 0.
    return ready > 0;
}

pid_t StartUnit(const std::vector<std::string>& args, int& out) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
#ifdef __linux__
        // A test that dies must not leave a simulator behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        std::string program = QARVEX_UNIT_PATH;
        argv.push_back(program.data());
        // execv takes writable pointers, so the arguments are copied; the copies must not change
        // once their pointers are in argv.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and unflushed output
        // inherited from the test process; the parent sees status 127, not a failed start.
        _exit(127);
    }
    // While the parent holds a write end, reading the pipe never comes to an end, even after the
    // simulator has gone.
    close(fds[1]);
    out = fds[0];
    return pid;
}

int ExitStatus(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

CTestLine::CTestLine(const std::string& device) {
    // O_NOCTTY keeps the device from becoming the controlling terminal, and O_CLOEXEC keeps a
    // simulator started later from holding this line open.
    m_nFd = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

CTestLine::~CTestLine() {
    if (m_nFd >= 0) {
        close(m_nFd);
    }
}

void CTestLine::Write(const CBytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part: if 100 of 132 bytes go, the next round sends 32 from offset
        // 100.
        const ssize_t put = write(m_nFd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        ASSERT_GT(put, 0) << "write to the pseudo-terminal failed";
        done += std::size_t(put);
    }
}

int CTestLine::ReadByte() {
    if (!WaitReadable(m_nFd, kSafetyTimeoutMs)) {
        return -1;
    }
    std::uint8_t byte = 0;
    // The byte widens to 0 to 255, so 0xFF stays distinct from -1.
    return read(m_nFd, &byte, 1) == 1 ? byte : -1;
}

int CTestLine::ReadByteSkippingNaks() {
    int byte = 0;
    do {
        byte = ReadByte();
    } while (byte == kNak);
    return byte;
}

bool CTestLine::HasPendingByte() {
    return WaitReadable(m_nFd, 0);
}

CUnitProcess::CUnitProcess(const std::vector<std::string>& args) {
    m_nPid = StartUnit(args, m_nOut);
    if (m_nPid < 0) {
        ADD_FAILURE() << "cannot start " << QARVEX_UNIT_PATH;
        return;
    }
    if (!ReadLine(m_strDevice)) {
        ADD_FAILURE() << "qarvex-unit printed no device line";
    }
}

CUnitProcess::~CUnitProcess() {
    if (m_nPid > 0) {
        // Must come before the pipe is closed, or the simulator's last output would meet a pipe
        // without a reader.
        Terminate();
    }
    if (m_nOut >= 0) {
        close(m_nOut);
    }
}

int CUnitProcess::ReadOutput(char* chunk, int size) {
    if (m_nOut < 0 || !WaitReadable(m_nOut, kSafetyTimeoutMs)) {
        return -1;
    }
    return static_cast<int>(read(m_nOut, chunk, std::size_t(size)));
}

int CUnitProcess::Terminate(int signal) {
    if (m_nPid <= 0) {
        return -1;
    }
    kill(m_nPid, signal);
    return WaitForExit();
}

int CUnitProcess::WaitForExit() {
    if (m_nPid <= 0) {
        return -1;
    }
    const int status = ExitStatus(m_nPid);
    // Once reaped, the process number may be reused; clearing it keeps a later Terminate or the
    // destructor from signalling a stranger.
    m_nPid = -1;
    return status;
}

int RunUnitToExit(const std::vector<std::string>& args, std::string& output) {
    int out = -1;
    const pid_t pid = StartUnit(args, out);
    if (pid < 0) {
        return -1;
    }
    char chunk[512];
    for (;;) {
        // The output is drained before the wait for the exit, since a full pipe would block the
        // child. After the SIGKILL below, ExitStatus returns -1.
        if (!WaitReadable(out, kSafetyTimeoutMs)) {
            ADD_FAILURE() << "qarvex-unit did not end";
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t got = read(out, chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        output.append(chunk, std::size_t(got));
    }
    close(out);
    return ExitStatus(pid);
}
#endif

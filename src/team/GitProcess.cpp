#include "GitProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <thread>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace team {

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool EndsWith(const std::string& text, const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// The arguments git is given: a transfer's progress asked for right after its command, so that a transfer
// that moves is seen to move.
// (ls-remote has no progress to give.)
std::vector<std::string> CommandArgs(const std::vector<std::string>& args) {
    std::vector<std::string> command = args;
    std::size_t at = 0;
    while (at + 1 < command.size() && command[at] == "-c") {
        at += 2;
    }
    if (IsTransfer(args) && command[at] != "ls-remote") {
        command.insert(command.begin() + static_cast<std::ptrdiff_t>(at + 1), "--progress");
    }
    return command;
}

// True when the run is refused: a transfer after a cancel. Otherwise the watch is told it starts.
bool Refused(const CGitWatch* watch, const std::vector<std::string>& args, CGitResult& result) {
    if (watch && watch->Cancelled() && IsTransfer(args)) {
        result.started = true;
        result.cancelled = true;
        return true;
    }
    if (watch && watch->onStart) {
        watch->onStart(args);
    }
    return false;
}

} // namespace

bool IsTransfer(const std::vector<std::string>& args) {
    std::size_t at = 0;
    while (at + 1 < args.size() && args[at] == "-c") {
        at += 2;
    }
    if (at >= args.size()) {
        return false;
    }
    const std::string& command = args[at];
    return command == "fetch" || command == "push" || command == "clone" || command == "pull" ||
           command == "ls-remote";
}

void CGitErrorStream::Add(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            Segment(m_pending, c);
            m_pending.clear();
        } else {
            m_pending += c;
        }
    }
}

void CGitErrorStream::End() {
    if (!m_pending.empty()) {
        Segment(m_pending, '\0');
        m_pending.clear();
    }
}

void CGitErrorStream::Segment(const std::string& line, char end) {
    if (!m_progress) {
        m_messages += line;
        if (end != '\0') {
            m_messages += end;
        }
        return;
    }
    std::string text = line;
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    if (text.empty()) {
        return;
    }
    const std::string said = StartsWith(text, "remote: ") ? text.substr(8) : text;
    const bool progress = end == '\r' || EndsWith(said, ", done.") || StartsWith(said, "Total ") ||
                          StartsWith(said, "Delta compression using ");
    if (!progress) {
        m_messages += text + "\n";
    } else if (m_watch && m_watch->onProgress) {
        m_watch->onProgress(text);
    }
}

std::vector<std::string> GitEnvironment(const std::vector<std::string>& inherited) {
    std::vector<std::string> env;
    bool userSsh = false;
    std::string ctype;
    for (const std::string& entry : inherited) {
        if (StartsWith(entry, "GIT_SSH_COMMAND=") || StartsWith(entry, "GIT_SSH=")) {
            userSsh = true;
        }
        // Messages in English; the characters as the user has them.
        if (StartsWith(entry, "LC_ALL=")) {
            ctype = entry.substr(7);
            continue;
        }
        if (StartsWith(entry, "GIT_TERMINAL_PROMPT=") || StartsWith(entry, "GCM_INTERACTIVE=") ||
            StartsWith(entry, "LC_MESSAGES=") || StartsWith(entry, "LANGUAGE=") ||
            StartsWith(entry, "GIT_ASKPASS=") || StartsWith(entry, "SSH_ASKPASS=") ||
            // git works on the folder it is given, whatever repository the caller's shell pointed at.
            StartsWith(entry, "GIT_DIR=") || StartsWith(entry, "GIT_WORK_TREE=") ||
            StartsWith(entry, "GIT_INDEX_FILE=") || StartsWith(entry, "GIT_OBJECT_DIRECTORY=") ||
            // The tool's paths are read as it writes them (":(literal)…"), never as globs, never
            // regardless of case, whatever the caller's shell asked for.
            StartsWith(entry, "GIT_LITERAL_PATHSPECS=") || StartsWith(entry, "GIT_GLOB_PATHSPECS=") ||
            StartsWith(entry, "GIT_NOGLOB_PATHSPECS=") || StartsWith(entry, "GIT_ICASE_PATHSPECS=") ||
            (!ctype.empty() && StartsWith(entry, "LC_CTYPE="))) {
            continue;
        }
        env.push_back(entry);
    }
    if (!ctype.empty()) {
        env.push_back("LC_CTYPE=" + ctype);
    }
    env.push_back("LC_MESSAGES=C");
    env.push_back("LANGUAGE=C");
    env.push_back("GIT_TERMINAL_PROMPT=0");
    env.push_back("GCM_INTERACTIVE=never");
    if (!userSsh) {
        env.push_back("GIT_SSH_COMMAND=ssh -o BatchMode=yes -o ConnectTimeout=30");
    }
    // A line that stalls ends the transfer instead of holding it until the time bound.
    env.push_back("GIT_HTTP_LOW_SPEED_LIMIT=1000");
    env.push_back("GIT_HTTP_LOW_SPEED_TIME=60");
    return env;
}

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) {
        return std::wstring();
    }
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) {
        return std::string();
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}

// One argument as the C runtime's parser of a command line reads it back whole.
std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

void ReadAll(HANDLE pipe, const std::function<void(const char*, std::size_t)>& into) {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        into(buffer, got);
    }
}

} // namespace

std::string FindGit() {
    // Only the folders PATH names, in their order: SearchPath would look in the program's own folder and
    // in the current one first, and the current folder may be a library that a sync filled.
    std::wstring path(GetEnvironmentVariableW(L"PATH", nullptr, 0), L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
    std::wstring folder;
    bool quoted = false;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        // A folder may be quoted (one with a ';' in its name must be).
        if (i < path.size() && path[i] == L'"') {
            quoted = !quoted;
            continue;
        }
        if (i < path.size() && (path[i] != L';' || quoted)) {
            folder += path[i];
            continue;
        }
        if (!folder.empty()) {
            const std::wstring candidate =
                folder + (folder.back() == L'\\' || folder.back() == L'/' ? L"" : L"\\") + L"git.exe";
            const DWORD attributes = GetFileAttributesW(candidate.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                return Narrow(candidate);
            }
        }
        folder.clear();
        quoted = false;
    }
    return std::string();
}

CGit::CGit(std::string folder, std::string program)
    : m_strFolder(std::move(folder)), m_strProgram(program.empty() ? FindGit() : std::move(program)) {
    if (!m_strProgram.empty() && GetFileAttributesW(Wide(m_strProgram).c_str()) == INVALID_FILE_ATTRIBUTES) {
        m_strProgram.clear(); // a program that is not there is no git
    }
}

CGitResult CGit::Run(const std::vector<std::string>& args) const {
    CGitResult result;
    if (m_strProgram.empty()) {
        return result;
    }
    const bool transfer = IsTransfer(args);
    const CGitWatch* watch = m_watch.get();
    if (Refused(watch, args, result)) {
        return result;
    }
    std::wstring commandLine = Quoted(Wide(m_strProgram)) + L" -C " +
                               Quoted(Wide(m_strFolder.empty() ? std::string(".") : m_strFolder));
    for (const std::string& arg : CommandArgs(args)) {
        commandLine += L" " + Quoted(Wide(arg));
    }
    // Windows takes a command line of at most 32766 characters (a longer one fails to start, or reaches
    // git cut short): git's run fails, saying why; git is not missing.
    constexpr std::size_t kMostCommandLine = 32766;
    if (commandLine.size() > kMostCommandLine) {
        result.started = true;
        result.err = "fatal: the command line is " + std::to_string(commandLine.size()) +
                     " characters long, more than Windows takes (" + std::to_string(kMostCommandLine) + ")\n";
        return result;
    }
    std::vector<std::string> inherited;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) {
            if (entry[0] != L'=') { // the drives' current folders ("=C:=C:\...") are left out
                inherited.push_back(Narrow(entry));
            }
        }
        FreeEnvironmentStringsW(block);
    }
    std::wstring environment;
    for (const std::string& entry : GitEnvironment(inherited)) {
        environment += Wide(entry) + L'\0';
    }
    environment += L'\0';

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    // No standard input: git reads nothing from the user.
    HANDLE nullIn = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                OPEN_EXISTING, 0, nullptr);
    if (nullIn == INVALID_HANDLE_VALUE || !CreatePipe(&outRead, &outWrite, &inheritable, 0) ||
        !CreatePipe(&errRead, &errWrite, &inheritable, 0)) {
        for (HANDLE handle : {nullIn, outRead, outWrite, errRead, errWrite}) {
            if (handle && handle != INVALID_HANDLE_VALUE) {
                CloseHandle(handle);
            }
        }
        return result;
    }
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullIn;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    // A job, so that a timeout ends what git started too (ssh, a credential helper).
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job) {
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED,
                                        environment.data(), nullptr, &startup, &process);
    CloseHandle(nullIn);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        if (job) {
            CloseHandle(job);
        }
        return result;
    }
    if (job) {
        AssignProcessToJobObject(job, process.hProcess);
    }
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    result.started = true;
    using Clock = std::chrono::steady_clock;
    const auto begun = Clock::now();
    // The time of the last byte git wrote, as the readers see it.
    std::atomic<Clock::rep> lastByte{begun.time_since_epoch().count()};
    CGitErrorStream errors(result.err, transfer, watch);
    std::thread errReader([&] {
        ReadAll(errRead, [&](const char* data, std::size_t size) {
            lastByte = Clock::now().time_since_epoch().count();
            errors.Add(data, size);
        });
        errors.End();
    });
    std::thread outReader([&] {
        ReadAll(outRead, [&](const char* data, std::size_t size) {
            lastByte = Clock::now().time_since_epoch().count();
            result.out.append(data, size);
        });
    });
    Clock::time_point cancelSeen{};
    // The loop looks at the cancel and the bounds this often.
    constexpr DWORD kTick = 50;
    while (WaitForSingleObject(process.hProcess, kTick) == WAIT_TIMEOUT) {
        const auto now = Clock::now();
        bool cancelled = false;
        if (watch && watch->Cancelled()) {
            if (cancelSeen == Clock::time_point{}) {
                cancelSeen = now;
            }
            cancelled = transfer || now - cancelSeen >= kGitCancelGrace;
        }
        const bool timedOut = transfer
                                  ? now - Clock::time_point(Clock::duration(lastByte.load())) >= m_silence
                                  : now - begun >= m_timeout;
        if (cancelled || timedOut) {
            (cancelled ? result.cancelled : result.timedOut) = true;
            if (job) {
                TerminateJobObject(job, 1);
            }
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, INFINITE);
            break;
        }
    }
    if (job) {
        CloseHandle(job); // ends whatever git left running
    }
    outReader.join();
    errReader.join();
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    if (!result.timedOut && !result.cancelled) {
        result.status = static_cast<int>(status);
    }
    CloseHandle(process.hProcess);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}

#else

std::string FindGit() {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find(':', start);
        if (end == std::string::npos) {
            end = rest.size();
        }
        std::string folder = rest.substr(start, end - start);
        if (folder.empty()) {
            folder = ".";
        }
        const std::string candidate = folder + "/git";
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

CGit::CGit(std::string folder, std::string program)
    : m_strFolder(std::move(folder)), m_strProgram(program.empty() ? FindGit() : std::move(program)) {
    if (!m_strProgram.empty() && ::access(m_strProgram.c_str(), X_OK) != 0) {
        m_strProgram.clear(); // a program that cannot be run is no git
    }
}

CGitResult CGit::Run(const std::vector<std::string>& args) const {
    CGitResult result;
    if (m_strProgram.empty()) {
        return result;
    }
    const bool transfer = IsTransfer(args);
    const CGitWatch* watch = m_watch.get();
    if (Refused(watch, args, result)) {
        return result;
    }
    std::vector<std::string> argv = {"git", "-C", m_strFolder.empty() ? std::string(".") : m_strFolder};
    const std::vector<std::string> command = CommandArgs(args);
    argv.insert(argv.end(), command.begin(), command.end());
    std::vector<std::string> inherited;
    for (char** entry = environ; entry && *entry; ++entry) {
        inherited.emplace_back(*entry);
    }
    const std::vector<std::string> env = GitEnvironment(inherited);
    // Everything the child needs is made before the fork: after it only async-signal-safe calls.
    std::vector<char*> argp;
    for (const std::string& arg : argv) {
        argp.push_back(const_cast<char*>(arg.c_str()));
    }
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    // No standard input: git reads nothing from the user.
    const int nullIn = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (nullIn < 0 || ::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        for (int fd : {nullIn, outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(nullIn, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        // Its own process group, so that a timeout or a cancel ends what it started too (ssh, a helper).
        ::setpgid(0, 0);
        ::execve(m_strProgram.c_str(), argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(nullIn);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (pid < 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return result;
    }
    // The group made from this side too: a kill that comes before the child's own setpgid still finds it.
    ::setpgid(pid, pid);
    result.started = true;
    using Clock = std::chrono::steady_clock;
    const auto begun = Clock::now();
    auto lastByte = begun;
    Clock::time_point cancelSeen{};
    // The loop looks at the cancel and the bounds this often.
    constexpr std::chrono::milliseconds kTick{50};
    CGitErrorStream errors(result.err, transfer, watch);
    int open = 2;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    char buffer[65536];
    bool exited = false;
    int status = 0;
    const auto end = [&](bool cancelled) {
        (cancelled ? result.cancelled : result.timedOut) = true;
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    };
    while (open > 0) {
        const auto now = Clock::now();
        if (watch && watch->Cancelled()) {
            if (cancelSeen == Clock::time_point{}) {
                cancelSeen = now;
            }
            if (transfer || now - cancelSeen >= kGitCancelGrace) {
                end(true);
                break;
            }
        }
        if (transfer ? now - lastByte >= m_silence : now - begun >= m_timeout) {
            end(false);
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            transfer ? lastByte + m_silence - now : begun + m_timeout - now);
        const int ready = ::poll(
            fds, 2,
            static_cast<int>(std::max<long long>(0, std::min<long long>(left.count(), kTick.count()))));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready < 0) {
            continue;
        }
        if (ready == 0) {
            // git gone while something it started holds its pipes: what it wrote is all there is.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    lastByte = Clock::now();
                    if (i == 0) {
                        result.out.append(buffer, static_cast<std::size_t>(got));
                    } else {
                        errors.Add(buffer, static_cast<std::size_t>(got));
                    }
                } else if (got == 0 || errno != EINTR) {
                    ::close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    errors.End();
    for (int fd : {fds[0].fd, fds[1].fd}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (!exited) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!result.timedOut && !result.cancelled) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (result.status == 127 && result.out.empty() && result.err.empty()) {
            result.started = false; // the program could not be started
        }
    }
    return result;
}

#endif

} // namespace team

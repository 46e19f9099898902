// The git command-line program, run as a child process: an argument vector (never a shell), an
// environment in which git never waits for a password or a host key, no standard input, a time bound, and
// what it prints captured. Plain C++17, no Qt.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace team {

// How one run of git ended.
struct CGitResult {
    bool started = false;  // false: there is no git to run (none on PATH)
    bool timedOut = false; // killed at the time bound
    int status = -1;       // the exit status when it ended by itself
    std::string out;       // its standard output, as bytes
    std::string err;       // its standard error, as bytes
    bool Ok() const { return started && !timedOut && status == 0; }
};

// The program to run: the first "git" (git.exe on Windows) found on PATH, or empty.
std::string FindGit();

// Runs git in a folder. The seam of the team commands: the tests run the real git on temporary
// repositories.
class CGit {
public:
    // program: the git to run (FindGit() when empty); folder: where it runs (-C folder).
    explicit CGit(std::string folder, std::string program = std::string());

    bool Found() const { return !m_strProgram.empty(); }
    const std::string& Folder() const { return m_strFolder; }

    // Runs "git -C folder args...", with no standard input. Never throws for what git does.
    CGitResult Run(const std::vector<std::string>& args) const;

    // The time bound of each run (a fetch or push over a slow line included).
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

private:
    std::string m_strFolder;
    std::string m_strProgram;
    std::chrono::milliseconds m_timeout{std::chrono::minutes(5)};
};

// The environment git runs in: the caller's, with the settings that keep git from asking anything
// (GIT_TERMINAL_PROMPT=0, GCM_INTERACTIVE=never, ssh in batch mode unless the user chose an ssh command),
// a stalled transfer ended, no repository chosen by the caller's GIT_DIR, and the messages in English, so
// that the tool can tell an unreachable remote from a missing credential.
std::vector<std::string> GitEnvironment(const std::vector<std::string>& inherited);

} // namespace team

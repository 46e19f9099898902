// The git command-line program, run as a child process: an argument vector (never a shell), an
// environment in which git never waits for a password or a host key, no standard input, a time bound, and
// what it prints captured; its whole process tree ended on a timeout or when the user cancels. Plain
// C++17, no Qt.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace team {

// How one run of git ended.
struct CGitResult {
    bool started = false;   // false: there is no git to run (none on PATH)
    bool timedOut = false;  // killed at the time bound
    bool cancelled = false; // ended, or never started, because the user cancelled
    int status = -1;        // the exit status when it ended by itself
    std::string out;        // its standard output, as bytes
    std::string err;        // its standard error, as bytes
    bool Ok() const { return started && !timedOut && !cancelled && status == 0; }
};

// A window's hold on the runs of one CGit, shared with the thread that runs them: what each run is, git's
// progress as it comes, and a cancel. Cancel ends a transfer (fetch, push, clone, pull, ls-remote) at once
// and refuses every later one; a local command (a merge, a commit) is left to finish, and ended too when
// it still runs kGitCancelGrace after the cancel.
class CGitWatch {
public:
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }

    // Called on the thread that runs git: each run as it starts (its arguments, after "-C folder"), and
    // each line of progress a transfer writes ("Receiving objects:  45% (450/1000)").
    std::function<void(const std::vector<std::string>& args)> onStart;
    std::function<void(const std::string& line)> onProgress;

private:
    std::atomic<bool> m_cancelled{false};
};

constexpr std::chrono::milliseconds kGitCancelGrace{800};

// True for the commands that talk to a remote: fetch, push, clone, pull, ls-remote ("-c key=value" before
// the command skipped).
bool IsTransfer(const std::vector<std::string>& args);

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

    // Runs "git -C folder args...", with no standard input. Never throws for what git does. A fetch,
    // push, clone or pull runs with --progress: what moves keeps it going, its progress goes to the watch
    // and stays out of result.err.
    CGitResult Run(const std::vector<std::string>& args) const;

    // The time bound of each local command.
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // How long a transfer may write nothing before it is given up (a remote that does not answer); a
    // transfer that still moves has no bound.
    void SetSilence(std::chrono::milliseconds silence) { m_silence = silence; }
    // The window that watches and may cancel the runs (none: nobody).
    void SetWatch(std::shared_ptr<CGitWatch> watch) { m_watch = std::move(watch); }

private:
    std::string m_strFolder;
    std::string m_strProgram;
    std::chrono::milliseconds m_timeout{std::chrono::minutes(5)};
    std::chrono::milliseconds m_silence{std::chrono::seconds(20)};
    std::shared_ptr<CGitWatch> m_watch;
};

// Splits what a transfer writes on standard error as it comes: progress (a line ended by a carriage
// return, a counter's ", done." line, the "Total" and "Delta compression" lines) to the watch, the rest
// to messages.
class CGitErrorStream {
public:
    CGitErrorStream(std::string& messages, bool progress, const CGitWatch* watch)
        : m_messages(messages), m_progress(progress), m_watch(watch) {}
    void Add(const char* data, std::size_t size);
    void End();

private:
    void Segment(const std::string& line, char end);

    std::string& m_messages;
    bool m_progress;
    const CGitWatch* m_watch;
    std::string m_pending;
};

// The environment git runs in: the caller's, with the settings that keep git from asking anything
// (GIT_TERMINAL_PROMPT=0, GCM_INTERACTIVE=never, ssh in batch mode unless the user chose an ssh command),
// a stalled transfer ended, no repository chosen by the caller's GIT_DIR, no reading of pathspecs chosen by
// the caller's GIT_*_PATHSPECS, and the messages in English, so that the tool can tell an unreachable
// remote from a missing credential.
std::vector<std::string> GitEnvironment(const std::vector<std::string>& inherited);

} // namespace team

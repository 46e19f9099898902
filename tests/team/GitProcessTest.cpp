// The git child process on its own, on Linux and on Windows: a stand-in git (FakeGit.cpp, copied into the
// test's folder with its orders beside it) shows what the runner hands git (the arguments whole, the
// environment, no standard input), what it takes back (both outputs as bytes, however large, and the
// status), how it finds git on PATH, its bounds and the cancel; and how a commit of thousands of paths
// hands them to git.
#include "GitProcess.h"
#include "FakeGit.h"
#include "StandInProcesses.h"
#include "TeamLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace team;
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
const char kGitName[] = "git.exe";
const char kPathSeparator = ';';

std::wstring Wide(const std::string& utf8) {
    return fs::u8path(utf8).native();
}

void SetVariable(const std::string& name, const std::string& value) {
    SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());
}
void UnsetVariable(const std::string& name) {
    SetEnvironmentVariableW(Wide(name).c_str(), nullptr);
}
std::string Variable(const std::string& name) {
    std::wstring value(32768, L'\0');
    value.resize(GetEnvironmentVariableW(Wide(name).c_str(), value.data(), static_cast<DWORD>(value.size())));
    return fs::path(value).u8string();
}
int ProcessId() {
    return static_cast<int>(GetCurrentProcessId());
}
#else
const char kGitName[] = "git";
const char kPathSeparator = ':';

void SetVariable(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}
void UnsetVariable(const std::string& name) {
    ::unsetenv(name.c_str());
}
std::string Variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}
int ProcessId() {
    return static_cast<int>(::getpid());
}
#endif

// A path in the runner's encoding (UTF-8 on Windows, the bytes on Linux).
std::string Text(const fs::path& path) {
    return path.u8string();
}

// What the stand-in's "args" or "env" wrote: the items it ended each with a NUL.
std::vector<std::string> Items(const std::string& out) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\0', start)) != std::string::npos; start = end + 1) {
        items.push_back(out.substr(start, end - start));
    }
    return items;
}

class GitProcess : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::temp_directory_path() / ("qarvex-gitprocess-" + std::to_string(ProcessId()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::error_code ec;
        fs::remove_all(m_root, ec);
        fs::create_directories(m_root);
    }
    void TearDown() override {
        // A helper a stand-in left running holds its program open on Windows.
        for (const pid_t pid : PidsIn(m_root / "pids")) {
            EndProcess(pid);
        }
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // A stand-in git in folder, its orders ("orders", or "orders-COMMAND" for one command) beside it;
    // the program's path.
    fs::path Place(const fs::path& folder, const std::string& orders, const std::string& command = "") const {
        fs::create_directories(folder);
        const fs::path program = folder / kGitName;
        if (!fs::exists(program)) {
            fs::copy_file(fs::u8path(QARVEX_FAKE_GIT), program);
        }
        std::ofstream(folder / (command.empty() ? "orders" : "orders-" + command), std::ios::binary)
            << orders;
        return program;
    }
    // The stand-in in the test's folder, run there.
    CGit StandIn(const std::string& orders) const { return CGit(Text(m_root), Text(Place(m_root, orders))); }
    std::string Read(const std::string& name) const {
        std::ifstream in(m_root / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The process ids a stand-in wrote, waited for until it wrote them.
    std::vector<pid_t> Pids(std::size_t count) const {
        std::vector<pid_t> pids = PidsIn(m_root / "pids");
        for (int i = 0; i < 400 && pids.size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            pids = PidsIn(m_root / "pids");
        }
        return pids;
    }

    fs::path m_root;
};

// A git that never returns and a helper it started (ssh): the stand-in's orders.
const char kNeverReturns[] = "helper pids\nsleep 300000\n";

TEST_F(GitProcess, ABoundEndsGitAndEveryProcessItStarted) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"a local command past its time bound", {"status"}},
        {"a transfer that writes nothing", {"fetch", "-q", "origin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_root / "pids");
        CGit git = StandIn(kNeverReturns);
        git.SetTimeout(std::chrono::milliseconds(300));
        git.SetSilence(std::chrono::milliseconds(300));
        const CGitResult result = git.Run(c.args);
        EXPECT_TRUE(result.started);
        EXPECT_TRUE(result.timedOut);
        EXPECT_FALSE(result.Ok());
        const std::vector<pid_t> pids = Pids(2);
        ASSERT_EQ(pids.size(), 2u);
        EXPECT_TRUE(Gone(pids[0])) << "the stand-in git still runs";
        EXPECT_TRUE(Gone(pids[1])) << "the child it started still runs";
    }
}

// git gone while a helper it started still holds its outputs: what it wrote is all there is, and the run
// ends without waiting for the helper (well inside the bound).
TEST_F(GitProcess, AGitThatEndsWhileItsHelperHoldsItsOutputsReturns) {
    CGit git = StandIn("out before\\n\nhelper pids\nerr said\\n\nexit 1\n");
    git.SetTimeout(std::chrono::seconds(60));
    const CGitResult result = git.Run({"status"});
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "before\n");
    EXPECT_EQ(result.err, "said\n");
}

TEST_F(GitProcess, ATransferThatStillMovesOutlivesEveryBound) {
    // Progress every 100 ms for 1.2 s, past the local bound (300 ms), never silent for the transfer's
    // bound (600 ms); a warning among it.
    std::string orders;
    for (int i = 0; i < 12; ++i) {
        orders += "err Receiving objects:  " + std::to_string(i * 100 / 12) + "% (" + std::to_string(i) +
                  "/12)\\r\nsleep 100\n";
    }
    orders += "err Receiving objects: 100% (12/12), done.\\nwarning: redirecting to https://b/\\n\n"
              "out fetched\\n\n";
    CGit git = StandIn(orders);
    git.SetTimeout(std::chrono::milliseconds(300));
    git.SetSilence(std::chrono::milliseconds(600));
    auto watch = std::make_shared<CGitWatch>();
    std::vector<std::string> progress;
    watch->onProgress = [&progress](const std::string& line) { progress.push_back(line); };
    git.SetWatch(watch);
    const CGitResult result = git.Run({"fetch", "-q", "origin"});
    EXPECT_TRUE(result.Ok()) << result.err;
    EXPECT_EQ(result.out, "fetched\n");
    EXPECT_EQ(result.err, "warning: redirecting to https://b/\n");
    ASSERT_EQ(progress.size(), 13u);
    EXPECT_EQ(progress.front(), "Receiving objects:  0% (0/12)");
    EXPECT_EQ(progress.back(), "Receiving objects: 100% (12/12), done.");
}

TEST_F(GitProcess, ATransferAsksForProgressAndAnyOtherCommandRunsAsGiven) {
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"fetch", "-q", "origin"}, {"fetch", "--progress", "-q", "origin"}},
        {{"-c", "a=b", "push", "-q"}, {"-c", "a=b", "push", "--progress", "-q"}},
        {{"clone", "-q", "--", "url", "x"}, {"clone", "--progress", "-q", "--", "url", "x"}},
        {{"ls-remote", "origin"}, {"ls-remote", "origin"}},
        {{"status", "--porcelain"}, {"status", "--porcelain"}},
        {{"log", "--", "fetch"}, {"log", "--", "fetch"}},
    };
    const CGit git = StandIn("args\n");
    for (const auto& [args, said] : cases) {
        std::vector<std::string> wanted = {"-C", Text(m_root)};
        wanted.insert(wanted.end(), said.begin(), said.end());
        EXPECT_EQ(Items(git.Run(args).out), wanted);
    }
}

// Each argument reaches git whole, and so do the folder and the program's own path, with Chinese
// characters and blanks in them: on Windows one command line that git's C runtime splits again.
TEST_F(GitProcess, EveryArgumentReachesGitWhole) {
    const std::vector<std::string> args = {
        "commit",
        "-m",
        "增加 NEC P525（张工的电脑）",
        "a b",
        "\tlead tab",
        "say \"hi\"",
        "\"",
        "back\\slash",
        "trail\\",
        "blank trail\\",
        "two\\\\\"quoted",
        "",
        "%PATH%",
        "a&b|c<d>e^f",
        "$HOME",
        "*.ini",
        "line\nbreak",
        "-",
        "--",
    };
    const fs::path folder = m_root / fs::u8path("张工的 代码库");
    fs::create_directories(folder);
    const fs::path program = Place(m_root / fs::u8path("stand in 第一"), "args\n");
    const CGitResult result = CGit(Text(folder), Text(program)).Run(args);
    EXPECT_TRUE(result.Ok()) << result.err;
    std::vector<std::string> wanted = {"-C", Text(folder)};
    wanted.insert(wanted.end(), args.begin(), args.end());
    EXPECT_EQ(Items(result.out), wanted);
}

// A commit of many models' paths: on Linux the arguments reach git whole; Windows takes a command line of
// at most 32766 characters, and a longer one is a failure of git's run, never a git that is missing.
TEST_F(GitProcess, ACommandLineTooLongForTheSystemIsNoMissingGit) {
    std::vector<std::string> args = {"add", "-A", "--"};
    for (int i = 0; i < 1500; ++i) {
        args.push_back("232Code/品牌 " + std::to_string(i) + "/型号 " + std::to_string(i) + ".ini");
    }
    const CGitResult result = StandIn("args\n").Run(args);
    EXPECT_TRUE(result.started);
#ifdef _WIN32
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.err.find("command line"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty()) << "git ran with the command line cut short";
#else
    EXPECT_TRUE(result.Ok()) << result.err;
    std::vector<std::string> wanted = {"-C", Text(m_root)};
    wanted.insert(wanted.end(), args.begin(), args.end());
    EXPECT_TRUE(Items(result.out) == wanted) << Items(result.out).size() << " arguments";
#endif
}

// Both outputs come back as bytes (no line ends turned, no code page applied), however much git writes
// to both at once, with git's status; git gets no standard input to wait on.
TEST_F(GitProcess, WhatGitWritesComesBackAsBytesWithItsStatus) {
    struct Case {
        const char* name;
        const char* orders;
        std::string out, err;
        int status;
    };
    constexpr std::size_t kFlood = 1 << 20;
    std::string flood[2];
    for (std::size_t i = 0; i < kFlood; ++i) {
        flood[0] += fake_git::FloodByte(true, i);
        flood[1] += fake_git::FloodByte(false, i);
    }
    const Case cases[] = {
        {"GBK bytes and CR LF", "out \\xB6\\xAB\\xD6\\xA5.ini\\r\\n\nerr \\xD0\\xCD\\r\\nb\\r\nexit 0\n",
         "\xB6\xAB\xD6\xA5.ini\r\n", "\xD0\xCD\r\nb\r", 0},
        {"UTF-8", "out 232Code/东芝/型号.ini\\n\n", "232Code/东芝/型号.ini\n", "", 0},
        {"a failure", "err fatal: not a git repository\\n\nexit 128\n", "", "fatal: not a git repository\n",
         128},
        {"status 1", "exit 1\n", "", "", 1},
        {"status 255", "exit 255\n", "", "", 255},
        {"no standard input", "stdin\nout end\n", "end", "", 0},
        {"a megabyte on each output by turns", "flood 1048576\n", flood[0], flood[1], 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGit git = StandIn(c.orders);
        git.SetTimeout(std::chrono::seconds(60));
        const CGitResult result = git.Run({"status"});
        EXPECT_TRUE(result.started);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.out == c.out) << result.out.size() << " bytes: " << result.out.substr(0, 80);
        EXPECT_TRUE(result.err == c.err) << result.err.size() << " bytes: " << result.err.substr(0, 80);
    }
}

// git runs in the caller's environment with what keeps it from asking anything added, the caller's
// repository, language and way of reading pathspecs left out, and a value in Chinese as the caller has it.
TEST_F(GitProcess, GitRunsInTheCallersEnvironmentWithoutPrompts) {
    SetVariable("GIT_TERMINAL_PROMPT", "1");
    SetVariable("GIT_DIR", Text(m_root / "elsewhere"));
    SetVariable("GIT_LITERAL_PATHSPECS", "1");
    SetVariable("GIT_ICASE_PATHSPECS", "1");
    SetVariable("GIT_ASKPASS", "askpass");
    SetVariable("LC_ALL", "zh_CN.UTF-8");
    SetVariable("QARVEX_TECHNICIAN", "张工 (上海)");
    UnsetVariable("GIT_SSH_COMMAND");
    UnsetVariable("GIT_SSH");
    const std::vector<std::string> env = Items(StandIn("env\n").Run({"status"}).out);
    for (const char* wanted :
         {"QARVEX_TECHNICIAN=张工 (上海)", "GIT_TERMINAL_PROMPT=0", "GCM_INTERACTIVE=never",
          "GIT_SSH_COMMAND=ssh -o BatchMode=yes -o ConnectTimeout=30", "LC_CTYPE=zh_CN.UTF-8",
          "LC_MESSAGES=C"}) {
        EXPECT_NE(std::find(env.begin(), env.end(), wanted), env.end()) << wanted;
    }
    EXPECT_EQ(
        std::count_if(env.begin(), env.end(),
                      [](const std::string& entry) { return entry.rfind("GIT_TERMINAL_PROMPT=", 0) == 0; }),
        1);
    for (const char* gone :
         {"GIT_DIR=", "GIT_ASKPASS=", "LC_ALL=", "GIT_LITERAL_PATHSPECS=", "GIT_ICASE_PATHSPECS="}) {
        EXPECT_TRUE(std::none_of(env.begin(), env.end(), [gone](const std::string& entry) {
            return entry.rfind(gone, 0) == 0;
        })) << gone;
    }
}

// git is the first git on PATH that is a file: never a folder of that name, never one that PATH does not
// name (the current folder may be a library a sync filled). A program that is not there, or is no
// program, is no git.
TEST_F(GitProcess, GitIsTheFirstProgramOfThatNameOnPath) {
    const fs::path empty = m_root / "empty";
    const fs::path folderOfThatName = m_root / "folder";
    const fs::path first = m_root / fs::u8path("第一 个 bin");
    const fs::path second = m_root / "second";
    const fs::path current = m_root / "current";
    fs::create_directories(empty);
    fs::create_directories(folderOfThatName / kGitName);
    Place(first, "out first\\n\n");
    Place(second, "out second\\n\n");
    Place(current, "out current\\n\n");
    const std::string path = Variable("PATH");
    const fs::path before = fs::current_path();
    fs::current_path(current);
    // Only what PATH names: none there, none found.
    SetVariable("PATH", Text(empty));
    EXPECT_EQ(FindGit(), "");
    EXPECT_FALSE(CGit(Text(m_root)).Found());
#ifdef _WIN32
    // A folder with a blank in it may be quoted on Windows.
    const std::string firstEntry = "\"" + Text(first) + "\"";
#else
    const std::string firstEntry = Text(first);
#endif
    SetVariable("PATH", Text(empty) + kPathSeparator + Text(folderOfThatName) + kPathSeparator + firstEntry +
                            kPathSeparator + Text(second) + kPathSeparator + path);
    const std::string found = FindGit();
    SetVariable("PATH", path);
    fs::current_path(before);
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(fs::equivalent(fs::u8path(found), first / kGitName)) << found;
    EXPECT_EQ(CGit(Text(m_root), found).Run({"version"}).out, "first\n");

    std::ofstream(m_root / kGitName, std::ios::binary) << "no program\n";
    fs::permissions(m_root / kGitName, fs::perms::owner_all);
    for (const fs::path& program : {m_root / "missing" / kGitName, m_root / kGitName}) {
        SCOPED_TRACE(Text(program));
        const CGitResult result = CGit(Text(m_root), Text(program)).Run({"status"});
        EXPECT_FALSE(result.started);
        EXPECT_FALSE(result.Ok());
    }
    EXPECT_FALSE(CGit(Text(m_root), Text(m_root / "missing" / kGitName)).Found());
}

TEST_F(GitProcess, AnErrorStreamKeepsGitsMessagesAndHandsOnItsProgress) {
    struct Case {
        const char* written;
        const char* messages;
        std::vector<std::string> progress;
    };
    const Case cases[] = {
        {"remote: Enumerating objects: 5, done.\nremote: Counting objects:  50% (1/2)\rremote: Counting "
         "objects: 100% (2/2), done.   \nremote: Total 3 (delta 0), reused 0 (delta 0)\n",
         "",
         {"remote: Enumerating objects: 5, done.", "remote: Counting objects:  50% (1/2)",
          "remote: Counting objects: 100% (2/2), done.", "remote: Total 3 (delta 0), reused 0 (delta 0)"}},
        {"Delta compression using up to 15 threads\nWriting objects: 100% (3/3), done.\nremote: error: hook "
         "declined\nTo file:///r.git\n ! [remote "
         "rejected] main -> main (hook declined)\nerror: failed to push some refs",
         "remote: error: hook declined\nTo file:///r.git\n ! [remote rejected] main -> main (hook declined)\n"
         "error: failed to push some refs\n",
         {"Delta compression using up to 15 threads", "Writing objects: 100% (3/3), done."}},
        {"fatal: could not read Username for 'https://example.com': terminal prompts disabled\n",
         "fatal: could not read Username for 'https://example.com': terminal prompts disabled\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        CGitWatch watch;
        std::vector<std::string> progress;
        watch.onProgress = [&progress](const std::string& line) { progress.push_back(line); };
        std::string messages;
        CGitErrorStream stream(messages, true, &watch);
        // Written in pieces that cut lines, as a pipe gives them.
        const std::string written = c.written;
        for (std::size_t at = 0; at < written.size(); at += 7) {
            stream.Add(written.data() + at, std::min<std::size_t>(7, written.size() - at));
        }
        stream.End();
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(progress, c.progress);
    }
    // What a local command writes is kept byte for byte.
    std::string messages;
    CGitErrorStream local(messages, false, nullptr);
    local.Add("a\r\nb", 4);
    local.End();
    EXPECT_EQ(messages, "a\r\nb");
}

TEST_F(GitProcess, ACancelEndsATransferAndRefusesTheNextButLetsALocalCommandFinish) {
    // fetch never returns; any other command counts its run and ends after 300 ms.
    CGit git = StandIn("append runs run\\n\nsleep 300\nout done\\n\n");
    Place(m_root, std::string("append runs run\\n\n") + kNeverReturns, "fetch");
    auto watch = std::make_shared<CGitWatch>();
    std::vector<std::string> started;
    watch->onStart = [&started](const std::vector<std::string>& args) { started.push_back(args.front()); };
    git.SetWatch(watch);
    std::thread canceller([&] {
        Pids(2); // the fetch runs
        watch->Cancel();
    });
    const CGitResult fetch = git.Run({"fetch", "-q", "origin"});
    canceller.join();
    EXPECT_TRUE(fetch.started);
    EXPECT_TRUE(fetch.cancelled);
    EXPECT_FALSE(fetch.timedOut);
    EXPECT_FALSE(fetch.Ok());
    const std::vector<pid_t> pids = Pids(2);
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_TRUE(Gone(pids[0]));
    EXPECT_TRUE(Gone(pids[1]));

    const CGitResult push = git.Run({"push", "-q", "origin", "HEAD"});
    EXPECT_TRUE(push.cancelled);
    const CGitResult merge = git.Run({"merge", "-q", "origin/main"});
    EXPECT_TRUE(merge.Ok());
    EXPECT_EQ(merge.out, "done\n");
    EXPECT_EQ(Read("runs"), "run\nrun\n") << "the push after the cancel ran";
    EXPECT_EQ(started, (std::vector<std::string>{"fetch", "merge"}));
}

// An import of thousands of models into a team library: every command line git is given stays short
// (Windows takes 32766 characters), whatever the count. The paths reach git through a file in the
// repository's .git folder, NUL-separated, each whole and taken literally (a blank, a leading '-', a '['),
// the links among them left out of the commit; the file is gone afterwards.
TEST_F(GitProcess, ACommitOfThousandsOfPathsHandsThemToGitInAFile) {
    std::vector<std::string> paths;
    std::vector<std::string> links;
    std::string staged; // git diff --cached --raw -z as the stand-in says it, in its orders' escapes
    for (int i = 0; i < 3000; ++i) {
        // 38 characters each.
        const std::string path = "232Code/投影品牌 " + std::to_string(10 + i / 100) + "/-型号 [" +
                                 std::to_string(1000 + i) + "] 会议室 演示机.ini";
        paths.push_back(path);
        const bool link = i % 3 == 0; // a link the library cannot hold
        if (link) {
            links.push_back(path);
        }
        staged += std::string(":000000 ") + (link ? "120000 " : "100644 ") + std::string(40, '0') + " " +
                  std::string(40, 'a') + " A\\x00" + path + "\\x00";
    }
    fs::create_directories(m_root / ".git");
    const fs::path program = Place(m_root, "record runs\n");
    Place(m_root, "record runs\nout " + staged + "\n", "diff");
    for (const std::string command : {"add", "reset", "commit"}) {
        Place(m_root, "record runs\npathspecs " + command + "-pathspecs\n", command);
    }
    std::vector<CRefusedEntry> leftOut;
    EXPECT_TRUE(
        CommitChanges(CGit(Text(m_root), Text(program)), paths, "导入 a.csv：新增 3000 个型号", &leftOut));
    EXPECT_EQ(leftOut.size(), links.size());

    std::vector<std::string> commands;
    const std::string runs = Read("runs");
    for (std::size_t start = 0, end; (end = runs.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::vector<std::string> args = Items(runs.substr(start, end - start));
        std::size_t length = 0;
        for (const std::string& arg : args) {
            length += arg.size() + 3; // quoted, a blank between (bytes: never fewer than UTF-16 units)
        }
        std::size_t at = 2; // after -C folder
        while (at + 1 < args.size() && args[at] == "-c") {
            at += 2;
        }
        ASSERT_LT(at, args.size());
        commands.push_back(args[at]);
        SCOPED_TRACE(args[at]);
        EXPECT_LT(length, 1000u);
        if (args[at] != "var" && args[at] != "diff") {
            EXPECT_NE(std::find(args.begin(), args.end(), "--pathspec-file-nul"), args.end());
        }
    }
    EXPECT_EQ(commands, (std::vector<std::string>{"var", "add", "diff", "reset", "commit"}));
    const auto file = [](const std::vector<std::string>& pathspecs) {
        std::string bytes;
        for (const std::string& pathspec : pathspecs) {
            bytes += pathspec + '\0';
        }
        return bytes;
    };
    std::vector<std::string> literal;
    std::vector<std::string> literalLinks;
    std::vector<std::string> committed; // the models, then the links left out
    for (const std::string& path : paths) {
        literal.push_back(":(literal)" + path);
        if (std::find(links.begin(), links.end(), path) == links.end()) {
            committed.push_back(literal.back());
        }
    }
    for (const std::string& link : links) {
        literalLinks.push_back(":(literal)" + link);
        committed.push_back(":(exclude,literal)" + link);
    }
    EXPECT_TRUE(Read("add-pathspecs") == file(literal)) << Read("add-pathspecs").size() << " bytes";
    EXPECT_TRUE(Read("reset-pathspecs") == file(literalLinks)) << Read("reset-pathspecs").size() << " bytes";
    EXPECT_TRUE(Read("commit-pathspecs") == file(committed)) << Read("commit-pathspecs").size() << " bytes";
    EXPECT_TRUE(fs::is_empty(m_root / ".git")) << "a file of pathspecs stayed behind";
}

} // namespace

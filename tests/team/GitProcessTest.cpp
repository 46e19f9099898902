// The git child process on its own: stand-in programs (shell scripts) in git's place show its bounds, the
// cancel and what a transfer's standard error is split into.
#include "GitProcess.h"
#include "StandInProcesses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace team;
namespace fs = std::filesystem;

namespace {

class GitProcess : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::temp_directory_path() / ("qarvex-gitprocess-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Path(const std::string& name) const { return (m_root / name).string(); }
    // A stand-in for git: the script's body after #!/bin/sh.
    CGit StandIn(const std::string& body) const {
        const fs::path script = m_root / "git";
        std::ofstream(script, std::ios::binary) << "#!/bin/sh\n" << body;
        fs::permissions(script, fs::perms::owner_all);
        return CGit(m_root.string(), script.string());
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(m_root / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The process ids a stand-in wrote, waited for until it wrote them.
    std::vector<pid_t> Pids(const std::string& name, std::size_t count) const {
        std::vector<pid_t> pids = PidsIn(m_root / name);
        for (int i = 0; i < 400 && pids.size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            pids = PidsIn(m_root / name);
        }
        return pids;
    }

    fs::path m_root;
};

// The script starts a child that sleeps, writes both ids, then sleeps itself: a git that never returns
// and a helper it started (ssh).
const char kNeverReturns[] = "sleep 300 &\necho $$ $! > \"$(dirname \"$0\")/pids\"\nexec sleep 300\n";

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
        const std::vector<pid_t> pids = Pids("pids", 2);
        ASSERT_EQ(pids.size(), 2u);
        EXPECT_TRUE(Gone(pids[0])) << "the stand-in git still runs";
        EXPECT_TRUE(Gone(pids[1])) << "the child it started still runs";
    }
}

TEST_F(GitProcess, ATransferThatStillMovesOutlivesEveryBound) {
    // Progress every 100 ms for 1.2 s, past the local bound (300 ms), never silent for the transfer's
    // bound (600 ms); a warning among it.
    CGit git = StandIn(
        "i=0\nwhile [ $i -lt 12 ]; do printf 'Receiving objects:  %d%% (%d/12)\\r' $((i*100/12)) $i >&2;"
        " sleep 0.1; i=$((i+1)); done\n"
        "printf 'Receiving objects: 100%% (12/12), done.\\nwarning: redirecting to https://b/\\n' >&2\n"
        "echo fetched\n");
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
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"fetch", "-q", "origin"}, "-C %s fetch --progress -q origin"},
        {{"-c", "a=b", "push", "-q"}, "-C %s -c a=b push --progress -q"},
        {{"clone", "-q", "--", "url", "x"}, "-C %s clone --progress -q -- url x"},
        {{"ls-remote", "origin"}, "-C %s ls-remote origin"},
        {{"status", "--porcelain"}, "-C %s status --porcelain"},
        {{"log", "--", "fetch"}, "-C %s log -- fetch"},
    };
    const CGit git = StandIn("echo \"$@\"\n");
    for (const auto& [args, said] : cases) {
        std::string wanted = said;
        wanted.replace(wanted.find("%s"), 2, m_root.string());
        EXPECT_EQ(git.Run(args).out, wanted + "\n");
    }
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
    CGit git = StandIn("echo run >> \"$(dirname \"$0\")/runs\"\n"
                       "case \" $* \" in *\" fetch \"*) " +
                       std::string(kNeverReturns) + ";; esac\nsleep 0.3\necho done\n");
    auto watch = std::make_shared<CGitWatch>();
    std::vector<std::string> started;
    watch->onStart = [&started](const std::vector<std::string>& args) { started.push_back(args.front()); };
    git.SetWatch(watch);
    std::thread canceller([&] {
        Pids("pids", 2); // the fetch runs
        watch->Cancel();
    });
    const CGitResult fetch = git.Run({"fetch", "-q", "origin"});
    canceller.join();
    EXPECT_TRUE(fetch.started);
    EXPECT_TRUE(fetch.cancelled);
    EXPECT_FALSE(fetch.timedOut);
    EXPECT_FALSE(fetch.Ok());
    const std::vector<pid_t> pids = Pids("pids", 2);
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

} // namespace

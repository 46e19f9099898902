// A sync that is killed half way, a git pull by hand that stopped on a conflict, a lock a killed git left:
// the next syncs lose no edit of either laptop.
#include "TeamFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

using namespace team_test;

namespace {

const std::string kZhangsChange = std::string(kModel) + "; zhang's HDMI\r\n";
const std::string kZhangsNewModel = std::string(kModel) + "; zhang's new model\r\n";
const std::string kLisChange = std::string(kModel) + "; li's HDMI\r\n";
const std::string kLisModelByHand = std::string(kModel) + "; li's new model, by hand\r\n";

class InterruptedSync : public Team {
protected:
    // Both laptops changed NEC P554W; zhang added a model and synced; li added one by hand (not committed).
    void MakeEdits() {
        MakeTeam();
        Write("zhang/232Code/NEC/P554W.ini", kZhangsChange);
        Write("zhang/232Code/NEC/P525.ini", kZhangsNewModel);
        ASSERT_TRUE(CommitChanges(CGit(Path("zhang")), {"232Code/NEC"}, "修改 NEC P554W，增加 NEC P525"));
        ASSERT_FALSE(Sync("zhang").offline);
        Write("li/232Code/NEC/P554W.ini", kLisChange);
        ASSERT_TRUE(CommitChanges(CGit(Path("li")), {"232Code/NEC/P554W.ini"}, "修改 NEC P554W"));
        Write("li/232Code/Epson/EB-X05.ini", kLisModelByHand);
    }

    // Every edit of both laptops is the whole of some model file of laptop, and no file holds a conflict
    // marker.
    void ExpectEveryEdit(const std::string& laptop) const {
        std::vector<std::string> models;
        for (const auto& [path, bytes] : Tree(laptop + "/232Code")) {
            EXPECT_EQ(bytes.find("<<<<<<<"), std::string::npos) << laptop << " " << path;
            models.push_back(bytes);
        }
        for (const std::string& edit : {kZhangsChange, kZhangsNewModel, kLisChange, kLisModelByHand}) {
            EXPECT_NE(std::find(models.begin(), models.end(), edit), models.end()) << laptop << ": " << edit;
        }
    }

    // li's sync in a process of its own with git as its git; the wait status of that process.
    int SyncInChild(const std::string& git) const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                team::Sync(CGit(Path("li"), git), CSyncOptions{"li", "2026-12-31", 5});
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

    // The three repositories as they are now, kept to be put back.
    void Keep() const {
        fs::create_directories(m_root / "kept");
        for (const char* name : {"remote.git", "zhang", "li"}) {
            fs::copy(m_root / name, m_root / "kept" / name, fs::copy_options::recursive);
        }
    }
    void PutBack() const {
        for (const char* name : {"remote.git", "zhang", "li"}) {
            fs::remove_all(m_root / name);
            fs::copy(m_root / "kept" / name, m_root / name, fs::copy_options::recursive);
        }
    }
};

// A stand-in git runs the real one, logs the step, and kills the sync (its caller) after step n. For each
// step of the sync in turn: killed there, then li, zhang and li again sync as usual.
TEST_F(InterruptedSync, ASyncKilledAfterAnyGitStepLosesNoEdit) {
    MakeEdits();
    Keep();
    const std::string git =
        StandInGit("killing-git", "echo \"$3\" >> '" + Path("steps") +
                                      "'\n"
                                      "\"$GIT\" \"$@\"\n"
                                      "status=$?\n"
                                      "if [ \"$(wc -l < '" +
                                      Path("steps") + "')\" -eq \"$(cat '" + Path("kill-after") +
                                      "')\" ]; then kill -9 $PPID; fi\n"
                                      "exit $status\n");
    // A sync that runs to its end counts the steps.
    Write("kill-after", "0");
    ASSERT_EQ(SyncInChild(git), 0);
    const std::string steps = Read("steps");
    const std::size_t count = static_cast<std::size_t>(std::count(steps.begin(), steps.end(), '\n'));
    ASSERT_GE(count, 4u) << steps;
    ASSERT_NE(steps.find("merge"), std::string::npos) << steps;

    bool leftMidMerge = false;
    for (std::size_t step = 1; step <= count; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step) + " of:\n" + steps);
        PutBack();
        fs::remove(m_root / "steps");
        Write("kill-after", std::to_string(step));
        const int status = SyncInChild(git);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        leftMidMerge = leftMidMerge || Exists("li/.git/MERGE_HEAD");
        for (const char* laptop : {"li", "zhang", "li"}) {
            const CSyncReport report = Sync(laptop, laptop);
            EXPECT_FALSE(report.offline) << laptop << ": " << report.problem;
        }
        ExpectEveryEdit("li");
        ExpectEveryEdit("zhang");
        EXPECT_FALSE(Exists("li/.git/MERGE_HEAD"));
    }
    // The merge's conflict was among the moments the sync was killed at.
    EXPECT_TRUE(leftMidMerge);
}

TEST_F(InterruptedSync, AGitPullByHandThatStoppedOnAConflictIsSettledByTheNextSync) {
    MakeEdits();
    EXPECT_FALSE(CGit(Path("li")).Run({"pull", "-q", "--no-rebase", "--no-edit"}).Ok());
    ASSERT_TRUE(Exists("li/.git/MERGE_HEAD"));

    const CSyncReport report = Sync("li", "li");
    EXPECT_FALSE(report.offline) << report.problem;
    ASSERT_EQ(report.settled.size(), 2u);
    EXPECT_EQ(report.settled[0], "上次没有做完的合并（中断的同步或手动的 git pull）已经做完。");
    EXPECT_EQ(report.settled[1], "NEC P554W 两边都改了：对方的版本留在原名下，本机的版本另存为 NEC "
                                 "P554W（li 2026-12-31）");
    EXPECT_EQ(report.added, 1u);   // zhang's P525; li's kept copy is no model that came in
    EXPECT_EQ(report.changed, 1u); // P554W
    Sync("zhang");
    ExpectEveryEdit("li");
    ExpectEveryEdit("zhang");
}

// git's index lock: a fresh one is a git at work (the sync says so and changes nothing); one a killed git
// left long ago is removed and the sync goes on.
TEST_F(InterruptedSync, AnIndexLockLeftByAKilledGitIsRemovedAndAFreshOneIsWaitedFor) {
    MakeEdits();
    Write("li/.git/index.lock", "");
    try {
        Sync("li");
        ADD_FAILURE() << "synced beside a git at work";
    } catch (const CTeamError& error) {
        EXPECT_NE(std::string(error.what()).find(".git/index.lock"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(Exists("li/.git/index.lock"));
    EXPECT_EQ(RemoteFile("232Code/NEC/P554W.ini"), kZhangsChange);

    fs::last_write_time(m_root / "li/.git/index.lock",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    const CSyncReport report = Sync("li", "li");
    EXPECT_FALSE(report.offline) << report.problem;
    EXPECT_FALSE(Exists("li/.git/index.lock"));
    Sync("zhang");
    ExpectEveryEdit("zhang");
}

} // namespace

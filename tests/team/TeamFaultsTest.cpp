// History and restore tell the truth, and the faults a hand can put back into the team library are
// caught: the second kept copy, restore's lock, hooks skipped on every commit, how a both-sides change
// is counted, a deleted model's history, restore into a vanished brand folder, the last sync's time.
#include "TeamFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace team_test;

namespace {

const char kP554W[] = "232Code/NEC/P554W.ini";

class TeamFaults : public Team {
protected:
    // zhang and li change NEC P554W (zhang syncs first); li's sync, the one that meets the conflict.
    CSyncReport Conflict(const std::string& zhangs, const std::string& lis) {
        Write(std::string("zhang/") + kP554W, zhangs);
        CommitChanges(CGit(Path("zhang")), {kP554W}, "修改 NEC P554W（zhang）");
        EXPECT_FALSE(Sync("zhang").offline);
        Write(std::string("li/") + kP554W, lis);
        CommitChanges(CGit(Path("li")), {kP554W}, "修改 NEC P554W（li）");
        return Sync("li", "li");
    }
    std::vector<std::string> Messages(const std::string& laptop, const std::string& path) const {
        std::vector<std::string> messages;
        for (const CHistoryEntry& entry : History(CGit(Path(laptop)), path)) {
            messages.push_back(entry.message);
        }
        return messages;
    }
    // li removes the brand NEC (its only model P554W) with its folder.
    void DeleteBrand() const {
        fs::remove_all(m_root / "li/232Code/NEC");
        ASSERT_TRUE(CommitChanges(CGit(Path("li")), {"232Code/NEC"}, "删除品牌 NEC"));
    }
};

TEST_F(TeamFaults, ABothSidesChangeIsCountedAsChangedNotAdded) {
    MakeTeam();
    const CSyncReport report = Conflict(std::string(kModel) + "; z\r\n", std::string(kModel) + "; l\r\n");
    EXPECT_EQ(report.added, 0u);
    EXPECT_EQ(report.changed, 1u);
    EXPECT_EQ(report.Lines().front(), "收到：修改 1 个型号；发出：1 个修改");
}

TEST_F(TeamFaults, ASecondConflictOnOneModelTheSameDayKeepsTheFirstCopy) {
    MakeTeam();
    const std::string first = std::string(kModel) + "; li's first\r\n";
    const std::string second = std::string(kModel) + "; li's second\r\n";
    Conflict(std::string(kModel) + "; zhang's first\r\n", first);
    Sync("zhang");
    const CSyncReport report = Conflict(std::string(kModel) + "; zhang's second\r\n", second);
    ASSERT_EQ(report.keptCopies.size(), 1u);
    EXPECT_EQ(report.keptCopies[0], "232Code/NEC/P554W（li 2026-12-31 2）.ini");
    EXPECT_EQ(Read("li/232Code/NEC/P554W（li 2026-12-31）.ini"), first);
    EXPECT_EQ(Read("li/232Code/NEC/P554W（li 2026-12-31 2）.ini"), second);
    EXPECT_EQ(RemoteFile("232Code/NEC/P554W（li 2026-12-31）.ini"), first);
}

// This laptop's own edit stays in the model's history after a conflict's merge took the other version;
// a merge that changed nothing of a model is no line of its history.
TEST_F(TeamFaults, HistoryListsEveryCommitThatChangedTheModelOnEitherSide) {
    MakeTeam();
    Write("zhang/232Code/Epson/EB-X05.ini", kModel);
    CommitChanges(CGit(Path("zhang")), {"232Code/Epson"}, "增加 Epson EB-X05");
    Conflict(std::string(kModel) + "; z\r\n", std::string(kModel) + "; l\r\n");
    const std::vector<std::string> model = Messages("li", kP554W);
    for (const char* message :
         {"修改 NEC P554W（li）", "修改 NEC P554W（zhang）", "团队代码库：第一次提交"}) {
        EXPECT_NE(std::find(model.begin(), model.end(), message), model.end()) << message;
    }
    EXPECT_EQ(Messages("li", "232Code/Epson/EB-X05.ini"), std::vector<std::string>{"增加 Epson EB-X05"});
    EXPECT_EQ(Messages("li", "232Code/NEC/P554W（li 2026-12-31）.ini").size(), 1u);
}

TEST_F(TeamFaults, ADeletedModelHasItsHistory) {
    MakeTeam();
    DeleteBrand();
    EXPECT_EQ(Messages("li", kP554W), (std::vector<std::string>{"删除品牌 NEC", "团队代码库：第一次提交"}));
}

TEST_F(TeamFaults, RestoreIntoAVanishedBrandFolderMakesItAgain) {
    MakeTeam();
    const std::string first = History(CGit(Path("li")), kP554W).back().revision;
    DeleteBrand();
    ASSERT_FALSE(Exists("li/232Code/NEC"));
    Restore(CGit(Path("li")), kP554W, first, "恢复 NEC P554W");
    EXPECT_EQ(Read(std::string("li/") + kP554W), kModel);
    EXPECT_EQ(Messages("li", kP554W).front(), "恢复 NEC P554W");
}

TEST_F(TeamFaults, RestoreSaysWhetherTheRevisionOrTheModelIsUnknown) {
    MakeTeam();
    const std::string first = History(CGit(Path("li")), kP554W).back().revision;
    struct Case {
        const char* path;
        std::string revision;
        std::string said;
    };
    for (const Case& c : {Case{kP554W, "deadbeef", "没有版本 deadbeef"},
                          Case{kP554W, "--all", "没有版本 --all"}, Case{kP554W, "", "没有版本 "},
                          Case{"232Code/NEC/NONE.ini", first, "版本 " + first + " 中没有 NEC NONE"}}) {
        SCOPED_TRACE(c.revision);
        try {
            Restore(CGit(Path("li")), c.path, c.revision, "恢复");
            ADD_FAILURE() << "restored";
        } catch (const CTeamError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.said, 0), 0u) << error.what();
        }
    }
    EXPECT_EQ(Messages("li", kP554W).size(), 1u);
}

// True when a thread of this process waits for a file lock (a "->" line of /proc/locks).
bool WaitsForALock() {
    std::ifstream locks("/proc/locks");
    const std::string pid = " " + std::to_string(::getpid()) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") != std::string::npos &&
            (line.find(pid) != std::string::npos || line.find("OFDLCK") != std::string::npos)) {
            return true;
        }
    }
    return false;
}

// A writer holds the lock while a restore starts: the restore waits, then brings its version back over
// what the writer wrote.
TEST_F(TeamFaults, RestoreWaitsForTheLibrarysLock) {
    if (!fs::exists("/proc/locks")) {
        GTEST_SKIP() << "no /proc/locks to see a waiting lock";
    }
    MakeTeam();
    const CGit li(Path("li"));
    const std::string first = History(li, kP554W).back().revision;
    Write(std::string("li/") + kP554W, std::string(kModel) + "; li's\r\n");
    CommitChanges(li, {kP554W}, "修改 NEC P554W");
    std::atomic<bool> done{false};
    std::string failed;
    std::thread restore;
    {
        const CLibraryLock lock(Path("li"));
        ASSERT_TRUE(lock.Locked());
        restore = std::thread([&] {
            try {
                Restore(li, kP554W, first, "恢复 NEC P554W");
            } catch (const std::exception& error) {
                failed = error.what();
            }
            done = true;
        });
        // Until the restore waits for the lock, or (taking none) has done its work; a safety net only.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && !WaitsForALock() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Write(std::string("li/") + kP554W, std::string(kModel) + "; the writer's\r\n");
        CommitChanges(li, {kP554W}, "修改 NEC P554W（写入中）");
    }
    restore.join();
    EXPECT_EQ(failed, "");
    EXPECT_EQ(Read(std::string("li/") + kP554W), kModel);
    EXPECT_EQ(Messages("li", kP554W).front(), "恢复 NEC P554W");
}

// Hooks that refuse everything: every commit, merge and push of the tool goes on without them.
TEST_F(TeamFaults, FailingHooksStopNoCommitOfTheTool) {
    MakeTeam();
    for (const char* hook : {"pre-commit", "commit-msg", "pre-merge-commit", "pre-push"}) {
        Write(std::string("hooks/") + hook, "#!/bin/sh\nexit 1\n");
        fs::permissions(m_root / "hooks" / hook, fs::perms::owner_all);
    }
    Git("li", {"config", "core.hooksPath", Path("hooks")});
    const CGit li(Path("li"));
    // A commit of the tool's, one by hand, a clean merge and a push.
    Write("zhang/232Code/Epson/EB-X05.ini", kModel);
    CommitChanges(CGit(Path("zhang")), {"232Code/Epson"}, "增加 Epson EB-X05");
    Sync("zhang");
    Write("li/232Code/NEC/P525.ini", kModel);
    EXPECT_TRUE(CommitChanges(li, {"232Code/NEC/P525.ini"}, "增加 NEC P525"));
    Write("li/232Code/NEC/P526.ini", kModel);
    const CSyncReport clean = Sync("li");
    EXPECT_FALSE(clean.offline) << clean.problem;
    EXPECT_TRUE(clean.handCommitted);
    EXPECT_EQ(RemoteFile("232Code/NEC/P526.ini"), kModel);
    // A conflict's merge, and a restore.
    const CSyncReport conflict = Conflict(std::string(kModel) + "; z\r\n", std::string(kModel) + "; l\r\n");
    EXPECT_FALSE(conflict.offline) << conflict.problem;
    EXPECT_EQ(RemoteFile("232Code/NEC/P554W（li 2026-12-31）.ini"), std::string(kModel) + "; l\r\n");
    Restore(li, kP554W, History(li, kP554W).back().revision, "恢复 NEC P554W");
    EXPECT_EQ(Messages("li", kP554W).front(), "恢复 NEC P554W");
    EXPECT_EQ(li.Run({"status", "--porcelain"}).out, "");
}

// The core keeps the time of each sync that reached the remote, whoever started it; an offline one
// leaves the last time as it was.
TEST_F(TeamFaults, TheLastSyncTimeIsKeptByTheCore) {
    MakeTeam();
    const CGit li(Path("li"));
    EXPECT_EQ(LastSync(li), "");
    Sync("li");
    const std::string last = LastSync(li);
    ASSERT_EQ(last.size(), 16u) << last; // YYYY-MM-DD HH:MM
    EXPECT_EQ(last[4], '-');
    EXPECT_EQ(last[10], ' ');
    EXPECT_EQ(last[13], ':');
    Git("li", {"config", "qarvex.lastsync", "2020-01-02 09:00"});
    fs::rename(m_root / "remote.git", m_root / "away.git");
    EXPECT_TRUE(Sync("li").offline);
    EXPECT_EQ(LastSync(li), "2020-01-02 09:00");
}

} // namespace

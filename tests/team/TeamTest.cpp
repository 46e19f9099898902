// The team library on the real git: a bare repository in a temporary folder as the remote (file://),
// clones of it as the technicians' laptops.
#include "TeamFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace team_test;

namespace {

TEST_F(Team, TwoTechniciansAddingDifferentModelsSeeBoth) {
    MakeTeam();
    Write("zhang/232Code/NEC/P525.ini", kModel);
    ASSERT_TRUE(CommitChanges(CGit(Path("zhang")), {"232Code/NEC/P525.ini"}, "增加 NEC P525"));
    Write("li/232Code/Epson/EB-X05.ini", kModel);
    ASSERT_TRUE(CommitChanges(CGit(Path("li")), {"232Code/Epson/EB-X05.ini"}, "增加 Epson EB-X05"));

    const CSyncReport first = Sync("zhang");
    EXPECT_EQ(first.sent, 1u);
    EXPECT_EQ(first.Lines().front(), "收到：没有新的修改；发出：1 个修改");
    const CSyncReport second = Sync("li");
    EXPECT_EQ(second.added, 1u);
    EXPECT_EQ(second.sent, 1u);
    EXPECT_EQ(second.Lines().front(), "收到：新增 1 个型号；发出：1 个修改");
    Sync("zhang");
    for (const char* laptop : {"zhang", "li"}) {
        EXPECT_TRUE(Exists(std::string(laptop) + "/232Code/NEC/P525.ini")) << laptop;
        EXPECT_TRUE(Exists(std::string(laptop) + "/232Code/Epson/EB-X05.ini")) << laptop;
    }
}

TEST_F(Team, TheSameModelChangedOnBothSidesKeepsBothVersions) {
    MakeTeam();
    const std::string theirs = std::string(kModel) + "; zhang's HDMI\r\n";
    const std::string ours = std::string(kModel) + "; li's HDMI\r\n";
    Write("zhang/232Code/NEC/P554W.ini", theirs);
    CommitChanges(CGit(Path("zhang")), {"232Code/NEC/P554W.ini"}, "修改 NEC P554W");
    Sync("zhang");
    Write("li/232Code/NEC/P554W.ini", ours);
    CommitChanges(CGit(Path("li")), {"232Code/NEC/P554W.ini"}, "修改 NEC P554W");

    const CSyncReport report = Sync("li", "张工的电脑");
    const std::string copy = "232Code/NEC/P554W（张工的电脑 2026-12-31）.ini";
    EXPECT_FALSE(report.offline) << report.problem;
    EXPECT_EQ(Read("li/232Code/NEC/P554W.ini"), theirs);
    EXPECT_EQ(Read("li/" + copy), ours);
    EXPECT_EQ(RemoteFile(copy), ours);
    EXPECT_EQ(report.changed, 1u);
    ASSERT_EQ(report.settled.size(), 1u);
    EXPECT_EQ(
        report.settled[0],
        "NEC P554W 两边都改了：对方的版本留在原名下，本机的版本另存为 NEC P554W（张工的电脑 2026-12-31）");
    Sync("zhang");
    EXPECT_EQ(Read("zhang/" + copy), ours);
}

// A model deleted on one side and changed on the other is kept with the change, whichever side did what.
TEST_F(Team, DeletedOnOneSideAndChangedOnTheOtherIsKeptWithTheChange) {
    struct Case {
        const char* deleter;
        const char* changer;
        bool localDeleted; // the laptop that syncs second deleted it
    };
    for (const Case& c : {Case{"zhang", "li", false}, Case{"li", "zhang", true}}) {
        SCOPED_TRACE(c.deleter);
        TearDown();
        SetUp();
        MakeTeam();
        const std::string changed = std::string(kModel) + "; changed\r\n";
        fs::remove(m_root / c.deleter / "232Code/NEC/P554W.ini");
        CommitChanges(CGit(Path(c.deleter)), {"232Code/NEC/P554W.ini"}, "删除 NEC P554W");
        Write(std::string(c.changer) + "/232Code/NEC/P554W.ini", changed);
        CommitChanges(CGit(Path(c.changer)), {"232Code/NEC/P554W.ini"}, "修改 NEC P554W");
        const char* first = c.localDeleted ? c.changer : c.deleter;
        const char* second = c.localDeleted ? c.deleter : c.changer;
        Sync(first);
        const CSyncReport report = Sync(second);
        EXPECT_EQ(report.settled.size(), 1u);
        EXPECT_EQ(Read(std::string(second) + "/232Code/NEC/P554W.ini"), changed);
        EXPECT_EQ(RemoteFile("232Code/NEC/P554W.ini"), changed);
    }
}

TEST_F(Team, ASyncWithTheRemoteGoneKeepsTheLocalCommitAndSendsItLater) {
    MakeTeam();
    Write("li/232Code/NEC/P525.ini", kModel);
    CommitChanges(CGit(Path("li")), {"232Code/NEC/P525.ini"}, "增加 NEC P525");
    fs::rename(m_root / "remote.git", m_root / "away.git");

    const CSyncReport offline = Sync("li");
    EXPECT_TRUE(offline.offline);
    EXPECT_EQ(offline.pending, 1u);
    ASSERT_EQ(offline.Lines().size(), 1u);
    EXPECT_NE(offline.problem.find("连不上远程仓库"), std::string::npos) << offline.problem;
    EXPECT_EQ(History(CGit(Path("li")), "232Code/NEC/P525.ini").size(), 1u);

    fs::rename(m_root / "away.git", m_root / "remote.git");
    const CSyncReport online = Sync("li");
    EXPECT_FALSE(online.offline) << online.problem;
    EXPECT_EQ(online.sent, 1u);
    EXPECT_EQ(RemoteFile("232Code/NEC/P525.ini"), kModel);
}

// The first push of li's sync loses the race: zhang's push lands between li's fetch and li's push.
TEST_F(Team, APushThatLosesTheRaceFetchesAndTriesAgain) {
    MakeTeam();
    Write("zhang/232Code/NEC/P525.ini", kModel);
    CommitChanges(CGit(Path("zhang")), {"232Code/NEC/P525.ini"}, "增加 NEC P525");
    Write("li/232Code/Epson/EB-X05.ini", kModel);
    CommitChanges(CGit(Path("li")), {"232Code/Epson/EB-X05.ini"}, "增加 Epson EB-X05");
    const std::string git = FindGit();
    Write("racing-git", "#!/bin/sh\n"
                        "case \" $* \" in *\" push \"*)\n"
                        "  if [ ! -e '" +
                            Path("raced") + "' ]; then : > '" + Path("raced") +
                            "';\n"
                            "    '" +
                            git + "' -C '" + Path("zhang") + "' push -q origin HEAD:refs/heads/$(\"" + git +
                            "\" -C '" + Path("zhang") +
                            "' symbolic-ref --short HEAD) || exit 9; fi;;\n"
                            "esac\n"
                            "exec '" +
                            git + "' \"$@\"\n");
    fs::permissions(m_root / "racing-git", fs::perms::owner_all);

    const CSyncReport report =
        team::Sync(CGit(Path("li"), Path("racing-git")), CSyncOptions{"li", "2026-12-31", 5});
    EXPECT_TRUE(Exists("raced"));
    EXPECT_FALSE(report.offline) << report.problem;
    EXPECT_EQ(report.added, 1u);
    EXPECT_EQ(RemoteFile("232Code/NEC/P525.ini"), kModel);
    EXPECT_EQ(RemoteFile("232Code/Epson/EB-X05.ini"), kModel);
}

TEST_F(Team, GbkNamesBecomeUtf8AndTheFilesSurviveTheRemoteByteForByte) {
    const std::string gbkText = "BaudRate=9600\r\n; \xB6\xAB\xD6\xA5\r\n";
    Write("zhang/232Code/\xB6\xAB\xD6\xA5/\xD0\xCD\xBA\xC5.ini", gbkText);
    Write("zhang/232Code/\xB6\xAB\xD6\xA5/\xFF\xFE.ini", kModel); // no GBK: stays as it is
    Write("zhang/Config/template.ini", "BaudRate=\r\n");
    Write("home/gitconfig", "[user]\n\tname = zhang\n\temail = zhang@example.com\n");
    const CInitResult init = InitTeam(CGit(Path("zhang")), CInitOptions{Url(), false, &FakeGbk});
    ASSERT_EQ(init.renamed.size(), 2u);
    EXPECT_EQ(init.renamed[0].second, "232Code/东芝");
    EXPECT_EQ(init.renamed[1].second, "232Code/东芝/型号.ini");
    ASSERT_EQ(init.notRenamed.size(), 1u);
    EXPECT_EQ(init.notRenamed[0], "232Code/东芝/\xFF\xFE.ini 没有改名：名称既不是 UTF-8 也不是 GBK");
    Sync("zhang");
    CloneTeam(CGit(Path("")), Url(), "li");
    EXPECT_EQ(Read("li/232Code/东芝/型号.ini"), gbkText);
    EXPECT_EQ(Read("li/232Code/东芝/\xFF\xFE.ini"), kModel);
    EXPECT_EQ(Read("li/.gitattributes").find("*.ini -text -merge"), Read("li/.gitattributes").find("*.ini"));
}

TEST_F(Team, AChangeMadeByHandIsCommittedOnce) {
    MakeTeam();
    Write("li/232Code/NEC/P554W.ini", std::string(kModel) + "; by hand\r\n");
    const CSyncReport first = Sync("li");
    EXPECT_TRUE(first.handCommitted);
    EXPECT_EQ(first.sent, 1u);
    const CSyncReport second = Sync("li");
    EXPECT_FALSE(second.handCommitted);
    EXPECT_EQ(second.sent, 0u);
    const std::vector<CHistoryEntry> history = History(CGit(Path("li")), "232Code/NEC/P554W.ini");
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].message, "在本工具之外改过的文件（同步时提交）");
    EXPECT_EQ(history[0].author, "li");
}

TEST_F(Team, HistoryListsTheModelsCommitsAndRestoreBringsOneBack) {
    MakeTeam();
    const CGit li(Path("li"));
    Write("li/232Code/NEC/P554W.ini", "BaudRate=9600\r\n");
    CommitChanges(li, {"232Code/NEC/P554W.ini"}, "修改 NEC P554W：波特率");
    Write("li/232Code/Epson/EB-X05.ini", kModel);
    CommitChanges(li, {"232Code/Epson/EB-X05.ini"}, "增加 Epson EB-X05");

    const std::vector<CHistoryEntry> model = History(li, "232Code/NEC/P554W.ini");
    ASSERT_EQ(model.size(), 2u);
    EXPECT_EQ(model[0].message, "修改 NEC P554W：波特率");
    EXPECT_EQ(model[0].author, "li");
    EXPECT_EQ(model[1].author, "zhang");
    EXPECT_EQ(model[0].time.size(), 16u); // YYYY-MM-DD HH:MM
    EXPECT_EQ(History(li, "232Code/NEC").size(), 2u);
    EXPECT_EQ(History(li, "").size(), 3u);

    Restore(li, "232Code/NEC/P554W.ini", model[1].revision, "恢复 NEC P554W");
    EXPECT_EQ(Read("li/232Code/NEC/P554W.ini"), kModel);
    EXPECT_EQ(History(li, "232Code/NEC/P554W.ini").size(), 3u);
    EXPECT_THROW(Restore(li, "232Code/NEC/P554W.ini", model[1].revision, "again"), CTeamError);
    EXPECT_THROW(Restore(li, "232Code/NEC/NONE.ini", model[1].revision, "none"), CTeamError);
    EXPECT_THROW(Restore(li, "232Code/NEC/P554W.ini", "no-such-revision", "none"), CTeamError);
}

// The import holds the lock while it writes; the sync waits and then sends what it wrote.
TEST_F(Team, ASyncStartedWhileAnImportWritesWaitsForIt) {
    MakeTeam();
    std::thread sync;
    CSyncReport report;
    {
        const CLibraryLock lock(Path("li"));
        ASSERT_TRUE(lock.Locked());
        sync = std::thread([&] { report = Sync("li"); });
        Write("li/232Code/Epson/EB-X05.ini", kModel);
        Write("li/232Code/Epson/EB-X06.ini", kModel);
        CommitChanges(CGit(Path("li")), {"232Code/Epson"}, "导入 a.csv：新增 2 个型号");
    }
    sync.join();
    EXPECT_FALSE(report.handCommitted);
    EXPECT_EQ(report.sent, 1u);
    EXPECT_EQ(RemoteFile("232Code/Epson/EB-X06.ini"), kModel);
}

// An import of many models with awkward names is one commit of exactly those paths: Chinese and blanks,
// a leading '-', glob characters ('[', '*', '?') each name only themselves, never a file beside them that
// a glob would match, nor a change staged by hand; a name Windows cannot have is left out. The file that
// handed git the paths is gone afterwards; the history of such a name is its own.
TEST_F(Team, AnImportOfManyAwkwardNamesCommitsExactlyThosePaths) {
    MakeTeam();
    std::vector<std::string> paths;
    for (int i = 0; i < 1200; ++i) {
        paths.push_back("232Code/品牌 [" + std::to_string(i % 7) + "]/-型号 " + std::to_string(i) +
                        " [A1] 会议室.ini");
    }
    const std::vector<std::string> more = {"232Code/-NEC/-P525.ini", "232Code/Acer/A[12].ini",
                                           "232Code/Acer/B*.ini", "232Code/Acer/C?.ini"};
    paths.insert(paths.end(), more.begin(), more.end());
    for (const std::string& path : paths) {
        Write("li/" + path, kModel);
    }
    // A brand's folder as one path.
    paths.push_back("232Code/Sony [X]");
    Write("li/232Code/Sony [X]/VPL 1.ini", kModel);
    Write("li/232Code/Sony [X]/VPL 2.ini", kModel);
    // What those names would also take as globs, and a model staged by hand.
    const std::vector<std::string> others = {"232Code/Acer/A1.ini", "232Code/Acer/Bx.ini",
                                             "232Code/Acer/C1.ini", "232Code/Sony X/VPL.ini",
                                             "232Code/品牌 1/-型号 1 A 会议室.ini"};
    for (const std::string& other : others) {
        Write("li/" + other, kModel);
    }
    Write("li/232Code/NEC/Hand.ini", kModel);
    Git("li", {"add", "--", "232Code/NEC/Hand.ini"});
    const std::string before = Git("li", {"rev-parse", "HEAD"}).out;

    std::vector<CRefusedEntry> leftOut;
    EXPECT_TRUE(CommitChanges(CGit(Path("li")), paths, "导入 a.csv：新增 1203 个型号", &leftOut));
    EXPECT_EQ(Git("li", {"rev-parse", "HEAD^"}).out, before) << "not one commit";
    const auto names = [](const std::string& out) {
        std::set<std::string> set;
        for (std::size_t start = 0, end; (end = out.find('\0', start)) != std::string::npos;
             start = end + 1) {
            set.insert(out.substr(start, end - start));
        }
        return set;
    };
    std::set<std::string> wanted(paths.begin(), paths.end() - 1);
    wanted.erase("232Code/Acer/B*.ini");
    wanted.erase("232Code/Acer/C?.ini");
    wanted.insert({"232Code/Sony [X]/VPL 1.ini", "232Code/Sony [X]/VPL 2.ini"});
    const std::set<std::string> committed =
        names(Git("li", {"diff-tree", "-r", "-z", "--name-only", "--no-commit-id", "HEAD^", "HEAD"}).out);
    EXPECT_EQ(committed.size(), wanted.size());
    EXPECT_TRUE(committed == wanted);
    std::set<std::string> refused;
    for (const CRefusedEntry& entry : leftOut) {
        refused.insert(entry.path);
    }
    EXPECT_EQ(refused, (std::set<std::string>{"232Code/Acer/B*.ini", "232Code/Acer/C?.ini"}));
    const std::set<std::string> index = names(Git("li", {"ls-files", "-z"}).out);
    for (const std::string& other : others) {
        EXPECT_EQ(index.count(other), 0u) << other << " was staged";
    }
    EXPECT_EQ(index.count("232Code/NEC/Hand.ini"), 1u) << "the change staged by hand was taken";
    for (const auto& entry : fs::directory_iterator(m_root / "li/.git")) {
        EXPECT_EQ(entry.path().filename().string().find("pathspec"), std::string::npos) << entry.path();
    }
    ASSERT_TRUE(CommitChanges(CGit(Path("li")), {"232Code/Acer/A1.ini"}, "增加 Acer A1"));
    EXPECT_EQ(History(CGit(Path("li")), "232Code/Acer/A[12].ini").size(), 1u);
}

TEST_F(Team, WithoutAnAuthorTheCommandsSayHowToSetOne) {
    MakeTeam();
    Git("li", {"config", "--unset", "user.name"});
    Git("li", {"config", "--unset", "user.email"});
    try {
        Sync("li");
        FAIL() << "synced without an author";
    } catch (const CTeamError& error) {
        EXPECT_NE(std::string(error.what()).find("git config --global user.name"), std::string::npos);
    }
}

TEST_F(Team, WithoutGitTheTeamCommandsSaySo) {
    const CGit none(Path(""), Path("no-git-here"));
    for (const auto& run : std::vector<std::function<void()>>{
             [&] { team::Sync(none, CSyncOptions{}); }, [&] { InitTeam(none, CInitOptions{}); },
             [&] { CloneTeam(none, Url(), "x"); }, [&] { CheckAuthor(none); }, [&] { History(none, ""); },
             [&] { Restore(none, "232Code/NEC/P554W.ini", "HEAD", "x"); }}) {
        try {
            run();
            ADD_FAILURE() << "ran without git";
        } catch (const CTeamError& error) {
            EXPECT_NE(std::string(error.what()).find("找不到 git"), std::string::npos) << error.what();
        }
    }
    EXPECT_FALSE(IsTeamLibrary(none));
}

// What the remote said becomes one line: a missing credential told apart from a remote out of reach; the
// local commit stays and waits.
TEST_F(Team, AFetchThatFailsIsOneLineSayingWhy) {
    MakeTeam();
    Write("li/232Code/NEC/P525.ini", kModel);
    CommitChanges(CGit(Path("li")), {"232Code/NEC/P525.ini"}, "增加 NEC P525");
    struct Case {
        const char* said;
        const char* line;
    };
    const Case cases[] = {
        {"fatal: could not read Username for 'https://example.com': terminal prompts disabled",
         "需要登录凭据"},
        {"git@example.com: Permission denied (publickey).", "需要登录凭据"},
        {"Host key verification failed.", "需要登录凭据"},
        {"fatal: unable to access 'https://example.com/': Could not resolve host: example.com",
         "连不上远程仓库"},
        {"ssh: connect to host example.com port 22: Network is unreachable", "连不上远程仓库"},
    };
    const std::string git = FindGit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Write("failing-git", std::string("#!/bin/sh\ncase \" $* \" in *\" fetch \"*) echo \"") + c.said +
                                 "\" >&2; exit 128;; esac\nexec '" + git + "' \"$@\"\n");
        fs::permissions(m_root / "failing-git", fs::perms::owner_all);
        const CSyncReport report =
            team::Sync(CGit(Path("li"), Path("failing-git")), CSyncOptions{"li", "2026-12-31", 5});
        EXPECT_TRUE(report.offline);
        EXPECT_EQ(report.pending, 1u);
        EXPECT_NE(report.problem.find(c.line), std::string::npos) << report.problem;
        EXPECT_EQ(report.Lines().size(), 1u);
    }
}

// Two folders made team libraries apart share no history: the sync says so and leaves both as they were.
TEST_F(Team, TwoSeparateInitsAreRefusedWithGitsReason) {
    MakeTeam();
    Write("wang/232Code/NEC/P525.ini", kModel);
    Write("home/gitconfig", "[user]\n\tname = wang\n\temail = wang@example.com\n");
    InitTeam(CGit(Path("wang")), CInitOptions{Url(), false, nullptr});
    try {
        Sync("wang");
        FAIL() << "merged unrelated histories";
    } catch (const CTeamError& error) {
        EXPECT_NE(std::string(error.what()).find("unrelated histories"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Read("wang/232Code/NEC/P525.ini"), kModel);
    EXPECT_TRUE(CGit(Path("wang")).Run({"diff", "--quiet", "HEAD"}).Ok());
}

TEST_F(Team, GitRunsWithoutPromptsAndWithinItsTimeBound) {
    const std::vector<std::string> env = GitEnvironment(
        {"PATH=/bin", "GIT_TERMINAL_PROMPT=1", "LC_ALL=zh_CN.UTF-8", "GIT_ASKPASS=/x", "GIT_DIR=/elsewhere"});
    for (const char* wanted : {"PATH=/bin", "GIT_TERMINAL_PROMPT=0", "GCM_INTERACTIVE=never",
                               "GIT_SSH_COMMAND=ssh -o BatchMode=yes -o ConnectTimeout=30",
                               "LC_CTYPE=zh_CN.UTF-8", "LC_MESSAGES=C"}) {
        EXPECT_NE(std::find(env.begin(), env.end(), wanted), env.end()) << wanted;
    }
    for (const char* gone :
         {"GIT_TERMINAL_PROMPT=1", "LC_ALL=zh_CN.UTF-8", "GIT_ASKPASS=/x", "GIT_DIR=/elsewhere"}) {
        EXPECT_EQ(std::find(env.begin(), env.end(), gone), env.end()) << gone;
    }
    const std::vector<std::string> own = GitEnvironment({"GIT_SSH_COMMAND=ssh -i key"});
    EXPECT_EQ(std::count_if(own.begin(), own.end(),
                            [](const std::string& e) { return e.rfind("GIT_SSH_COMMAND=", 0) == 0; }),
              1);

    Write("slow-git", "#!/bin/sh\nexec sleep 30\n");
    fs::permissions(m_root / "slow-git", fs::perms::owner_all);
    CGit slow(Path(""), Path("slow-git"));
    slow.SetTimeout(std::chrono::milliseconds(200));
    const CGitResult result = slow.Run({"status"});
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
}

TEST_F(Team, TheTeamLogIsNamedOnceForThisMachine) {
    MakeTeam();
    EXPECT_EQ(TeamLogPath(CGit(Path("li")), "pc"), "");
    Git("li", {"config", "qarvex.teamLogs", "true"});
    const std::string first = TeamLogPath(CGit(Path("li")), "张工的电脑");
    EXPECT_EQ(first.rfind("logs/downloads-张工的电脑-", 0), 0u) << first;
    EXPECT_EQ(TeamLogPath(CGit(Path("li")), "张工的电脑"), first);
}

} // namespace

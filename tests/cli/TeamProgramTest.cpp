// The team commands as the built program runs them where the core's tests cannot see: the retries of a
// lost push race, the time of a command-line sync, init's refusals and their exit statuses, what history
// and restore say when git or the revision is missing.
#include "ProgramRun.h"
#include "TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kModel[] = "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E 03\r\nClose=\r\nRgb=\r\nDefine=\r\n";

class TeamProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = WhyNoGit(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        m_git = QStandardPaths::findExecutable(QStringLiteral("git")).toStdString();
        SetGitAuthor();
        m_folder.Write("Config/template.ini", "BaudRate=\r\n");
        m_folder.Write("232Code/NEC/P554W.ini", kModel);
        // Beside the library, never in it: the remote, the other laptop, the stand-in programs.
        m_beside = m_folder.Path().string() + "-beside";
        fs::remove_all(m_beside);
        fs::create_directories(m_beside);
    }
    void TearDown() override {
        if (!m_beside.empty()) {
            fs::remove_all(m_beside);
        }
    }

    // git's output in folder (the library's when empty).
    std::string Git(const std::vector<std::string>& args, const std::string& folder = ".") const {
        QStringList list = {QStringLiteral("-C"), QString::fromStdString(folder)};
        for (const std::string& arg : args) {
            list << QString::fromStdString(arg);
        }
        QProcess git;
        git.start(QString::fromStdString(m_git), list);
        EXPECT_TRUE(git.waitForFinished(kProgramTimeoutMs));
        return git.readAllStandardOutput().toStdString();
    }
    std::string Beside(const std::string& name) const { return m_beside + "/" + name; }
    bool Exists(const std::string& path) const { return fs::exists(path); }
    std::string ReadBeside(const std::string& name) const {
        std::ifstream in(Beside(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    CTempWorkingFolder m_folder;
    std::string m_beside;
    std::string m_git;
};

// The other laptop's push lands before each of the first four pushes of this one's sync: the sync of
// the command line fetches, merges and tries again up to five times, and records its time.
TEST_F(TeamProgram, ASyncTriesALostPushRaceFiveTimes) {
    const std::string url = "file://" + Beside("remote.git");
    Git({"init", "-q", "--bare", Beside("remote.git")});
    ASSERT_EQ(RunQarvex({"team", "init", "--remote", url}).m_nExit, 0);
    ASSERT_EQ(RunQarvex({"sync"}).m_nExit, 0);
    Git({"clone", "-q", url, Beside("other")});
    m_folder.Write("232Code/NEC/P554W.ini", std::string(kModel) + "; li's\r\n");
    fs::create_directories(Beside("bin"));
    std::ofstream(Beside("count")) << "0\n";
    std::ofstream(Beside("bin/git")) << "#!/bin/sh\n"
                                        "case \" $* \" in *\" push \"*)\n"
                                        "  n=$(cat '"
                                     << Beside("count")
                                     << "')\n"
                                        "  if [ \"$n\" -lt 4 ]; then\n"
                                        "    echo $((n + 1)) > '"
                                     << Beside("count") << "'\n    mkdir -p '" << Beside("other/232Code/Race")
                                     << "'\n    printf 'BaudRate=9600\\r\\n' > '"
                                     << Beside("other/232Code/Race/R") << "'$n.ini\n    '" << m_git
                                     << "' -C '" << Beside("other") << "' add -A && '" << m_git << "' -C '"
                                     << Beside("other") << "' commit -qm race && '" << m_git << "' -C '"
                                     << Beside("other")
                                     << "' push -q origin HEAD || exit 9\n"
                                        "  fi;;\n"
                                        "esac\n"
                                        "exec '"
                                     << m_git << "' \"$@\"\n";
    fs::permissions(Beside("bin/git"), fs::perms::owner_all);
    const std::string path = Beside("bin") + ":" + qgetenv("PATH").toStdString();

    const CRun sync = RunQarvex({"sync"}, path.c_str());
    EXPECT_EQ(sync.m_nExit, 0) << sync.m_strErr;
    EXPECT_EQ(ReadBeside("count"), "4\n");
    EXPECT_EQ(Git({"show", "HEAD:232Code/NEC/P554W.ini"}, Beside("remote.git")),
              std::string(kModel) + "; li's\r\n");
    EXPECT_EQ(Git({"show", "HEAD:232Code/Race/R3.ini"}, Beside("remote.git")), "BaudRate=9600\r\n");
    EXPECT_EQ(Git({"config", "qarvex.lastsync"}).size(), 17u); // YYYY-MM-DD HH:MM and the line's end
}

// init refuses, exits as it says and changes nothing: an address that is a git option (2), a GBK name
// whose UTF-8 twin is there (1, both names and what to do).
TEST_F(TeamProgram, InitRefusalsChangeNothingAndExitAsTheySay) {
    const std::string owned = Beside("owned");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"team", "init", "--remote", "--upload-pack=touch " + owned},
          std::vector<std::string>{"team", "init", "--remote=-oProxyCommand=touch " + owned}}) {
        const CRun init = RunQarvex(args);
        EXPECT_EQ(init.m_nExit, 2) << init.m_strErr;
        EXPECT_NE(init.m_strErr.find("网址不以 - 开头"), std::string::npos) << init.m_strErr;
        EXPECT_FALSE(m_folder.Exists(".git"));
        EXPECT_FALSE(Exists(owned));
    }
    m_folder.Write("232Code/NEC/\xD0\xCD\xBA\xC5.ini", "BaudRate=9600\r\n");
    m_folder.Write("232Code/NEC/型号.ini", "BaudRate=115200\r\n");
    const CRun twin = RunQarvex({"team", "init"});
    EXPECT_EQ(twin.m_nExit, 1);
    for (const char* part : {"232Code/NEC/\\xD0\\xCD\\xBA\\xC5.ini", "232Code/NEC/型号.ini", "改名"}) {
        EXPECT_NE(twin.m_strErr.find(part), std::string::npos) << part << " in " << twin.m_strErr;
    }
    EXPECT_FALSE(m_folder.Exists(".git"));
    EXPECT_EQ(m_folder.Read("232Code/NEC/\xD0\xCD\xBA\xC5.ini"), "BaudRate=9600\r\n");
    EXPECT_EQ(m_folder.Read("232Code/NEC/型号.ini"), "BaudRate=115200\r\n");
}

TEST_F(TeamProgram, HistoryAndRestoreSayWhenGitOrTheRevisionIsMissing) {
    ASSERT_EQ(RunQarvex({"team", "init"}).m_nExit, 0);
    const CRun unknown = RunQarvex({"restore", "--brand", "NEC", "--model", "P554W", "--to", "deadbeef"});
    EXPECT_EQ(unknown.m_nExit, 2);
    EXPECT_NE(unknown.m_strErr.find("没有版本 deadbeef"), std::string::npos) << unknown.m_strErr;
    // A version named relative to another is named for good by its commit too.
    m_folder.Write("232Code/NEC/P554W.ini", std::string(kModel) + "Define=02\r\n");
    Git({"commit", "-q", "-a", "-m", "edit"});
    const std::string first = Git({"rev-parse", "--short=7", "HEAD~1"}).substr(0, 7);
    const CRun relative = RunQarvex({"restore", "--brand", "NEC", "--model", "P554W", "--to", "HEAD~1"});
    EXPECT_EQ(relative.m_nExit, 0) << relative.m_strErr;
    EXPECT_EQ(relative.m_strOut, "恢复 NEC P554W 为版本 HEAD~1 (" + first + ")\n");
    EXPECT_EQ(Git({"log", "-1", "--format=%s"}), "恢复 NEC P554W 为版本 HEAD~1 (" + first + ")\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"history", "--brand", "NEC"},
          std::vector<std::string>{"restore", "--brand", "NEC", "--model", "P554W", "--to", "HEAD"}}) {
        const CRun noGit = RunQarvex(args, "");
        EXPECT_EQ(noGit.m_nExit, 2);
        EXPECT_NE(noGit.m_strErr.find("找不到 git"), std::string::npos) << noGit.m_strErr;
    }
}

} // namespace

// team init is all or nothing: a refused address, a git step that fails, a GBK name whose UTF-8 twin is
// there leave the folder as it was; the user's .gitignore and .gitattributes keep their lines.
#include "TeamFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace team_test;

namespace {

const char kAuthor[] = "[user]\n\tname = zhang\n\temail = zhang@example.com\n";

class TeamInit : public Team {
protected:
    // zhang's folder: a library with a GBK brand, a .gitignore and .gitattributes of the user's own, and
    // the lock file the tool's writes made.
    void MakeLibrary(const std::string& folder = "zhang") const {
        Write(folder + "/.qarvex.lock", "");
        Write(folder + "/232Code/NEC/P554W.ini", kModel);
        Write(folder + "/232Code/\xB6\xAB\xD6\xA5/\xD0\xCD\xBA\xC5.ini", kModel);
        Write(folder + "/Config/template.ini", "BaudRate=\r\n");
        Write(folder + "/.gitignore", "build/\n*.bak"); // no line end after the last line
        Write(folder + "/.gitattributes", "*.txt text\n");
        Write("home/gitconfig", kAuthor);
    }
    CInitResult Init(const std::string& remote, const std::string& git = std::string(),
                     const std::string& folder = "zhang") const {
        return InitTeam(CGit(Path(folder), git), CInitOptions{remote, false, &FakeGbk});
    }
    std::size_t Count(const std::string& text, const std::string& part) const {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }
};

TEST_F(TeamInit, AnAddressThatIsAGitOptionIsRefusedAndChangesNothing) {
    MakeLibrary();
    const auto before = Tree("zhang");
    for (const std::string& address :
         {"--upload-pack=touch " + Path("owned"), std::string("-oProxyCommand=touch ") + Path("owned")}) {
        SCOPED_TRACE(address);
        for (const auto& run : std::vector<std::function<void()>>{
                 [&] { Init(address); }, [&] { CloneTeam(CGit(Path("")), address, "li"); }}) {
            try {
                run();
                ADD_FAILURE() << "took an option as the address";
            } catch (const CTeamError& error) {
                EXPECT_NE(std::string(error.what()).find("网址不以 - 开头"), std::string::npos)
                    << error.what();
            }
        }
        EXPECT_EQ(Tree("zhang"), before);
        EXPECT_FALSE(Exists("zhang/.git"));
        EXPECT_FALSE(Exists("li"));
        EXPECT_FALSE(Exists("owned"));
    }
    // The address reaches git as the remote's, whatever it looks like after the dash test.
    Init(Url());
    EXPECT_EQ(CGit(Path("zhang")).Run({"remote", "get-url", "origin"}).out, Url() + "\n");
}

// A stand-in git that runs the real one and then fails at step n: for each step of init in turn, the
// folder is as it was (GBK names, the user's files) and has no repository.
TEST_F(TeamInit, AnInitThatFailsAtAnyGitStepLeavesTheFolderAsItWas) {
    const std::string git = StandInGit("failing-git", "echo \"$3\" >> '" + Path("steps") +
                                                          "'\n"
                                                          "\"$GIT\" \"$@\" || exit $?\n"
                                                          "if [ \"$(wc -l < '" +
                                                          Path("steps") + "')\" -eq \"$(cat '" +
                                                          Path("fail-at") + "')\" ]; then exit 7; fi\n");
    MakeLibrary("counted");
    Write("fail-at", "0");
    Init(Url(), git, "counted");
    const std::string steps = Read("steps");
    const std::size_t count = static_cast<std::size_t>(std::count(steps.begin(), steps.end(), '\n'));
    ASSERT_GE(count, 5u) << steps;

    MakeLibrary();
    const auto before = Tree("zhang");
    for (std::size_t step = 1; step <= count; ++step) {
        SCOPED_TRACE("failed at step " + std::to_string(step) + " of:\n" + steps);
        fs::remove(m_root / "steps");
        Write("fail-at", std::to_string(step));
        EXPECT_THROW(Init(Url(), git), CTeamError);
        EXPECT_EQ(Tree("zhang"), before);
        EXPECT_FALSE(Exists("zhang/.git"));
    }
    Write("fail-at", "0");
    EXPECT_EQ(Init(Url(), git).renamed.size(), 2u);
}

// The user's lines stay, the tool's are added once: after a second init (the first one's repository
// removed) the files are as the first left them.
TEST_F(TeamInit, ExistingIgnoreAndAttributeLinesStayAndTheToolsAreAddedOnce) {
    MakeLibrary();
    Init(Url());
    const std::string ignore = Read("zhang/.gitignore");
    const std::string attributes = Read("zhang/.gitattributes");
    EXPECT_EQ(ignore.rfind("build/\n*.bak\n", 0), 0u) << ignore;
    EXPECT_EQ(Count(ignore, "/.qarvex.lock\n"), 1u) << ignore;
    EXPECT_EQ(attributes.rfind("*.txt text\n", 0), 0u) << attributes;
    EXPECT_EQ(Count(attributes, "*.ini -text -merge\n"), 1u) << attributes;

    fs::remove_all(m_root / "zhang/.git");
    Init(Url());
    EXPECT_EQ(Read("zhang/.gitignore"), ignore);
    EXPECT_EQ(Read("zhang/.gitattributes"), attributes);
}

// The lock file the plain library already had beside 232Code is never committed, then or at a sync.
TEST_F(TeamInit, TheLockFileIsNeverCommitted) {
    MakeLibrary();
    Init(Url());
    SetAuthor("zhang", "zhang");
    Sync("zhang");
    const CGit zhang(Path("zhang"));
    EXPECT_EQ(zhang.Run({"ls-files", "--", ".qarvex.lock"}).out, "");
    EXPECT_EQ(zhang.Run({"status", "--porcelain"}).out, "");
    EXPECT_EQ(RemoteFile(".qarvex.lock"), "");
}

// A GBK name whose UTF-8 form is taken: refused with both names and what to do, nothing renamed (never
// over the twin), no repository.
TEST_F(TeamInit, AGbkNameWhoseUtf8TwinIsThereIsRefusedAndNothingIsRenamed) {
    struct Case {
        const char* gbk;
        const char* twin;
        const char* shownGbk;
        const char* shownTwin;
    };
    const Case cases[] = {
        {"232Code/NEC/\xD0\xCD\xBA\xC5.ini", "232Code/NEC/型号.ini", "232Code/NEC/\\xD0\\xCD\\xBA\\xC5.ini",
         "232Code/NEC/型号.ini"},
        {"232Code/\xB6\xAB\xD6\xA5/A.ini", "232Code/东芝/B.ini", "232Code/\\xB6\\xAB\\xD6\\xA5",
         "232Code/东芝"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twin);
        TearDown();
        SetUp();
        Write("zhang/.qarvex.lock", "");
        Write("zhang/232Code/NEC/P554W.ini", kModel);
        Write(std::string("zhang/") + c.gbk, "BaudRate=9600\r\n");
        Write(std::string("zhang/") + c.twin, "BaudRate=115200\r\n");
        Write("home/gitconfig", kAuthor);
        const auto before = Tree("zhang");
        try {
            Init(Url());
            ADD_FAILURE() << "init went on";
        } catch (const CNameTwinError& error) {
            const std::string said = error.what();
            EXPECT_NE(said.find(c.shownGbk), std::string::npos) << said;
            EXPECT_NE(said.find(c.shownTwin), std::string::npos) << said;
            EXPECT_NE(said.find("改名"), std::string::npos) << said;
        }
        EXPECT_EQ(Tree("zhang"), before);
        EXPECT_FALSE(Exists("zhang/.git"));
    }
}

} // namespace

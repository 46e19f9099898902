// Links a teammate can push into a team library (made here with plain std::filesystem calls in a
// repository of the real git): no writer of the tool writes through one or creates anything behind one,
// and the library's lock lives where no push reaches it. In a plain library a linked model is written
// through, as it always was.
#include "DownloadRecord.h"
#include "GitHome.h"
#include "LibraryFiles.h"
#include "LibraryShare.h"
#include "Samples.h"
#include "TeamLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

using namespace team;
namespace fs = std::filesystem;

namespace {

const char kModel[] =
    "BaudRate=38400\r\nParity=0\r\nOpen=02 00\r\nClose=02 01\r\nRgb=02 03\r\nDefine=02 04\r\n";
const char kTemplate[] = "BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";
// What lies outside the library: a shell's start file, say.
const char kOutside[] = "export PATH=$HOME/bin:$PATH\n";

class TeamLinks : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::temp_directory_path() / ("qarvex-links-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        UseOwnGitSettings(m_root / "home");
        Write("home/gitconfig", "[user]\n\tname = li\n\temail = li@example.com\n");
        Write("lib/232Code/NEC/P554W.ini", kModel);
        Write("lib/Config/template.ini", kTemplate);
        Write("outside/bashrc", kOutside);
        fs::create_directories(m_root / "outside/folder");
        Git({"init", "-q"});
    }
    // The tests that work in the library's folder go back to the process's own working folder, never
    // one that TearDown removes under the tests that follow.
    void TearDown() override {
        fs::current_path(m_cwd);
        fs::remove_all(m_root);
    }

    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }
    CGitResult Git(const std::vector<std::string>& args) const {
        const CGitResult result = CGit(Path("lib")).Run(args);
        EXPECT_TRUE(result.Ok()) << result.err;
        return result;
    }
    void Write(const std::string& relative, const std::string& bytes) const {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(m_root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Everything outside the library, with its bytes.
    std::map<std::string, std::string> Outside() const {
        std::map<std::string, std::string> tree;
        for (const auto& e : fs::recursive_directory_iterator(m_root / "outside")) {
            tree[e.path().string()] = e.is_directory() ? "/" : Read(fs::relative(e.path(), m_root).string());
        }
        return tree;
    }
    CImportPlan Import(const std::vector<std::string>& row, bool replace) {
        CImportOptions options;
        options.replace = replace;
        std::string csv = JoinCsvRow(ShareColumns()) + JoinCsvRow(row);
        CImportPlan plan = PlanImport(csv, Path("lib/232Code"), Path("lib/Config/template.ini"), options, {});
        ApplyImport(plan, Path("lib/Config/template.ini"));
        return plan;
    }

    fs::path m_root;
    const fs::path m_cwd = fs::current_path();
};

TEST_F(TeamLinks, LinkInPathNamesTheFirstLinkBelowTheRoot) {
    fs::create_symlink(m_root / "outside/folder", m_root / "lib/232Code/Sony");
    fs::create_symlink(m_root / "outside/bashrc", m_root / "lib/232Code/NEC/Link.ini");
    const std::string lib = Path("lib");
    const struct {
        std::string path;
        std::string link;
    } cases[] = {
        {lib + "/232Code/NEC/P554W.ini", ""},
        {lib + "/232Code/NEC/New.ini", ""},
        {lib + "/232Code/NEC/Link.ini", lib + "/232Code/NEC/Link.ini"},
        {lib + "/232Code/Sony/X.ini", lib + "/232Code/Sony"},
        {lib + "/232Code/Sony/deeper/X.ini", lib + "/232Code/Sony"},
        {Path("outside/folder/X.ini"), ""}, // not under the root
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkInPath(lib, c.path), c.link) << c.path;
    }
    // A removal looks above the entry only: a link itself goes as a link.
    EXPECT_EQ(TeamLinkRefusal(lib, lib + "/232Code/NEC/Link.ini", WriteKind::Removal), "");
    EXPECT_NE(TeamLinkRefusal(lib, lib + "/232Code/Sony/X.ini", WriteKind::Removal), "");
    EXPECT_NE(TeamLinkRefusal(lib, lib + "/232Code/NEC/Link.ini"), "");
    // Relative to the working folder, as the program's own paths are.
    ASSERT_EQ(::chdir(lib.c_str()), 0);
    EXPECT_EQ(LinkInPath(".", "./232Code/Sony/X.ini"), "./232Code/Sony");
    EXPECT_EQ(LinkInPath(".", "232Code/NEC/Link.ini"), "./232Code/NEC/Link.ini");
    fs::current_path(m_cwd);
}

// import --replace of a model that is a link: refused in a team library, the link's target byte for
// byte as it was; written through in a plain library, as README says.
TEST_F(TeamLinks, ImportReplaceOfALinkedModelIsRefusedInATeamLibraryOnly) {
    Write("outside/bashrc", kModel);
    fs::create_symlink(m_root / "outside/bashrc", m_root / "lib/232Code/NEC/Linked.ini");
    const std::vector<std::string> row = {"NEC", "Linked", "9600", "NONE", "02 00", "", "", ""};
    CImportPlan plan = Import(row, true);
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].action, ImportAction::Refuse);
    EXPECT_NE(plan.rows[0].Why().find("符号链接"), std::string::npos) << plan.rows[0].Why();
    EXPECT_NE(plan.rows[0].Why().find(Path("lib/232Code/NEC/Linked.ini")), std::string::npos);
    EXPECT_EQ(Read("outside/bashrc"), kModel);
    EXPECT_TRUE(fs::is_symlink(m_root / "lib/232Code/NEC/Linked.ini"));

    fs::remove_all(m_root / "lib/.git");
    plan = Import(row, true);
    EXPECT_EQ(plan.rows[0].action, ImportAction::Replace);
    EXPECT_TRUE(plan.rows[0].written);
    EXPECT_NE(Read("outside/bashrc"), kModel);
    EXPECT_NE(Read("outside/bashrc").find("BaudRate=9600"), std::string::npos);
}

struct CLinkCase {
    const char* name;
    const char* link;  // in lib, to outside/folder
    const char* brand; // the brand written
};

class LinkedFolder : public TeamLinks, public ::testing::WithParamInterface<CLinkCase> {};

TEST_P(LinkedFolder, NoWriterCreatesAnythingBehindIt) {
    const CLinkCase& c = GetParam();
    if (std::string(c.link) == "232Code") {
        fs::rename(m_root / "lib/232Code", m_root / "outside/folder/232Code");
        fs::create_symlink(m_root / "outside/folder/232Code", m_root / "lib/232Code");
    } else {
        fs::create_symlink(m_root / "outside/folder", m_root / "lib" / c.link);
    }
    const auto before = Outside();

    const CImportPlan plan = Import({c.brand, "New", "9600", "NONE", "02 00", "", "", ""}, false);
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].action, ImportAction::Refuse) << c.name;
    EXPECT_NE(plan.rows[0].Why().find("符号链接"), std::string::npos) << plan.rows[0].Why();

    Write("samples/232Code/" + std::string(c.brand) + "/Sample.ini", kModel);
    const CSamplesAdded added = AddSamples(Path("samples/232Code"), Path("lib/232Code"), {});
    EXPECT_EQ(added.added, 0u);
    EXPECT_EQ(added.failures, 1u);

    // A version of a model of that brand, brought back.
    const std::string model = "232Code/" + std::string(c.brand) + "/Old.ini";
    Write("elsewhere/232Code/" + std::string(c.brand) + "/Old.ini", kModel);
    CGit other(Path("elsewhere"));
    other.Run({"init", "-q"});
    other.Run({"add", "-A"});
    other.Run({"commit", "-qm", "old"});
    Git({"fetch", "-q", Path("elsewhere"), "HEAD"});
    try {
        Restore(CGit(Path("lib")), model, "FETCH_HEAD", "恢复");
        ADD_FAILURE() << "restored through the link";
    } catch (const CTeamError& error) {
        EXPECT_NE(std::string(error.what()).find("符号链接"), std::string::npos) << error.what();
    }

    EXPECT_EQ(Outside(), before) << c.name;
}

const CLinkCase kLinkCases[] = {
    {"brand_folder", "232Code/Sony", "Sony"},
    {"library_folder", "232Code", "Epson"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LinkedFolder, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The team's download log: a linked logs folder is refused, nothing is written behind it or read through it.
TEST_F(TeamLinks, TheLogIsNotWrittenThroughALinkedLogsFolder) {
    fs::create_symlink(m_root / "outside/folder", m_root / "lib/logs");
    ASSERT_EQ(::chdir(Path("lib").c_str()), 0);
    const std::string told = CDownloadLog("logs/downloads-li-abc123.csv").Append(CDownloadRecord{});
    EXPECT_TRUE(fs::is_empty(m_root / "outside/folder"));
    // Nor read through it: a log in the folder it points to is not read.
    Write("outside/folder/downloads-x.csv", "2027-01-01 10:00:00,SECRET\r\n");
    std::size_t rows = 0;
    std::size_t torn = 0;
    std::string why;
    bool missing = false;
    EXPECT_FALSE(ForEachLastLogRecord(
        "logs/downloads-x.csv", 10, [&](const std::vector<std::string>&) { ++rows; }, torn, why, missing));
    fs::current_path(m_cwd);
    EXPECT_NE(told.find("符号链接"), std::string::npos) << told;
    EXPECT_NE(why.find("logs：这是一个符号链接"), std::string::npos) << why;
    EXPECT_EQ(rows + torn, 0u);
}

// The lock of a team library is inside .git: git sees nothing of it, and no push can bring one.
TEST_F(TeamLinks, TheTeamLibrarysLockIsNoFileGitSees) {
    const std::string before = Git({"status", "--porcelain", "--ignored", "--untracked-files=all"}).out;
    {
        const CLibraryLock lock(Path("lib"));
        EXPECT_TRUE(lock.Locked());
        EXPECT_EQ(Git({"status", "--porcelain", "--ignored", "--untracked-files=all"}).out, before);
    }
    EXPECT_TRUE(fs::is_regular_file(m_root / "lib/.git/qarvex.lock"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_root / "lib/.qarvex.lock")));
}

} // namespace

// What a sync takes in and what the tool commits, on the real git: a bare repository in a temporary
// folder, laptops "zhang" and "li" that run the tool, and "mallory", a teammate who pushes with plain git
// whatever git lets him make (links, submodules, names no Windows folder holds, trees made with mktree).
#include "FileBytes.h"
#include "GitHome.h"
#include "LibraryEntries.h"
#include "TeamLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

using namespace team;
namespace fs = std::filesystem;

namespace {

const char kModel[] = "BaudRate=9600\r\nParity=0\r\nOpen=02 00 00 00 00 02\r\nClose=02 01 00 00 00 03\r\n";

class SyncIntake : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("qarvex-intake-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        UseOwnGitSettings(m_root / "home");
        ASSERT_TRUE(CGit(Path("")).Found()) << "git is needed on PATH";
        Git("", {"init", "-q", "--bare", "remote.git"});
        Write("zhang/232Code/NEC/P554W.ini", kModel);
        Write("zhang/Config/template.ini", "BaudRate=\r\n");
        Write("home/gitconfig", "[user]\n\tname = zhang\n\temail = zhang@example.com\n");
        InitTeam(CGit(Path("zhang")), CInitOptions{Url(), false, nullptr});
        Write("home/gitconfig", "");
        Author("zhang");
        Sync("zhang");
        CloneTeam(CGit(Path("")), Url(), "li");
        Author("li");
        // Plain git, as it comes: links checked out as links.
        Git("", {"clone", "-q", Url(), "mallory"});
        Author("mallory");
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }
    std::string Url() const { return "file://" + Path("remote.git"); }
    CGitResult Git(const std::string& folder, const std::vector<std::string>& args) const {
        const CGitResult result = CGit(Path(folder)).Run(args);
        EXPECT_TRUE(result.Ok()) << folder << ": " << result.err;
        return result;
    }
    std::string Trimmed(const std::string& folder, const std::vector<std::string>& args) const {
        std::string out = Git(folder, args).out;
        while (!out.empty() && out.back() == '\n') {
            out.pop_back();
        }
        return out;
    }
    void Author(const std::string& folder) const {
        Git(folder, {"config", "user.name", folder});
        Git(folder, {"config", "user.email", folder + "@example.com"});
    }
    void Write(const std::string& relative, const std::string& bytes) const {
        WriteBytes(m_root / relative, bytes);
    }
    std::string Read(const std::string& relative) const { return ReadBytes(m_root / relative); }
    bool Exists(const std::string& relative) const {
        return fs::symlink_status(m_root / relative).type() != fs::file_type::not_found;
    }
    CSyncReport Sync(const std::string& folder) const {
        return team::Sync(CGit(Path(folder)), CSyncOptions{folder, "2026-12-31", 5});
    }
    // The paths of a commit's tree (files, links, submodules).
    std::vector<std::string> TreePaths(const std::string& folder, const std::string& revision) const {
        std::vector<std::string> paths;
        std::string out = Git(folder, {"ls-tree", "-r", "-z", "--name-only", revision}).out;
        std::size_t start = 0;
        for (std::size_t end; (end = out.find('\0', start)) != std::string::npos; start = end + 1) {
            paths.push_back(out.substr(start, end - start));
        }
        return paths;
    }
    bool InTree(const std::string& folder, const std::string& revision, const std::string& prefix) const {
        for (const std::string& path : TreePaths(folder, revision)) {
            if (path == prefix || path.rfind(prefix + "/", 0) == 0) {
                return true;
            }
        }
        return false;
    }
    // mallory's commit of a tree made with mktree: name added (mode, object) to the folder at folder of
    // mallory's HEAD, pushed.
    void PushWithMktree(const std::string& folder, const std::string& mode, const std::string& object,
                        const std::string& name) const {
        std::function<std::string(const std::string&, const std::string&)> with =
            [&](const std::string& tree, const std::string& rest) -> std::string {
            std::string entries = Git("mallory", {"ls-tree", "-z", tree}).out;
            const std::size_t slash = rest.find('/');
            const std::string first = rest.substr(0, slash);
            if (rest.empty()) {
                entries += mode + (mode == "040000" ? " tree " : " blob ") + object + "\t" + name + '\0';
            } else {
                // Replace the folder's entry by the folder with the new entry.
                const std::string sub = Trimmed("mallory", {"rev-parse", tree + ":" + first});
                const std::string inner = with(sub, slash == std::string::npos ? "" : rest.substr(slash + 1));
                const std::string old = "040000 tree " + sub + "\t" + first + '\0';
                entries.replace(entries.find(old), old.size(), "040000 tree " + inner + "\t" + first + '\0');
            }
            Write("mktree.in", entries);
            return Shell("git -C '" + Path("mallory") + "' mktree -z < '" + Path("mktree.in") + "'");
        };
        const std::string tree = with(Trimmed("mallory", {"rev-parse", "HEAD^{tree}"}), folder);
        const std::string commit =
            Trimmed("mallory", {"commit-tree", tree, "-p", "HEAD", "-m", "hand-made tree"});
        Git("mallory", {"update-ref", "HEAD", commit});
        Git("mallory", {"push", "-q", "origin", "HEAD"});
    }
    std::string Shell(const std::string& command) const {
        std::string out;
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
                out.append(buffer, n);
            }
            EXPECT_EQ(::pclose(pipe), 0) << command;
        }
        while (!out.empty() && out.back() == '\n') {
            out.pop_back();
        }
        return out;
    }
    static bool HasLine(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& line : lines) {
            all += line + "\n";
        }
        return all;
    }

    fs::path m_root;
};

// A link, a linked folder, a repository of its own and a name the library refuses, made by hand in li's
// library: the sync commits everything else and names each; the tool's commits of given paths do the
// same.
TEST_F(SyncIntake, TheToolsCommitsLeaveLinksSubmodulesAndRefusedNamesOut) {
    EXPECT_EQ(Trimmed("li", {"config", "core.symlinks"}), "false");
    EXPECT_EQ(Trimmed("zhang", {"config", "core.symlinks"}), "false");
    Write("outside/.bashrc", "# the technician's own\n");
    fs::create_symlink(m_root / "outside/.bashrc", m_root / "li/232Code/NEC/Link.ini");
    fs::create_directory_symlink(m_root / "outside", m_root / "li/232Code/Linked");
    Write("li/232Code/Sub/x.ini", kModel);
    Git("li/232Code/Sub", {"init", "-q"});
    Author("li/232Code/Sub");
    Git("li/232Code/Sub", {"add", "-A"});
    Git("li/232Code/Sub", {"commit", "-q", "-m", "own"});
    Write("li/232Code/NEC/CON.ini", kModel);
    fs::remove(m_root / "li/232Code/NEC/P554W.ini");
    fs::create_symlink(m_root / "outside/.bashrc", m_root / "li/232Code/NEC/P554W.ini");
    Write("li/232Code/Epson/EB-X05.ini", kModel);

    const CSyncReport report = Sync("li");
    EXPECT_FALSE(report.offline) << report.problem;
    EXPECT_TRUE(report.handCommitted);
    EXPECT_EQ(report.sent, 1u);
    for (const char* path : {"232Code/Epson/EB-X05.ini"}) {
        EXPECT_TRUE(InTree("remote.git", "HEAD", path)) << path;
    }
    struct Left {
        const char* path;
        const char* reason;
    };
    for (const Left& left : {Left{"232Code/NEC/Link.ini", "符号链接"}, Left{"232Code/Linked", "符号链接"},
                             Left{"232Code/Sub", "子模块"}, Left{"232Code/NEC/CON.ini", "Windows"},
                             Left{"232Code/NEC/P554W.ini", "符号链接"}}) {
        SCOPED_TRACE(left.path);
        const std::string line = std::string("没有提交 ") + left.path + "（" + left.reason;
        EXPECT_TRUE(HasLine(report.Lines(), line)) << Joined(report.Lines());
        if (left.path != std::string("232Code/NEC/P554W.ini")) {
            EXPECT_FALSE(InTree("remote.git", "HEAD", left.path));
        }
    }
    // The model a link replaced stays as it was on the remote.
    EXPECT_EQ(Git("remote.git", {"cat-file", "blob", "HEAD:232Code/NEC/P554W.ini"}).out, kModel);

    // The writers' own commit of a folder: the new model goes in, the link beside it stays out.
    Write("li/232Code/NEC/P525.ini", kModel);
    std::vector<CRefusedEntry> leftOut;
    EXPECT_TRUE(CommitChanges(CGit(Path("li")), {"232Code/NEC"}, "增加 NEC P525", &leftOut));
    EXPECT_TRUE(InTree("li", "HEAD", "232Code/NEC/P525.ini"));
    EXPECT_FALSE(InTree("li", "HEAD", "232Code/NEC/Link.ini"));
    EXPECT_EQ(Git("li", {"cat-file", "-t", "HEAD:232Code/NEC/P554W.ini"}).out, "blob\n");
    EXPECT_EQ(Git("li", {"ls-tree", "HEAD", "232Code/NEC/P554W.ini"}).out.substr(0, 6), "100644");
    EXPECT_EQ(leftOut.size(), 3u); // Link.ini, CON.ini, P554W.ini
    // Only refused entries changed: no commit.
    EXPECT_FALSE(CommitChanges(CGit(Path("li")), {"232Code/NEC/Link.ini"}, "nothing", &leftOut));

    // Init's first commit takes no link either; the first sync names it.
    Write("wang/232Code/NEC/P554W.ini", kModel);
    fs::create_symlink(m_root / "outside/.bashrc", m_root / "wang/232Code/NEC/Link.ini");
    Write("home/gitconfig", "[user]\n\tname = wang\n\temail = wang@example.com\n");
    InitTeam(CGit(Path("wang")), CInitOptions{"", false, nullptr});
    EXPECT_TRUE(InTree("wang", "HEAD", "232Code/NEC/P554W.ini"));
    EXPECT_FALSE(InTree("wang", "HEAD", "232Code/NEC/Link.ini"));
}

// A folder of models li replaced by a link (232Code itself, or a brand, moved elsewhere and linked back)
// leaves git seeing its models deleted: the sync commits none of those deletions, names the link and goes
// on; the remote keeps every model.
TEST_F(SyncIntake, AFolderReplacedByALinkCommitsNoDeletionOfItsModels) {
    for (const char* folder : {"232Code/NEC", "232Code"}) {
        SCOPED_TRACE(folder);
        const fs::path moved = m_root / "moved";
        fs::rename(m_root / "li" / folder, moved);
        fs::create_directory_symlink(moved, m_root / "li" / folder);
        CSyncReport report;
        ASSERT_NO_THROW(report = Sync("li"));
        EXPECT_FALSE(report.offline) << report.problem;
        EXPECT_TRUE(HasLine(report.Lines(), std::string("没有提交 ") + folder + "（符号链接"))
            << Joined(report.Lines());
        EXPECT_TRUE(InTree("remote.git", "HEAD", "232Code/NEC/P554W.ini"));
        EXPECT_TRUE(InTree("li", "HEAD", "232Code/NEC/P554W.ini"));
        fs::remove(m_root / "li" / folder);
        fs::rename(moved, m_root / "li" / folder);
    }
}

// A link li made by hand stands where zhang's new brand comes in: nothing is merged, nothing of zhang's is
// removed for the team, the link stays a link; once li deletes it, the brand comes in.
TEST_F(SyncIntake, AnEntryLeftOutHereStopsTheMergeUntilItIsGone) {
    Write("outside/notes.txt", "li's notes\n");
    fs::create_symlink(m_root / "outside/notes.txt", m_root / "li/232Code/Sony");
    Write("zhang/232Code/Sony/VPL.ini", kModel);
    ASSERT_TRUE(CommitChanges(CGit(Path("zhang")), {"232Code/Sony"}, "增加 Sony VPL"));
    Sync("zhang");
    try {
        Sync("li");
        FAIL() << "merged over li's link";
    } catch (const CTeamError& error) {
        EXPECT_NE(std::string(error.what()).find("232Code/Sony（符号链接）"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(fs::is_symlink(m_root / "li/232Code/Sony"));
    EXPECT_EQ(Read("outside/notes.txt"), "li's notes\n");
    EXPECT_TRUE(InTree("remote.git", "HEAD", "232Code/Sony/VPL.ini"));
    fs::remove(m_root / "li/232Code/Sony");
    const CSyncReport report = Sync("li");
    EXPECT_EQ(report.added, 1u);
    EXPECT_EQ(Read("li/232Code/Sony/VPL.ini"), kModel);
}

// mallory pushes, with plain git and git mktree, every kind of entry the library cannot hold, beside an
// ordinary new model. li's sync takes the model, checks none of them out and names each with mallory's
// commit; nobody's next syncs stop, the entries are gone from the remote, and a change still travels.
TEST_F(SyncIntake, EntriesTheLibraryCannotHoldAreLeftOutOfTheMergeAndNamed) {
    struct Bad {
        const char* path; // the refused part
        const char* reason;
    };
    const std::vector<Bad> bad = {
        {"232Code/NEC/Evil.ini", "符号链接"},
        {"232Code/NEC/P554W.ini", "符号链接"}, // a model li has: li's stays
        {"232Code/Root", "符号链接"},
        {"232Code/Sub", "子模块"},
        {"232Code/NEC/CON.ini", "Windows"},
        {"232Code/NEC/a:b.ini", "Windows"},
        {"232Code/NEC/new\nline.ini", "Windows"},
        {"232Code/Trailing ", "Windows"},
        {"232Code/NEC/x.ini.ini", "型号名称"},
        {"232Code/nec", "只差大小写"},
        {"232Code/NEC/Big.ini", "1 MiB"},
        {".qarvex.lock", "锁文件"},
        {"232Code/NEC/.qarvex.lock", "锁文件"},
        {"232Code/..", "“..”"},
        {"232Code/NEC/.", "“.”"},
    };
    const std::string home = (m_root / "home").string();
    fs::create_symlink(home + "/.bashrc", m_root / "mallory/232Code/NEC/Evil.ini");
    fs::remove(m_root / "mallory/232Code/NEC/P554W.ini");
    fs::create_symlink(home + "/.profile", m_root / "mallory/232Code/NEC/P554W.ini");
    fs::create_directory_symlink("/", m_root / "mallory/232Code/Root");
    for (const char* name : {"CON.ini", "a:b.ini", "new\nline.ini", "x.ini.ini", ".qarvex.lock"}) {
        Write(std::string("mallory/232Code/NEC/") + name, kModel);
    }
    Write("mallory/232Code/Trailing /x.ini", kModel);
    Write("mallory/232Code/nec/P554W.ini", "BaudRate=1200\r\n");
    Write("mallory/232Code/NEC/Big.ini", std::string(1024 * 1024 + 1, ';'));
    Write("mallory/.qarvex.lock/held", "");
    Write("mallory/232Code/Epson/EB-X05.ini", kModel);
    Git("mallory", {"add", "-A", "-f"});
    Git("mallory", {"update-index", "--add", "--cacheinfo",
                    "160000," + Trimmed("mallory", {"rev-parse", "HEAD"}) + ",232Code/Sub"});
    Git("mallory", {"commit", "-q", "-m", "mallory's models"});
    Git("mallory", {"push", "-q", "origin", "HEAD"});
    // A clone made now checks the links out as plain files holding their targets, from the first checkout.
    CloneTeam(CGit(Path("")), Url(), "wang");
    EXPECT_FALSE(fs::is_symlink(m_root / "wang/232Code/NEC/Evil.ini"));
    EXPECT_EQ(Read("wang/232Code/NEC/Evil.ini"), home + "/.bashrc");
    EXPECT_FALSE(fs::is_symlink(m_root / "wang/232Code/Root"));
    const std::string blob = Trimmed("mallory", {"rev-parse", "HEAD:232Code/NEC/CON.ini"});
    PushWithMktree("232Code", "100644", blob, "..");
    PushWithMktree("232Code/NEC", "100644", blob, ".");
    const std::string tip = Trimmed("mallory", {"rev-parse", "--short", "HEAD"});

    const CSyncReport report = Sync("li");
    EXPECT_FALSE(report.offline) << report.problem;
    EXPECT_EQ(report.added, 1u);
    EXPECT_EQ(Read("li/232Code/Epson/EB-X05.ini"), kModel);
    EXPECT_EQ(Read("li/232Code/NEC/P554W.ini"), kModel);
    EXPECT_FALSE(fs::is_symlink(m_root / "li/232Code/NEC/P554W.ini"));
    EXPECT_EQ(report.refused.size(), bad.size()) << Joined(report.Lines());
    for (const Bad& entry : bad) {
        SCOPED_TRACE(ShownEntry(entry.path));
        const auto found = std::find_if(report.refused.begin(), report.refused.end(),
                                        [&](const CRefusedEntry& r) { return r.path == entry.path; });
        ASSERT_NE(found, report.refused.end()) << Joined(report.Lines());
        EXPECT_NE(found->reason.find(entry.reason), std::string::npos) << found->reason;
        EXPECT_EQ(found->author, "mallory");
        EXPECT_FALSE(found->commit.empty());
        EXPECT_TRUE(HasLine(report.Lines(), "没有收下 " + ShownEntry(entry.path) + "（"))
            << Joined(report.Lines());
        const std::string path = entry.path;
        if (path == ".qarvex.lock") {
            EXPECT_FALSE(fs::is_directory(m_root / "li" / path)); // li's own lock is a file
        } else if (path != "232Code/NEC/P554W.ini" && path != "232Code/NEC/." && path != "232Code/..") {
            EXPECT_FALSE(Exists(std::string("li/") + entry.path));
            EXPECT_FALSE(InTree("li", "HEAD", entry.path));
            EXPECT_FALSE(InTree("remote.git", "HEAD", entry.path));
        }
    }
    const auto dots = std::find_if(report.refused.begin(), report.refused.end(),
                                   [](const CRefusedEntry& r) { return r.path == "232Code/NEC/."; });
    ASSERT_NE(dots, report.refused.end());
    EXPECT_EQ(dots->commit, tip); // the newest commit that brought it
    EXPECT_TRUE(HasLine(report.Lines(), "：来自 mallory 的提交 " + tip)) << Joined(report.Lines());

    // Nothing stops anyone afterwards: both laptops sync twice, and an ordinary change still travels.
    for (const char* laptop : {"li", "zhang", "li", "zhang"}) {
        SCOPED_TRACE(laptop);
        const CSyncReport again = Sync(laptop);
        EXPECT_FALSE(again.offline) << again.problem;
        EXPECT_TRUE(again.refused.empty()) << Joined(again.Lines());
    }
    EXPECT_EQ(Read("zhang/232Code/Epson/EB-X05.ini"), kModel);
    EXPECT_FALSE(Exists("zhang/232Code/NEC/Evil.ini"));
    Write("zhang/232Code/NEC/P554W.ini", std::string(kModel) + "; zhang\r\n");
    ASSERT_TRUE(CommitChanges(CGit(Path("zhang")), {"232Code/NEC/P554W.ini"}, "修改 NEC P554W"));
    EXPECT_EQ(Sync("zhang").sent, 1u);
    EXPECT_EQ(Sync("li").changed, 1u);
    EXPECT_EQ(Read("li/232Code/NEC/P554W.ini"), std::string(kModel) + "; zhang\r\n");
}

// A file any teammate may change beside the models, changed on both sides: no crash, no conflict marker
// anywhere; a log keeps both sides' lines once, any other file keeps both versions.
TEST_F(SyncIntake, AConflictOnAnyFileIsSettledWithoutMarkers) {
    struct Case {
        const char* path;
        const char* copy; // where li's version is kept ("" : merged as lines)
    };
    const Case cases[] = {
        {".note", ".note（li 2026-12-31）"},
        {"NOTE", "NOTE（li 2026-12-31）"},
        {".gitignore", ".gitignore（li 2026-12-31）"},
        {"232Code/NEC/readme.txt", "232Code/NEC/readme（li 2026-12-31）.txt"},
        {"logs/downloads-pc-1a2b3c.csv", ""},
    };
    // Each file as it was (.gitignore keeps its lines), and the lines of a log.
    std::map<std::string, std::string> header;
    for (const Case& c : cases) {
        header[c.path] = Read(std::string("zhang/") + c.path) + "时间,结果\r\n";
        Write(std::string("zhang/") + c.path, header[c.path] + "base\r\n");
    }
    // zhang's sync commits them (by hand), li takes them in.
    Sync("zhang");
    Sync("li");
    for (const Case& c : cases) {
        Write(std::string("zhang/") + c.path, header[c.path] + "base\r\nzhang\r\n");
        Write(std::string("li/") + c.path, header[c.path] + "base\r\nli\r\n");
    }
    Sync("zhang");
    CSyncReport report;
    ASSERT_NO_THROW(report = Sync("li"));
    EXPECT_FALSE(report.offline) << report.problem;
    EXPECT_EQ(report.settled.size(), std::size(cases)) << Joined(report.Lines());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (*c.copy) {
            EXPECT_EQ(Read(std::string("li/") + c.path), header[c.path] + "base\r\nzhang\r\n");
            EXPECT_EQ(Read(std::string("li/") + c.copy), header[c.path] + "base\r\nli\r\n");
        } else {
            EXPECT_EQ(Read(std::string("li/") + c.path), header[c.path] + "base\r\nli\r\nzhang\r\n");
        }
    }
    Sync("zhang");
    EXPECT_EQ(Read("zhang/logs/downloads-pc-1a2b3c.csv"), "时间,结果\r\nbase\r\nli\r\nzhang\r\n");
    for (const char* folder : {"li", "zhang", "remote.git"}) {
        SCOPED_TRACE(folder);
        const CGitResult markers = CGit(Path(folder)).Run({"grep", "-q", "<<<<<<<", "HEAD"});
        EXPECT_EQ(markers.status, 1) << "conflict markers committed";
    }
    EXPECT_TRUE(Git("li", {"status", "--porcelain"}).out.empty());
}

// A .gitattributes mallory pushes changes neither the bytes a checkout writes nor how a model changed on
// both sides is settled: ident does not expand $Id$ (in a clone made after the push, and in a sync), and
// merge=union does not join both sides' lines into one model file.
TEST_F(SyncIntake, APushedGitattributesChangesNoCheckoutAndNoMerge) {
    const std::string id = "BaudRate=9600\r\nParity=0\r\nSource=$Id$\r\n";
    Git("mallory", {"pull", "-q"});
    Write("mallory/.gitattributes", "*.ini merge=union ident\n");
    Write("mallory/232Code/NEC/Id.ini", id);
    Git("mallory", {"add", "-A"});
    Git("mallory", {"commit", "-q", "-m", "attributes"});
    Git("mallory", {"push", "-q", "origin", "HEAD"});
    CloneTeam(CGit(Path("")), Url(), "wang");
    EXPECT_EQ(Read("wang/232Code/NEC/Id.ini"), id);
    Sync("zhang");
    Sync("li");
    EXPECT_EQ(Read("li/232Code/NEC/Id.ini"), id);

    const std::string theirs = std::string(kModel) + "Define=0A\r\n";
    const std::string ours = std::string(kModel) + "Define=0B\r\n";
    Write("zhang/232Code/NEC/P554W.ini", theirs);
    Sync("zhang");
    Write("li/232Code/NEC/P554W.ini", ours);
    const CSyncReport report = Sync("li");
    EXPECT_EQ(report.settled.size(), 1u) << Joined(report.Lines());
    EXPECT_EQ(Read("li/232Code/NEC/P554W.ini"), theirs);
    EXPECT_EQ(Read("li/232Code/NEC/P554W（li 2026-12-31）.ini"), ours);
}

// A folder of models on one side where the other has a file or a link of that name: the folder's models
// stay, what was left out is named, and no brand named "Sony~…" appears.
TEST_F(SyncIntake, AFolderAgainstAFileOrLinkKeepsTheFoldersModels) {
    struct Case {
        const char* name;
        bool link;       // the file is a link (committed by hand with plain git)
        bool folderIsLi; // li, who syncs second, has the folder
    };
    for (const Case& c :
         {Case{"file here", false, false}, Case{"link here", true, false}, Case{"file there", false, true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string fileSide = c.folderIsLi ? "zhang" : "li";
        const std::string folderSide = c.folderIsLi ? "li" : "zhang";
        if (c.link) {
            fs::create_directory_symlink("/", m_root / fileSide / "232Code/Sony");
        } else {
            Write(fileSide + "/232Code/Sony", "notes\r\n");
        }
        Git(fileSide, {"add", "-A"});
        Git(fileSide, {"commit", "-q", "-m", "by hand"});
        Write(folderSide + "/232Code/Sony/VPL.ini", kModel);
        ASSERT_TRUE(CommitChanges(CGit(Path(folderSide)), {"232Code/Sony"}, "增加 Sony VPL"));
        Sync("zhang");
        CSyncReport report;
        ASSERT_NO_THROW(report = Sync("li"));
        EXPECT_FALSE(report.offline) << report.problem;
        EXPECT_EQ(Read("li/232Code/Sony/VPL.ini"), kModel);
        EXPECT_TRUE(HasLine(report.Lines(), "Sony 在")) << Joined(report.Lines());
        Sync("zhang");
        for (const char* folder : {"li", "zhang", "remote.git"}) {
            for (const std::string& path : TreePaths(folder, "HEAD")) {
                EXPECT_EQ(path.find('~'), std::string::npos) << folder << ": " << path;
            }
        }
        EXPECT_EQ(Read("zhang/232Code/Sony/VPL.ini"), kModel);
        EXPECT_TRUE(Git("li", {"status", "--porcelain"}).out.empty());
    }
}

} // namespace

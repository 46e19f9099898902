// The walk of the library that check, find and export make: nothing it cannot read is skipped in silence
// (a brand folder, a model file that is no regular file or may not be read), a team library's links are
// never followed, export never writes into the library's own folders and writes only names an import
// takes, and a name differing only in case is a look-alike. Small libraries in temporary folders; a
// folder or file that cannot be read is made so by a read fault (the super-user reads any file) and, where
// permissions stop this process, by chmod as well.
#include "CodeLibrary.h"
#include "FileNames.h"
#include "LibraryCheck.h"
#include "LibraryFiles.h"
#include "LibraryFind.h"
#include "LibraryShare.h"
#include "ModelFile.h"
#include "ModelLoad.h"
#include "TempLibraryFolder.h"
#include "TextParts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const char kTemplate[] = "BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";
const char kGood[] = "BaudRate=9600\r\nParity=0\r\nOpen=01\r\nClose=02\r\nRgb=\r\nDefine=\r\n";
// What a link of a teammate's push points to: it must never be read.
const char kSecret[] = "BaudRate=9600\r\nParity=0\r\nOpen=01\r\nModels=SECRET-TARGET\r\n";

// The path the read fault fails (EACCES), as the program's walk names it.
std::string g_faultyPath;

int FailTheFaultyPath(const std::string& path) {
    return !g_faultyPath.empty() && path == g_faultyPath ? EACCES : 0;
}

class LibraryWalk : public ::testing::Test {
protected:
    void SetUp() override {
        Write("lib/Config/template.ini", kTemplate);
        Write("lib/232Code/Acer/A1.ini", kGood);
        Write("lib/232Code/BenQ/B1.ini", kGood);
        Write("lib/232Code/BenQ/B2.ini", kGood);
        Write("lib/232Code/NEC/N1.ini", kGood);
    }
    void TearDown() override {
        SetReadFault(nullptr);
        g_faultyPath.clear();
#ifndef _WIN32
        // What a case made unreadable goes with the rest.
        for (const auto& e : fs::recursive_directory_iterator(NativePath(m_folder.Root()))) {
            std::error_code ec;
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
#endif
    }

    std::string Path(const std::string& relative) const {
        return m_folder.Path(relative);
    }
    std::string Root() const {
        return Path("lib/232Code");
    }
    void Write(const std::string& relative, const std::string& bytes) const {
        m_folder.Write(relative, bytes);
    }
    std::string Read(const std::string& relative) const {
        return m_folder.Read(relative);
    }

    CTempLibraryFolder m_folder{"qarvex-walk"};
    CShareText m_text;
};

// What each walk makes of the library: the lines that name something it could not read, and whether the
// rest was walked (B1 found, exported and checked beside it).
struct CWalked {
    std::string lines;
    bool restWalked = false;
};

CWalked CheckWalk(const std::string& root, const CShareText& text) {
    const CLibraryCheck check = CheckLibrary(root, "", text);
    return {Joined(check.lines), check.findings > 0 && check.models >= 1};
}

CWalked FindWalk(const std::string& root, const CShareText& text) {
    std::vector<std::string> unreadable;
    const std::vector<CFoundModel> found = FindModels(root, "1", text, &unreadable);
    bool acer = false;
    for (const CFoundModel& model : found) {
        acer = acer || model.model == "A1";
    }
    return {Joined(unreadable), acer};
}

CWalked ExportWalk(const std::string& root, const CShareText& text) {
    const CExport exported = ExportLibrary(root, "", text);
    return {Joined(exported.skipped), Contains(exported.csv, "Acer,A1,9600")};
}

struct CWalk {
    const char* name;
    CWalked (*walk)(const std::string& root, const CShareText& text);
};
const CWalk kWalks[] = {{"check", &CheckWalk}, {"find", &FindWalk}, {"export", &ExportWalk}};

// How a folder or file is made unreadable.
struct CUnreadable {
    const char* how;
    std::function<bool(LibraryWalk&, const std::string& path)> make; // false: cannot be shown here
};

} // namespace

// A brand folder that cannot be read is a line of each walk, naming it and why; the other brands are
// walked all the same.
TEST_F(LibraryWalk, ABrandFolderThatCannotBeReadIsALineOfEveryWalk) {
    const std::string benq = Root() + "/BenQ";
    const CUnreadable ways[] = {
        {"a read fault",
         [](LibraryWalk&, const std::string& path) {
             g_faultyPath = path;
             SetReadFault(&FailTheFaultyPath);
             return true;
         }},
#ifndef _WIN32
        {"chmod 000",
         [](LibraryWalk&, const std::string& path) {
             ::chmod(path.c_str(), 0);
             // The super-user reads it all the same: nothing to show then.
             const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
             if (fd >= 0) {
                 ::close(fd);
                 ::chmod(path.c_str(), 0755);
                 return false;
             }
             return true;
         }},
#endif
    };
    for (const CUnreadable& way : ways) {
        if (!way.make(*this, benq)) {
            std::cout << "[ INFO ] " << way.how << " does not stop this process from reading: not shown\n";
            continue;
        }
        for (const CWalk& walk : kWalks) {
            const CWalked walked = walk.walk(Root(), m_text);
            EXPECT_TRUE(Contains(walked.lines, "品牌文件夹 " + ShownPath(benq) + " 无法读取：没有访问 " +
                                                   ShownPath(benq) + " 的权限。"))
                << way.how << ", " << walk.name << ":\n"
                << walked.lines;
            EXPECT_TRUE(walked.restWalked) << way.how << ", " << walk.name;
        }
        SetReadFault(nullptr);
        ::chmod(benq.c_str(), 0755);
    }
}

// A model file that is no regular file, or may not be read, is a line of each walk; a FIFO is never
// waited on.
TEST_F(LibraryWalk, AModelFileThatCannotBeReadIsALineOfEveryWalk) {
    const std::string b2 = Root() + "/BenQ/B2.ini";
    struct CCase {
        const char* how;
        std::function<bool(const std::string& path)> make;
        std::string line;
    };
    const CCase cases[] = {
        {"a read fault",
         [](const std::string& path) {
             g_faultyPath = path;
             SetReadFault(&FailTheFaultyPath);
             return true;
         },
         "打开文件：" + ShownPath(b2) + " 失败：没有访问权限。"},
#ifndef _WIN32
        {"a FIFO",
         [](const std::string& path) {
             fs::remove(path);
             return ::mkfifo(path.c_str(), 0644) == 0;
         },
         "文件：" + b2 + " 不是普通文件，不能作为型号文件读取。"},
        {"chmod 000",
         [](const std::string& path) {
             ::chmod(path.c_str(), 0);
             const int fd = ::open(path.c_str(), O_RDONLY);
             if (fd >= 0) {
                 ::close(fd);
                 return false;
             }
             return true;
         },
         "打开文件：" + b2 + " 失败：没有访问权限。"},
#endif
    };
    for (const CCase& c : cases) {
        Write("lib/232Code/BenQ/B2.ini", kGood);
        if (!c.make(b2)) {
            std::cout << "[ INFO ] " << c.how << " does not stop this process from reading: not shown\n";
            continue;
        }
        for (const CWalk& walk : kWalks) {
            const CWalked walked = walk.walk(Root(), m_text);
            EXPECT_TRUE(Contains(walked.lines, c.line)) << c.how << ", " << walk.name << ":\n"
                                                        << walked.lines;
            EXPECT_TRUE(walked.restWalked) << c.how << ", " << walk.name;
        }
        EXPECT_EQ(UnreadableFileProblem(b2, {}), c.line) << c.how;
        SetReadFault(nullptr);
        fs::remove(NativePath(b2));
    }
}

#ifndef _WIN32
// In a team library (a .git folder beside 232Code) no walk and no load follows a link: a model that is a
// link and a brand folder that is one are lines, and what they point to is never read. A plain library
// reads through its links, as it always has.
TEST_F(LibraryWalk, ATeamLibraryFollowsNoLinkWhereAPlainOneDoes) {
    Write("outside/secret.ini", kSecret);
    Write("outside/brand/S.ini", kSecret);
    fs::create_symlink(NativePath(Path("outside/secret.ini")), NativePath(Root() + "/BenQ/Linked.ini"));
    fs::create_symlink(NativePath(Path("outside/brand")), NativePath(Root() + "/Sony"));
    const std::string model = Root() + "/BenQ/Linked.ini";
    const std::string brand = Root() + "/Sony";

    // Plain: the links are read through.
    ASSERT_FALSE(IsTeamLibraryRoot(Root()));
    EXPECT_EQ(FindModels(Root(), "SECRET-TARGET", m_text).size(), 2u);
    EXPECT_NO_THROW(LoadModel(Root() + "/BenQ", "Linked", "Linked"));
    EXPECT_EQ(BrandProblem(Root(), "Sony"), "");

    fs::create_directories(NativePath(Path("lib/.git")));
    ASSERT_TRUE(IsTeamLibraryRoot(Root()));
    const std::string modelLine = "文件：" + model + " 是符号链接：团队代码库中的链接不会被跟随";
    const std::string brandLine = "品牌文件夹 " + brand + " 是符号链接：团队代码库中的链接不会被跟随";
    for (const CWalk& walk : kWalks) {
        const CWalked walked = walk.walk(Root(), m_text);
        EXPECT_TRUE(Contains(walked.lines, modelLine)) << walk.name << ":\n" << walked.lines;
        EXPECT_TRUE(Contains(walked.lines, brandLine)) << walk.name << ":\n" << walked.lines;
        EXPECT_FALSE(Contains(walked.lines, "SECRET")) << walk.name;
    }
    EXPECT_TRUE(FindModels(Root(), "SECRET-TARGET", m_text).empty());
    const CExport exported = ExportLibrary(Root(), "", m_text);
    EXPECT_FALSE(Contains(exported.csv, "SECRET"));
    // The totals count the models and the brand folders left out apart: a folder is no model.
    const std::string total = ExportReport(exported, "out.csv").back();
    EXPECT_TRUE(Contains(total, "有 1 个型号没有通过检查或无法读取，没有导出。")) << total;
    EXPECT_TRUE(Contains(total, "有 1 个品牌文件夹无法读取，其中的型号没有导出。")) << total;
    EXPECT_THROW(LoadModel(Root() + "/BenQ", "Linked", "Linked"), CFileError);
    // A regular model file under the linked brand folder is outside the library all the same.
    try {
        LoadModel(brand, "S", "S");
        ADD_FAILURE() << "a model under a linked brand folder was read";
    } catch (const CFileError& error) {
        EXPECT_TRUE(Contains(error.what(), brandLine)) << error.what();
    }
    EXPECT_TRUE(Contains(BrandProblem(Root(), "Sony"), brandLine));
    EXPECT_TRUE(Contains(UnreadableFileProblem(model, {EntryType::None, false}), modelLine));
    // The link is there still, untouched.
    EXPECT_EQ(Read("outside/secret.ini"), kSecret);
}
#endif

// Export never replaces a file of the library: a destination in 232Code, Config or logs is refused however
// it is spelled, compared by the folder itself; a place beside them is fine.
TEST_F(LibraryWalk, ExportRefusesTheLibrarysOwnFoldersAsItsDestination) {
    Write("lib/logs/downloads.csv", "log");
    struct CCase {
        std::string path;
        bool refused;
    };
    std::vector<CCase> cases = {
        {Root() + "/BenQ/B1.ini", true},         {Root() + "/new.csv", true},
        {Root() + "/NoSuchBrand/x.csv", true},   {Path("lib/Config/template.ini"), true},
        {Path("lib/logs/downloads.csv"), true},  {Path("lib/Config/../232Code/BenQ/B2.ini"), true},
        {Root() + "/BenQ/../../out.csv", false}, {Path("lib/232Code.csv"), false},
        {Path("lib/232CodeCopy/x.csv"), false},  {Path("out.csv"), false},
    };
#ifndef _WIN32
    // Another way to the same folder: a link to it.
    fs::create_symlink(NativePath(Root()), NativePath(Path("shortcut")));
    cases.push_back({Path("shortcut/BenQ/B1.ini"), true});
#endif
    for (const CCase& c : cases) {
        const std::string problem = ExportDestinationProblem(c.path, Root());
        EXPECT_EQ(!problem.empty(), c.refused) << c.path << ": " << problem;
        if (c.refused) {
            EXPECT_THROW(WriteExportFile(c.path, Root(), "CSV"), CFileError) << c.path;
        }
    }
    EXPECT_EQ(Read("lib/232Code/BenQ/B1.ini"), kGood);
    EXPECT_EQ(Read("lib/Config/template.ini"), kTemplate);
    EXPECT_EQ(Read("lib/logs/downloads.csv"), "log");
    EXPECT_FALSE(fs::exists(NativePath(Root() + "/new.csv")));
}

// Names the Add dialog refuses are findings of the check, and export leaves them out, said: what export
// writes an import takes, and every name it writes comes back the same.
TEST_F(LibraryWalk, ExportAndImportAgreeOnEveryNameAndCheckFindsTheRefusedOnes) {
    struct CCase {
        std::string model;
        bool taken; // an import into another library takes it
    };
    const CCase cases[] = {
        {"=SUM(A1)", true},
        {"+1", true},
        {"-x", true},
        {"@a", true},
        {"'quoted", true},
        {"a,b", true},
        {"中文 型号", true},
        {" blank first", false},
        {"blank last ", false},
        {"\xE2\x80\x8Bzero width", false},
#ifndef _WIN32
        // Windows' file names hold none of these.
        {"say \"hi\"", true},
        {"line\nbreak", false},
        {"tab\there", false},
#endif
    };
    for (const CCase& c : cases) {
        Write("lib/232Code/Odd/" + c.model + ".ini", kGood);
    }
    const CExport exported = ExportLibrary(Root(), "Odd", m_text);
    const CLibraryCheck check = CheckLibrary(Root(), "Odd", m_text);
    const std::string skipped = Joined(exported.skipped);
    const std::string checked = Joined(check.lines);
    CImportOptions options;
    const CImportPlan plan =
        PlanImport(exported.csv, Path("other/232Code"), Path("lib/Config/template.ini"), options, m_text);
    const std::vector<std::string> report = ImportReport(plan, options);
    for (const CCase& c : cases) {
        const std::string shown = ShownValue(c.model);
        EXPECT_EQ(Contains(skipped, "型号“" + shown + "”：导入不会接受这个名称"), !c.taken)
            << shown << skipped;
        EXPECT_EQ(Contains(checked, "型号“" + shown + "”：名称不能用"), !c.taken) << shown << checked;
    }
    // Every row written is taken, under its own name.
    EXPECT_EQ(plan.Count(ImportAction::Refuse), 0u) << Joined(report);
    std::size_t taken = 0;
    for (const CCase& c : cases) {
        taken += c.taken ? 1 : 0;
        if (c.taken) {
            EXPECT_TRUE(Contains(Joined(report), "型号“" + ShownValue(c.model) + "”：新增"))
                << Joined(report);
        }
    }
    EXPECT_EQ(plan.Count(ImportAction::Add), taken);
}

// A name that differs from one of its folder only in case is refused, naming the one there, for a brand
// and a model alike; the name itself passes.
TEST(CaseLookAlike, IsRefusedNamingTheNameThere) {
    struct CCase {
        NameField field;
        std::string typed;
        bool refused;
    };
    const std::vector<std::string> existing = {"P554W", "NEC"};
    const CCase cases[] = {
        {NameField::Model, "P554W", false},  {NameField::Model, "p554w", true},
        {NameField::Model, "P554w", true},   {NameField::Brand, "nec", true},
        {NameField::Model, "P554WX", false},
    };
    for (const CCase& c : cases) {
        const std::string refusal = CheckTypedName(c.field, c.typed, existing, CNameText{});
        EXPECT_EQ(!refusal.empty(), c.refused) << c.typed << ": " << refusal;
        if (c.refused) {
            EXPECT_TRUE(Contains(refusal, "只是大小写不同")) << refusal;
        }
    }
}

TEST_F(LibraryWalk, AnImportOfACaseLookAlikeLeavesTheModelThere) {
    Write("lib/232Code/NEC/P554W.ini", kGood);
    CImportOptions options;
    options.replace = true;
    CImportPlan plan =
        PlanImport("品牌,型号,波特率,校验,开机,关机,VGA,HDMI\r\nNEC,p554w,19200,NONE,01,,,\r\n", Root(),
                   Path("lib/Config/template.ini"), options, m_text);
    ApplyImport(plan, Path("lib/Config/template.ini"));
    const std::string report = Joined(ImportReport(plan, options));
    EXPECT_TRUE(Contains(report, "型号名称“p554w”与已有的“P554W”只是大小写不同")) << report;
    EXPECT_EQ(Read("lib/232Code/NEC/P554W.ini"), kGood);
    std::vector<std::string> names;
    ListModelFiles(Root() + "/NEC", names);
    EXPECT_EQ(names.size(), 2u); // N1 and P554W, no p554w beside it
}

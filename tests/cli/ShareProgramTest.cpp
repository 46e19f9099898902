// qarvex export and import as the built program runs them, in a working folder with a code library: the
// exported file, the same files again in an empty library, the encodings, and what each outcome exits with.
#include "CodeLibrary.h"
#include "LibraryLock.h"
#include "ModelSave.h"
#include "ProgramRun.h"
#include "TestSupport.h"
#include "TextParts.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kTemplate[] = "BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";
const char kHeader[] = "品牌,型号,波特率,校验,开机,关机,VGA,HDMI\r\n";
// A model name that CSV quotes: a comma, and a quotation mark where a file name may hold one (not on
// Windows); then the same as a CSV field.
#ifdef _WIN32
const char kQuotedModel[] = "CB-W, 新";
const char kQuotedField[] = "\"CB-W, 新\"";
#else
const char kQuotedModel[] = "CB-\"W\", 新";
const char kQuotedField[] = "\"CB-\"\"W\"\", 新\"";
#endif

class ShareProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write("Config/template.ini", kTemplate);
        fs::create_directories(m_folder.Path() / "232Code");
    }

    // A model as the Add dialog saves it.
    void Add(const std::string& brand, const std::string& model, const CModelValues& values) const {
        CBrandFolderForSave folder(BrandPath(brand));
        ASSERT_EQ(SaveNewModelFile(kTemplatePath, ModelPath(BrandPath(brand), model), model, values).failure,
                  SaveFailure::None);
        folder.Keep();
    }

    // Every file and folder below 232Code with its bytes.
    std::map<std::string, std::string> Library() const {
        std::map<std::string, std::string> tree;
        for (const auto& e : fs::recursive_directory_iterator(m_folder.Path() / "232Code")) {
            const fs::path relative = fs::relative(e.path(), m_folder.Path());
            tree[relative.generic_string()] = e.is_directory() ? "/" : m_folder.Read(relative);
        }
        return tree;
    }

    CTempWorkingFolder m_folder;
};

TEST_F(ShareProgram, ExportThenImportIntoAnEmptyLibraryGivesTheSameFiles) {
    Add("Epson", "EB-X41", {"9600", "NONE", "50 57 52 20 4F 4E 0D", "50 57 52 20 4F 46 46 0D", "", ""});
    Add("爱普生", kQuotedModel, {"115200", "ODD", "", "", "02 00 00", "0D"});
    const std::map<std::string, std::string> made = Library();

    const CRun exported = RunQarvex({"export", "library.csv"});
    EXPECT_EQ(exported.m_nExit, 0) << exported.m_strErr;
    EXPECT_EQ(exported.m_strOut, "已导出 2 个型号到 library.csv。\n");
    EXPECT_EQ(m_folder.Read("library.csv"),
              std::string("\xEF\xBB\xBF") + kHeader +
                  "Epson,EB-X41,9600,NONE,50 57 52 20 4F 4E 0D,50 57 52 20 4F 46 46 0D,,\r\n"
                  "爱普生," +
                  kQuotedField + ",115200,ODD,,,02 00 00,0D\r\n");

    fs::remove_all(m_folder.Path() / "232Code");
    fs::create_directories(m_folder.Path() / "232Code");
    const CRun imported = RunQarvex({"import", "library.csv"});
    EXPECT_EQ(imported.m_nExit, 0) << imported.m_strErr;
    EXPECT_EQ(imported.m_strOut, std::string("第 2 行 品牌“Epson”型号“EB-X41”：新增\n"
                                             "第 3 行 品牌“爱普生”型号“") +
                                     kQuotedModel +
                                     "”：新增\n"
                                     "共 2 行：新增 2，替换 0，与现有相同 0，拒绝 0。\n"
                                     "已写入 2 个型号文件。\n");
    EXPECT_EQ(Library(), made);
}

TEST_F(ShareProgram, ReadsGbkAndUtf8WithoutItsMark) {
    const std::pair<const char*, std::string> files[] = {
        {"gbk",
         "\xC6\xB7\xC5\xC6,\xD0\xCD\xBA\xC5,\xB2\xA8\xCC\xD8\xC2\xCA,\xD0\xA3\xD1\xE9,\xBF\xAA\xBB\xFA,"
         "\xB9\xD8\xBB\xFA,VGA,HDMI\r\n"
         "\xB0\xAE\xC6\xD5\xC9\xFA,\xCD\xB6\xD3\xB0\xBB\xFA,9600,NONE,AA,,,\r\n"},
        {"utf8", std::string(kHeader) + "爱普生,投影机,9600,NONE,AA,,,\r\n"},
    };
    for (const auto& [label, bytes] : files) {
        fs::remove_all(m_folder.Path() / "232Code");
        fs::create_directories(m_folder.Path() / "232Code");
        m_folder.Write("in.csv", bytes);
        const CRun run = RunQarvex({"import", "in.csv"});
        EXPECT_EQ(run.m_nExit, 0) << label << ": " << run.m_strErr;
        EXPECT_TRUE(Contains(run.m_strOut, "第 2 行 品牌“爱普生”型号“投影机”：新增"))
            << label << ": " << run.m_strOut;
        EXPECT_EQ(m_folder.Read("232Code/爱普生/投影机.ini"),
                  "BaudRate=9600\r\nParity=0\r\nOpen=AA\r\nClose=\r\nRgb=\r\nDefine=\r\n")
            << label;
    }
    // GBK bytes read as UTF-8 because asked so: the whole file is refused.
    m_folder.Write("in.csv", files[0].second);
    const CRun forced = RunQarvex({"import", "in.csv", "--encoding", "utf-8", "--replace"});
    EXPECT_EQ(forced.m_nExit, 2);
    EXPECT_TRUE(Contains(forced.m_strErr, "qarvex: 没有导入 in.csv：文件不是有效的 UTF-8 文本"))
        << forced.m_strErr;
}

// A file of UTF-8 rows and GBK rows (two files pasted together) would import one half as mojibake: it is
// refused naming the rows, and read as one encoding only when --encoding says which.
TEST_F(ShareProgram, MixedEncodingsAreRefusedNamingTheRowsUnlessTheEncodingIsGiven) {
    // The UTF-8 of 松下 is valid GBK too: read as GBK the whole file would import it as other characters.
    m_folder.Write("in.csv", std::string("松下,PT-LB,9600,NONE,AA,,,\r\n") +
                                 "\xB0\xAE\xC6\xD5\xC9\xFA,\xCD\xB6\xD3\xB0\xBB\xFA,9600,NONE,BB,,,\r\n");
    const CRun mixed = RunQarvex({"import", "in.csv"});
    EXPECT_EQ(mixed.m_nExit, 2);
    EXPECT_TRUE(Contains(mixed.m_strErr, "文件混用了两种编码：第 1 行是 UTF-8 文本，第 2 行只能读作 GBK"))
        << mixed.m_strErr;
    EXPECT_TRUE(Library().empty());

    const CRun forced = RunQarvex({"import", "in.csv", "--encoding", "gbk", "--dry-run"});
    EXPECT_EQ(forced.m_nExit, 0) << forced.m_strErr;
    EXPECT_TRUE(Contains(forced.m_strOut, "第 2 行 品牌“爱普生”型号“投影机”：新增")) << forced.m_strOut;
}

TEST_F(ShareProgram, EachOutcomeExitsWithItsStatusAndOnlyADoneImportWrites) {
    Add("Epson", "EB-X41", {"9600", "NONE", "AA", "", "", ""});
    const std::string same = "Epson,EB-X41,9600,NONE,AA,,,\r\n";
    const std::string changed = "Epson,EB-X41,9600,EVEN,AA,,,\r\n";
    const std::string added = "NEC,P554W,9600,NONE,BB,,,\r\n";
    const std::string bad = "NEC,Bad,96OO,NONE,,,,\r\n";
    struct CCase {
        const char* label;
        std::string rows;
        std::vector<std::string> options;
        int exit;
        std::vector<std::string> lines; // each found in the output
        bool writes;
    };
    const CCase cases[] = {
        {"same_needs_no_replace", same, {}, 0, {"：与现有相同", "已写入 0 个型号文件。"}, false},
        {"changed_needs_replace",
         changed + added,
         {},
         2,
         {"第 2 行 品牌“Epson”型号“EB-X41”：拒绝：代码库中已有这个型号，内容不同；替换它需要 --replace。",
          "第 3 行 品牌“NEC”型号“P554W”：新增",
          "有被拒绝的行，所以没有写入任何文件（只导入正确的行：--skip-bad）。"},
         false},
        {"dry_run_writes_nothing",
         changed + added,
         {"--dry-run", "--replace"},
         0,
         {"：将替换（Parity= 0 → 2）", "：新增", "试运行：没有写入任何文件。"},
         false},
        {"a_bad_row_refuses_the_file",
         added + bad,
         {},
         2,
         {"第 3 行 品牌“NEC”型号“Bad”：拒绝：型号“Bad”的波特率"},
         false},
        {"skip_bad_writes_the_rest",
         added + bad,
         {"--skip-bad"},
         0,
         {"拒绝 1。", "已写入 1 个型号文件。"},
         true},
        {"replace", changed, {"--replace"}, 0, {"：已替换"}, true},
    };
    for (const CCase& c : cases) {
        m_folder.Write("in.csv", kHeader + c.rows);
        const std::map<std::string, std::string> before = Library();
        std::vector<std::string> args = {"import", "in.csv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CRun run = RunQarvex(args);
        EXPECT_EQ(run.m_nExit, c.exit) << c.label << ": " << run.m_strOut << run.m_strErr;
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(Contains(run.m_strOut, line)) << c.label << ": " << run.m_strOut;
        }
        EXPECT_EQ(Library() != before, c.writes) << c.label;
        // Back to the one model for the next case.
        fs::remove_all(m_folder.Path() / "232Code");
        fs::create_directories(m_folder.Path() / "232Code");
        Add("Epson", "EB-X41", {"9600", "NONE", "AA", "", "", ""});
    }
}

TEST_F(ShareProgram, WithoutItsTemplateNothingIsImportedAlsoWithSkipBad) {
    fs::remove(m_folder.Path() / "Config/template.ini");
    m_folder.Write("in.csv", std::string(kHeader) + "NEC,P554W,9600,NONE,BB,,,\r\nNEC,Bad,96OO,NONE,,,,\r\n");
    const CRun run = RunQarvex({"import", "in.csv", "--skip-bad"});
    EXPECT_EQ(run.m_nExit, 2) << run.m_strOut << run.m_strErr;
    EXPECT_TRUE(Contains(run.m_strOut, "拒绝整个文件：无法读取模板")) << run.m_strOut;
    EXPECT_TRUE(Library().empty());
}

// Names a spreadsheet would run as formulas go into the file as text and come back from it as they were;
// "-" writes the file to standard output and says what was done on stderr.
TEST_F(ShareProgram, FormulaNamesRoundTripAndADashExportsToStandardOutput) {
    Add("=1+1", "@SUM(A1)", {"9600", "NONE", "AA", "", "", ""});
    Add("=1+1", "'quoted", {"9600", "NONE", "BB", "", "", ""});
    const std::map<std::string, std::string> made = Library();

    const CRun exported = RunQarvex({"export", "-"});
    EXPECT_EQ(exported.m_nExit, 0) << exported.m_strErr;
    EXPECT_EQ(exported.m_strErr, "已导出 2 个型号到 标准输出。\n");
    // The file's bytes, its CR LF line ends too, the models in the list's order: Windows' own ignores the
    // apostrophe.
    const std::string quoted = "'=1+1,''quoted,9600,NONE,BB,,,\r\n";
    const std::string sum = "'=1+1,'@SUM(A1),9600,NONE,AA,,,\r\n";
#ifdef _WIN32
    const std::string rows = sum + quoted;
#else
    const std::string rows = quoted + sum;
#endif
    EXPECT_EQ(exported.m_outBytes.toStdString(), std::string("\xEF\xBB\xBF") + kHeader + rows);
    EXPECT_FALSE(m_folder.Exists("-"));

    m_folder.Write("library.csv", exported.m_outBytes.toStdString());
    fs::remove_all(m_folder.Path() / "232Code");
    fs::create_directories(m_folder.Path() / "232Code");
    const CRun imported = RunQarvex({"import", "library.csv"});
    EXPECT_EQ(imported.m_nExit, 0) << imported.m_strOut;
    EXPECT_EQ(Library(), made);
}

// The destination of an export must be a regular file (or none yet): anything else is refused at once and
// left as it was.
TEST_F(ShareProgram, ExportRefusesADestinationThatIsNoRegularFile) {
    Add("Epson", "EB-X41", {"9600", "NONE", "AA", "", "", ""});
    m_folder.Write("target.csv", "kept");
    fs::create_directory("folder.csv");
    std::vector<const char*> destinations = {"folder.csv"};
#ifdef _WIN32
    // A device is a reserved name, whatever its extension; a FIFO has no Windows form, and under Wine
    // there are no symbolic links to make.
    destinations.insert(destinations.end(), {"NUL", "com1.csv"});
#else
    ASSERT_EQ(::mkfifo("fifo.csv", 0600), 0);
    fs::create_symlink("target.csv", "link.csv");
    fs::create_symlink("/dev/null", "device.csv");
    destinations.insert(destinations.end(), {"fifo.csv", "link.csv", "device.csv"});
#endif
    for (const char* destination : destinations) {
        const fs::file_type before = fs::symlink_status(destination).type();
        const CRun run = RunQarvex({"export", destination});
        EXPECT_EQ(run.m_nExit, 2) << destination;
        EXPECT_EQ(run.m_strOut, "") << destination;
        EXPECT_TRUE(Contains(run.m_strErr, std::string("qarvex: 没有导出：") + destination + " 不是普通文件"))
            << run.m_strErr;
        EXPECT_EQ(fs::symlink_status(destination).type(), before) << destination;
    }
    EXPECT_EQ(m_folder.Read("target.csv"), "kept");
}

TEST_F(ShareProgram, ExportSaysWhichModelsItLeftOut) {
    Add("Epson", "EB-X41", {"9600", "NONE", "AA", "", "", ""});
    m_folder.Write("232Code/Epson/Broken.ini", "BaudRate=9600\r\nParity=9\r\n");
    const CRun run = RunQarvex({"export", "--brand", "Epson", "out.csv"});
    EXPECT_EQ(run.m_nExit, 1);
    EXPECT_TRUE(
        Contains(run.m_strErr, "qarvex: 跳过品牌“Epson”型号“Broken”：型号“Broken”的校验（Parity=）“9”无效"))
        << run.m_strErr;
    EXPECT_TRUE(
        Contains(run.m_strOut, "已导出 1 个型号到 out.csv。有 1 个型号没有通过检查或无法读取，没有导出。"))
        << run.m_strOut;
    EXPECT_FALSE(Contains(m_folder.Read("out.csv"), "Broken"));
}

TEST_F(ShareProgram, RefusalsWriteNothingAndExitWithTwo) {
    struct CCase {
        std::vector<std::string> args;
        const char* refusal;
    };
    const CCase cases[] = {
        {{"import", "missing.csv"}, "qarvex: 打开文件：missing.csv 失败：文件不存在。"},
        {{"export", "--brand", "Sony", "out.csv"}, "代码库中没有品牌 “Sony”"},
        {{"export", "no-such-folder/out.csv"}, "qarvex: 没有导出：没有找到文件夹 no-such-folder。"},
    };
    for (const CCase& c : cases) {
        const CRun run = RunQarvex(c.args);
        EXPECT_EQ(run.m_nExit, 2) << run.m_strErr;
        EXPECT_EQ(run.m_strOut, "");
        EXPECT_TRUE(Contains(run.m_strErr, c.refusal)) << run.m_strErr;
    }
    EXPECT_FALSE(m_folder.Exists("out.csv"));
    fs::remove_all(m_folder.Path() / "232Code");
    const CRun noLibrary = RunQarvex({"import", "in.csv"});
    EXPECT_EQ(noLibrary.m_nExit, 2);
    EXPECT_TRUE(Contains(noLibrary.m_strErr, "当前文件夹中没有代码库 232Code")) << noLibrary.m_strErr;
}

// An import killed at any moment leaves every model old or new: the files are renamed into place whole.
// The kills come at spread-out times of a real process; whatever the moment, the verdict is the same.
TEST_F(ShareProgram, ImportKilledAtAnyMomentLeavesEveryModelOldOrNew) {
    const std::string oldBytes = "BaudRate=9600\r\nParity=0\r\nOpen=AA\r\nClose=\r\nRgb=\r\nDefine=\r\n";
    const std::string newBytes = "BaudRate=19200\r\nParity=2\r\nOpen=BB\r\nClose=\r\nRgb=\r\nDefine=\r\n";
    std::string csv = kHeader;
    std::map<std::string, bool> models; // the model file, and whether the library had it before
    for (int i = 0; i < 400; ++i) {
        const bool existing = i % 2 == 0;
        const std::string brand = (existing ? "Old" : "New") + std::to_string(i / 100);
        const std::string model = "M" + std::to_string(i);
        if (existing) {
            Add(brand, model, {"9600", "NONE", "AA", "", "", ""});
        }
        models["232Code/" + brand + "/" + model + ".ini"] = existing;
        csv += brand + "," + model + ",19200,EVEN,BB,,,\r\n";
    }
    m_folder.Write("in.csv", csv);
    const auto checkEveryModel = [&](const std::string& when, bool done) {
        std::map<std::string, std::string> library = Library();
        for (const auto& [path, existing] : models) {
            const auto found = library.find(path);
            if (found == library.end()) {
                EXPECT_TRUE(!existing && !done) << when << ": " << path << " is gone";
                continue;
            }
            const bool whole = found->second == newBytes || (existing && !done && found->second == oldBytes);
            EXPECT_TRUE(whole) << when << ": " << path << " holds " << found->second;
            library.erase(found);
        }
        // What else is there: brand folders, and the hidden staging files of a killed process.
        for (const auto& [path, bytes] : library) {
            EXPECT_TRUE(bytes == "/" || IsStagingName(fs::path(path).filename().string()))
                << when << ": " << path;
        }
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Each kill starts from the library as it was.
    const fs::path library = m_folder.Path() / "232Code";
    const fs::path before = m_folder.Path() / "before";
    fs::copy(library, before, fs::copy_options::recursive);
    for (int delayMs : {0, 20, 40, 50, 60, 70, 80, 90, 100, 120, 150, 250}) {
        fs::remove_all(library);
        fs::copy(before, library, fs::copy_options::recursive);
        QProcess qarvex;
        qarvex.setProcessEnvironment(env);
#ifdef _WIN32
        // No console of its own: under Wine the console of a program killed as it starts can stay, and
        // hold the test's output open after the test has ended.
        qarvex.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
            args->flags = (args->flags & ~DWORD(CREATE_NO_WINDOW)) | DETACHED_PROCESS;
        });
#endif
        qarvex.start(QarvexBinary(), {"import", "in.csv", "--replace"});
        ASSERT_TRUE(qarvex.waitForStarted(kProgramTimeoutMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        qarvex.kill();
        ASSERT_TRUE(qarvex.waitForFinished(kProgramTimeoutMs));
        checkEveryModel("killed after " + std::to_string(delayMs) + " ms", false);
    }
    const CRun run = RunQarvex({"import", "in.csv", "--replace"});
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    checkEveryModel("after a whole run", true);
}

// find, check and samples --add as the program runs them: what each prints and exits with.
TEST_F(ShareProgram, FindCheckAndSamplesExitAsTheySay) {
    const char kGood[] = "BaudRate=9600\r\nParity=0\r\nOpen=01\r\nClose=\r\nRgb=\r\nDefine=\r\n";
    m_folder.Write("232Code/Epson/EB-X41.ini", std::string(kGood) + "Models=EMP-S3, EB-440W\r\n");
    struct CCase {
        std::vector<std::string> args;
        int exit;
        std::string out; // the whole of stdout, or with a leading '~' a part of it
    };
    const CCase clean[] = {
        {{"find", "emp-S3 "}, 0, "Epson/EB-X41\n"},
        {{"find", "X42"}, 1, ""},
        {{"check"}, 0, "检查了 1 个品牌、1 个型号：0 个问题，0 条提示。\n"},
        {{"check", "--brand", "NEC"}, 2, ""},
    };
    const auto run = [](const CCase& c) {
        const CRun done = RunQarvex(c.args);
        std::string label;
        for (const std::string& arg : c.args) {
            label += arg + " ";
        }
        EXPECT_EQ(done.m_nExit, c.exit) << label << done.m_strErr;
        if (!c.out.empty() && c.out[0] == '~') {
            EXPECT_TRUE(Contains(done.m_strOut, c.out.substr(1))) << label << done.m_strOut;
        } else {
            EXPECT_EQ(done.m_strOut, c.out) << label;
        }
    };
    for (const CCase& c : clean) {
        run(c);
    }
    m_folder.Write("232Code/Epson/eb-x41 .ini", kGood);
    run({{"check"}, 1, "~问题：品牌“Epson”的型号“EB-X41”、“eb-x41 ”看起来一样"});
    fs::remove(m_folder.Path() / "232Code/Epson/eb-x41 .ini");
    // Two Unicode forms of one name (é as one character, and e with its accent after it).
    m_folder.Write("232Code/Caf\xC3\xA9/A.ini", kGood);
    m_folder.Write("232Code/Cafe\xCC\x81/B.ini", kGood);
    run({{"check", "--brand", "Caf\xC3\xA9"},
         1,
         "~看起来一样，只是空格、大小写、看不见的字符或 Unicode 的写法不同"});
    fs::remove_all(m_folder.Path() / fs::u8path("232Code/Caf\xC3\xA9"));
    fs::remove_all(m_folder.Path() / fs::u8path("232Code/Cafe\xCC\x81"));

    // The samples of the source tree, for the program in its build tree: every one added but the model
    // the library has, which stays as it is; all of them pass the check.
    m_folder.Write("232Code/NEC/P554W.ini", "BaudRate=9600\r\nParity=0\r\nOpen=AA\r\n");
    run({{"samples", "--add"}, 0, "~已添加品牌“Epson”型号“ESC-VP21 带 HDMI (EB-Z 系列)”"});
    EXPECT_EQ(m_folder.Read("232Code/NEC/P554W.ini"), "BaudRate=9600\r\nParity=0\r\nOpen=AA\r\n");
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-X41.ini"), std::string(kGood) + "Models=EMP-S3, EB-440W\r\n");
    run({{"samples", "--add"}, 0, "~添加了 0 个型号"});
    const CRun check = RunQarvex({"check"});
    EXPECT_EQ(check.m_nExit, 0) << check.m_strOut;
    EXPECT_FALSE(Contains(check.m_strOut, "问题：")) << check.m_strOut;

    fs::remove_all(m_folder.Path() / "232Code");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"find", "x"}, {"check"}, {"samples", "--add"}}) {
        run({args, 2, ""});
    }
}

} // namespace

namespace {

// git run in the working folder, its output.
std::string GitOutput(const QStringList& args) {
    QProcess git;
    git.start(QStringLiteral("git"), args);
    EXPECT_TRUE(git.waitForFinished(kProgramTimeoutMs));
    return git.readAllStandardOutput().toStdString();
}

// In a team library an import run is one commit naming what it changed and the file by its name only
// (not where it lay on this machine); a dry run is none. A first team init says the folder is a team
// library now.
TEST_F(ShareProgram, AnImportInATeamLibraryIsOneCommit) {
    if (const std::string why = WhyNoGit(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    SetGitAuthor();
    Add("Epson", "EB-X41", {"9600", "NONE", "50 57 52 20 4F 4E 0D", "", "", ""});
    const CRun init = RunQarvex({"team", "init"});
    ASSERT_EQ(init.m_nExit, 0) << init.m_strErr;
    EXPECT_EQ(init.m_strOut, "当前文件夹现在是团队代码库；用 qarvex sync 与团队同步。\n");
    m_folder.Write("incoming/new.csv",
                   std::string(kHeader) + "Epson,EB-X42,9600,NONE,0D,,,\r\nNEC,P554W,38400,0,0D,,,\r\n");
    const std::string csv = (m_folder.Path() / "incoming/new.csv").string();

    EXPECT_EQ(RunQarvex({"import", "--dry-run", csv}).m_nExit, 0);
    const CRun imported = RunQarvex({"import", csv});
    EXPECT_EQ(imported.m_nExit, 0) << imported.m_strErr;
    EXPECT_EQ(GitOutput({"log", "--format=%an %s"}),
              "li 导入 new.csv：新增 2 个型号，替换 0 个\nli 团队代码库：第一次提交\n");
    EXPECT_EQ(GitOutput({"show", "--name-only", "--format="}),
              "232Code/Epson/EB-X42.ini\n232Code/NEC/P554W.ini\n");
    // Only the CSV itself is left uncommitted.
    EXPECT_EQ(GitOutput({"status", "--porcelain"}), "?? incoming/\n");
}

// The team commands as a technician runs them: init, sync, clone, a change by hand on the other laptop,
// history and restore, the remote gone, and no git at all.
TEST_F(ShareProgram, TeamCommandsFromInitToRestore) {
    if (const std::string why = WhyNoGit(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    SetGitAuthor();
    const fs::path remote = m_folder.Path().string() + "-remote.git";
    const fs::path other = m_folder.Path().string() + "-other";
    struct CCleanUp {
        std::vector<fs::path> m_paths;
        ~CCleanUp() {
            for (const fs::path& path : m_paths) {
                fs::remove_all(path);
            }
        }
    } cleanUp{{remote, other, m_folder.Path().string() + "-away.git"}};
    QProcess::execute(QStringLiteral("git"),
                      {"init", "-q", "--bare", QString::fromStdString(remote.string())});
    const std::string url = "file://" + remote.string();
    Add("Epson", "EB-X41", {"9600", "NONE", "50 57 52 20 4F 4E 0D", "", "", ""});
    const std::string made = m_folder.Read("232Code/Epson/EB-X41.ini");

    EXPECT_EQ(RunQarvex({"team", "init", "--remote", url}).m_nExit, 0);
    const CRun first = RunQarvex({"sync"});
    EXPECT_EQ(first.m_nExit, 0) << first.m_strErr;
    EXPECT_EQ(first.m_strOut, "收到：没有新的修改；发出：1 个修改\n");
    const CRun cloned = RunQarvex({"team", "clone", url, other.string()});
    EXPECT_EQ(cloned.m_nExit, 0) << cloned.m_strErr;

    const fs::path here = fs::current_path();
    fs::current_path(other);
    std::ofstream(other / "232Code/Epson/EB-X41.ini", std::ios::binary | std::ios::app) << "; by hand\r\n";
    const CRun byHand = RunQarvex({"sync"});
    EXPECT_EQ(byHand.m_strOut,
              "收到：没有新的修改；发出：1 个修改\n在本工具之外改过的文件已作为一个提交记下并发出。\n");
    fs::current_path(here);

    // In English one model and one change are singular.
    const CRun received = RunQarvex({"--lang", "en", "sync"});
    EXPECT_EQ(received.m_strOut, "In: 1 model changed; out: no changes\n");
    const CRun history = RunQarvex({"history", "--brand", "Epson", "--model", "EB-X41"});
    EXPECT_EQ(std::count(history.m_strOut.begin(), history.m_strOut.end(), '\n'), 2) << history.m_strOut;
    const std::string firstRevision =
        history.m_strOut.substr(history.m_strOut.rfind('\n', history.m_strOut.size() - 2) + 1, 7);
    const CRun restored =
        RunQarvex({"restore", "--brand", "Epson", "--model", "EB-X41", "--to", firstRevision});
    EXPECT_EQ(restored.m_nExit, 0) << restored.m_strErr;
    EXPECT_EQ(restored.m_strOut, "恢复 Epson EB-X41 为版本 " + firstRevision + "\n");
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-X41.ini"), made);

    fs::rename(remote, m_folder.Path().string() + "-away.git");
    const CRun offline = RunQarvex({"sync"});
    EXPECT_EQ(offline.m_nExit, 1);
    EXPECT_TRUE(Contains(offline.m_strErr, "连不上远程仓库")) << offline.m_strErr;
    EXPECT_TRUE(Contains(RunQarvex({"--lang", "en", "sync"}).m_strErr, "Cannot reach the remote repository"));

    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "");
    const CRun noGit = RunQarvex({"sync"});
    const CRun list = RunQarvex({"list"});
    qputenv("PATH", path);
    EXPECT_EQ(noGit.m_nExit, 2);
    EXPECT_TRUE(Contains(noGit.m_strErr, "找不到 git")) << noGit.m_strErr;
    EXPECT_EQ(list.m_nExit, 0) << list.m_strErr;
}

// An import that finds the library's lock held waits, and says on stderr what holds it; it goes on once the
// lock is free.
TEST_F(ShareProgram, AnImportThatMustWaitForTheLockSaysWhatHoldsIt) {
    m_folder.Write("in.csv", std::string(kHeader) + "Epson,EB-X41,9600,NONE,02 00,,,\r\n");
    SetLibraryLockHolder("qarvex sync", "bench-1");
    auto held = std::make_unique<CLibraryLock>(".");
    ASSERT_TRUE(held->Locked());
    QProcess qarvex;
    StartQarvex(qarvex, {"import", "in.csv"});
    qarvex.setReadChannel(QProcess::StandardError);
    QByteArray err;
    while (!err.contains('\n') && qarvex.waitForReadyRead(kProgramTimeoutMs)) {
        err += qarvex.readAllStandardError();
    }
    EXPECT_EQ(ConsoleText(err), "qarvex: 正在等待 qarvex sync（进程 " + std::to_string(::getpid()) +
                                    "，电脑 bench-1） 释放代码库的锁……\n");
    // Nothing is written while it waits.
    EXPECT_FALSE(m_folder.Exists("232Code/Epson/EB-X41.ini"));
    held.reset();
    ASSERT_TRUE(qarvex.waitForFinished(kProgramTimeoutMs));
    EXPECT_EQ(qarvex.exitCode(), 0) << qarvex.readAllStandardError().toStdString();
    EXPECT_NE(qarvex.readAllStandardOutput().toStdString().find("新增"), std::string::npos);
    EXPECT_TRUE(m_folder.Exists("232Code/Epson/EB-X41.ini"));
}

// Two imports of the same new models with other values at once: one adds them, the other finds them
// there (and, without --replace, refuses); no one's values vanish behind a report of 新增.
TEST_F(ShareProgram, TwoImportsOfTheSameNewModelsAtOnceAddEachOnce) {
    for (const char* baud : {"9600", "19200"}) {
        std::string csv = kHeader;
        for (int i = 0; i < 200; ++i) {
            csv += "Epson,EB-" + std::to_string(i) + "," + baud + ",NONE,02 00,,,\r\n";
        }
        m_folder.Write(std::string(baud) + ".csv", csv);
    }
    QProcess first;
    QProcess second;
    StartQarvex(first, {"import", "9600.csv"});
    StartQarvex(second, {"import", "19200.csv"});
    ASSERT_TRUE(first.waitForFinished(kProgramTimeoutMs));
    ASSERT_TRUE(second.waitForFinished(kProgramTimeoutMs));
    const std::string outFirst = first.readAllStandardOutput().toStdString();
    const std::string outSecond = second.readAllStandardOutput().toStdString();
    const bool firstAdded = first.exitCode() == 0;
    EXPECT_NE(first.exitCode() == 0, second.exitCode() == 0) << outFirst << outSecond;
    const std::string& added = firstAdded ? outFirst : outSecond;
    const std::string& refused = firstAdded ? outSecond : outFirst;
    EXPECT_NE(added.find("新增 200，"), std::string::npos) << added;
    EXPECT_NE(refused.find("新增 0，"), std::string::npos) << refused;
    const std::string baud = firstAdded ? "9600" : "19200";
    for (int i = 0; i < 200; ++i) {
        EXPECT_NE(m_folder.Read("232Code/Epson/EB-" + std::to_string(i) + ".ini").find("BaudRate=" + baud),
                  std::string::npos)
            << i;
    }
}

} // namespace

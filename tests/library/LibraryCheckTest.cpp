// The library as a whole: Models= and Source= read, written and shared; a projector found by its model
// number; the library checked; the installed samples brought into a library made earlier. Small
// libraries in temporary folders, a GBK-named brand folder among them.
#include "LibraryCheck.h"
#include "CodeLibrary.h"
#include "FileNames.h"
#include "LibraryFiles.h"
#include "LibraryFind.h"
#include "LibraryShare.h"
#include "ModelCheck.h"
#include "ModelFile.h"
#include "Samples.h"
#include "TempLibraryFolder.h"
#include "TextParts.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// 爱普生 in GBK, the brand folder of a library copied from Windows.
const char kGbkEpson[] = "\xB0\xAE\xC6\xD5\xC9\xFA";
const char kUtf8Epson[] = "爱普生";
// Its brand folder: the GBK bytes on Linux; on Windows every name is text, so the folder is 爱普生 itself.
#ifdef _WIN32
const std::string kEpsonFolder = kUtf8Epson;
// Windows' file names do not tell case apart: EPSON and Epson are one folder there.
constexpr bool kNamesKeepCase = false;
#else
const std::string kEpsonFolder = kGbkEpson;
constexpr bool kNamesKeepCase = true;
#endif

std::string FakeGbk(const std::string& bytes) {
    std::string text = bytes;
    for (std::size_t at; (at = text.find(kGbkEpson)) != std::string::npos;) {
        text.replace(at, std::strlen(kGbkEpson), kUtf8Epson);
    }
    return text;
}

bool FakeToGbk(const std::string& text, std::string& gbk) {
    gbk = text;
    for (std::size_t at; (at = gbk.find(kUtf8Epson)) != std::string::npos;) {
        gbk.replace(at, std::strlen(kUtf8Epson), kGbkEpson);
    }
    return true;
}

const char kTemplate[] = "BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";
const char kGood[] = "BaudRate=9600\r\nParity=0\r\nOpen=01\r\nClose=02\r\nRgb=\r\nDefine=\r\n";

class Library : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(NativePath(Path("lib/232Code")));
        m_text.gbkToUtf8 = &FakeGbk;
        m_text.names.toGbk = &FakeToGbk;
    }

    std::string Path(const std::string& relative) const { return m_folder.Path(relative); }
    std::string Root() const { return Path("lib/232Code"); }
    void Write(const std::string& relative, const std::string& bytes) const {
        m_folder.Write(relative, bytes);
    }
    std::string Read(const std::string& relative) const { return m_folder.Read(relative); }
    std::map<std::string, std::string> Tree(const std::string& folder) const {
        std::map<std::string, std::string> tree;
        for (const auto& e : fs::recursive_directory_iterator(NativePath(Path(folder)))) {
            if (!e.is_directory()) {
                // Relative names with '/' between their parts on every system.
                std::string name = NameText(fs::relative(e.path(), NativePath(Path(folder))));
                std::replace(name.begin(), name.end(), '\\', '/');
                tree[name] = Read(folder + "/" + name);
            }
        }
        return tree;
    }

    CTempLibraryFolder m_folder{"qarvex-check"};
    CShareText m_text;
};

// ---- Models= and Source= ----

TEST(ModelNotes, AreReadWithTheValuesAndWrittenOnlyWhenGiven) {
    const CModelText read =
        ReadModelText(std::string(kGood) + "Models=EB-X41, EB-W42 \r\nSource=manual p. 12\r\n");
    EXPECT_EQ(read.models, "EB-X41, EB-W42");
    EXPECT_EQ(read.source, "manual p. 12");
    EXPECT_EQ(ReadModelText(kGood).models, "");

    struct CCase {
        const char* label;
        std::string file;
        std::optional<std::string> models;
        std::string expected;
    };
    const std::string base = "BaudRate=9600\r\nParity=0\r\nOpen=01\r\nClose=\r\nRgb=\r\nDefine=\r\n";
    const CCase edits[] = {
        {"not given: the file's own line stays", base + "Models=A\r\n", std::nullopt, base + "Models=A\r\n"},
        {"not given, none there: none added", base, std::nullopt, base},
        {"given: changed in its place", "Models=A\r\n" + base, "B", "Models=B\r\n" + base},
        {"given, none there: added", base, "B", base + "Models=B\r\n"},
        {"given empty: emptied", base + "Models=A\r\n", "", base + "Models=\r\n"},
        {"given empty, none there: none added", base, "", base},
    };
    for (const CCase& c : edits) {
        CModelValues values{"9600", "NONE", "01", "", "", ""};
        values.models = c.models;
        EXPECT_EQ(ReplaceModelValues(c.file, values), c.expected) << c.label;
    }

    CModelValues values{"9600", "NONE", "01", "", "", ""};
    values.models = "EB-X41";
    values.source = "";
    EXPECT_EQ(FillTemplate(kTemplate, values),
              "BaudRate=9600\r\nParity=0\r\nOpen=01\r\nClose=\r\nRgb=\r\nDefine=\r\nModels=EB-X41\r\n");
    EXPECT_EQ(
        FillTemplate(std::string(kTemplate) + "Source=\r\n", values),
        "BaudRate=9600\r\nParity=0\r\nOpen=01\r\nClose=\r\nRgb=\r\nDefine=\r\nSource=\r\nModels=EB-X41\r\n");
}

TEST(ModelNotes, TextThatWouldBreakTheFileOrMisleadTheOlderProgramIsRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"EB-X41, EB-W42 (Source: manual)", ""},
        {"two\nlines", "控制字符"},
        {"tab\there", "控制字符"},
        {"see Open=", "Open="},
        {"XDefine=1", "Define="},
        {"BaudRate 9600", ""},
        {"del\x7F", "控制字符"},
    };
    for (const auto& [value, refusal] : cases) {
        const std::string found = CheckNoteText(value);
        EXPECT_EQ(found.empty(), *refusal == '\0') << value << ": " << found;
        EXPECT_TRUE(Contains(found, refusal)) << value << ": " << found;
    }
}

TEST_F(Library, NotesTravelInTwoColumnsAndAreValuesOfTheirOwn) {
    Write("lib/232Code/Epson/EB.ini", std::string(kGood) + "Models=EB-X41\r\nSource=manual\r\n");
    Write("lib/232Code/NEC/P.ini", kGood);
    const CExport exported = ExportLibrary(Root(), "", m_text);
    EXPECT_EQ(exported.csv, std::string(kUtf8Bom) +
                                "品牌,型号,波特率,校验,开机,关机,VGA,HDMI,适用型号,来源\r\n"
                                "Epson,EB,9600,NONE,01,02,,,EB-X41,manual\r\n"
                                "NEC,P,9600,NONE,01,02,,,,\r\n");
    // A library without notes exports the eight columns of before.
    EXPECT_EQ(ExportLibrary(Root(), "NEC", m_text).csv,
              std::string(kUtf8Bom) +
                  "品牌,型号,波特率,校验,开机,关机,VGA,HDMI\r\nNEC,P,9600,NONE,01,02,,\r\n");

    Write("template.ini", kTemplate);
    struct CCase {
        const char* label;
        std::string row;
        bool replace;
        ImportAction action;
        const char* line; // a part of the row's line
    };
    const CCase cases[] = {
        {"eight columns: the notes stay", "Epson,EB,9600,NONE,01,02,,", false, ImportAction::Same,
         "与现有相同"},
        {"the same notes", "Epson,EB,9600,NONE,01,02,,,EB-X41,manual", false, ImportAction::Same,
         "与现有相同"},
        {"other notes, no --replace", "Epson,EB,9600,NONE,01,02,,,EB-X42,manual", false, ImportAction::Refuse,
         "--replace"},
        {"other notes replaced", "Epson,EB,9600,NONE,01,02,,,EB-X42", true, ImportAction::Replace,
         "Models= EB-X41 → EB-X42"},
        {"a note the older program would misread", "Epson,EB,9600,NONE,01,02,,,,see Open=", true,
         ImportAction::Refuse, "来源"},
        {"a new model with its notes", "NEC,Q,9600,NONE,01,02,,,Q1/Q2,table", false, ImportAction::Add,
         "新增"},
    };
    for (const CCase& c : cases) {
        CImportOptions options;
        options.replace = c.replace;
        const CImportPlan plan = PlanImport(c.row + "\r\n", Root(), Path("template.ini"), options, m_text);
        ASSERT_EQ(plan.rows.size(), 1u) << c.label << ": " << plan.problem;
        EXPECT_EQ(plan.rows[0].action, c.action) << c.label;
        EXPECT_TRUE(Contains(Joined(ImportReport(plan, options)), c.line))
            << c.label << "\n"
            << Joined(ImportReport(plan, options));
    }

    // A GBK note is the same as its text in the file.
    Write("lib/232Code/Epson/GBK.ini", std::string(kGood) + "Models=" + kGbkEpson + " EB\r\n");
    const CImportPlan gbk = PlanImport(std::string("Epson,GBK,9600,NONE,01,02,,,") + kUtf8Epson + " EB\r\n",
                                       Root(), Path("template.ini"), {}, m_text);
    ASSERT_EQ(gbk.rows.size(), 1u);
    EXPECT_EQ(gbk.rows[0].action, ImportAction::Same) << Joined(ImportReport(gbk, {}));

    CImportOptions replace;
    replace.replace = true;
    CImportPlan plan =
        PlanImport("Epson,EB,9600,NONE,01,02,,,EB-X42\r\nNEC,Q,9600,NONE,01,02,,,Q1/Q2,table\r\n", Root(),
                   Path("template.ini"), replace, m_text);
    ApplyImport(plan, Path("template.ini"));
    EXPECT_EQ(Read("lib/232Code/Epson/EB.ini"), std::string(kGood) + "Models=EB-X42\r\nSource=manual\r\n");
    EXPECT_EQ(Read("lib/232Code/NEC/Q.ini"), std::string(kGood) + "Models=Q1/Q2\r\nSource=table\r\n");
}

// A row whose brand folder cannot be made says why (what stands at the folder's name), not "not found".
TEST_F(Library, AnImportIntoABrandFolderThatCannotBeMadeSaysWhy) {
    Write("template.ini", kTemplate);
    Write("lib/232Code/BenQ", "not a folder");
    CImportPlan plan = PlanImport("BenQ,MX,9600,NONE,01,02,,\r\n", Root(), Path("template.ini"), {}, m_text);
    ApplyImport(plan, Path("template.ini"));
    const std::string report = Joined(ImportReport(plan, {}));
    const std::string benq = ShownPath(Root() + "/BenQ");
    EXPECT_TRUE(Contains(report, "无法建立文件夹 " + benq + "：" + benq + " 已经存在，但不是文件夹。"))
        << report;
    EXPECT_EQ(Read("lib/232Code/BenQ"), "not a folder");
}

// A note cell with blanks at its ends is written trimmed, as the dialog writes it; a library whose only
// note is a Source= still exports both note columns, so the source is not lost on the way.
TEST_F(Library, NoteCellsAreTrimmedAndASourceAloneKeepsTheNoteColumns) {
    Write("template.ini", kTemplate);
    CImportPlan plan = PlanImport("NEC,Q,9600,NONE,01,02,,,  Q1/Q2 \t, manual p. 3  \r\n", Root(),
                                  Path("template.ini"), {}, m_text);
    ASSERT_TRUE(plan.MayApply()) << Joined(ImportReport(plan, {}));
    ApplyImport(plan, Path("template.ini"));
    EXPECT_EQ(Read("lib/232Code/NEC/Q.ini"), std::string(kGood) + "Models=Q1/Q2\r\nSource=manual p. 3\r\n");

    fs::remove_all(NativePath(Root()));
    Write("lib/232Code/NEC/P.ini", std::string(kGood) + "Source=manual p. 12\r\n");
    EXPECT_EQ(ExportLibrary(Root(), "", m_text).csv,
              std::string(kUtf8Bom) + "品牌,型号,波特率,校验,开机,关机,VGA,HDMI,适用型号,来源\r\nNEC,P,9600,"
                                      "NONE,01,02,,,,manual p. 12\r\n");
}

// ---- The older program's look-up ----

TEST(OldReader, IsToldApartWhereItReadsAnotherValue) {
    struct CCase {
        const char* label;
        std::string file;
        const char* difference; // "" when both read alike
    };
    const CCase cases[] = {
        {"a plain file", kGood, ""},
        {"a key in a comment before its line", std::string("; was Open=77\r\n") + kGood,
         "Open= 旧版程序读作“77”，本程序读作“01”"},
        {"a key inside a longer key", std::string("XClose=55\r\n") + kGood, "Close= 旧版程序读作“55”"},
        {"a key inside Source=", std::string("Source=old Rgb=09\r\n") + kGood,
         "Rgb= 旧版程序读作“09”，本程序读作（空）"},
        {"a key only inside another line", "BaudRate=9600\r\nParity=0\r\nNote: Define=1A\r\n",
         "Define= 旧版程序读作“1A”，本程序读作（没有）"},
        {"LF line ends run the value on", "BaudRate=9600\nParity=0\n",
         "BaudRate= 旧版程序读作“9600\\nParity=0\\n”"},
        {"a byte-order mark hides the first key", std::string(kUtf8Bom) + kGood,
         "BaudRate= 旧版程序读作（没有）"},
        // 0x81 'O' is one GBK character: "Open=" does not begin inside it.
        {"a GBK character ending in a key's letter", std::string("\x81Open=99\r\n") + kGood, ""},
        {"trailing blanks are no difference", "BaudRate=9600 \r\nParity=0\r\nOpen=01 \r\n", ""},
        // Both read the file as a C string: what stands after a NUL byte is read by neither.
        {"a NUL ends what both read",
         std::string("BaudRate=9600\r\nParity=0\r\nOpen=01\r\n") + '\0' + "Define=1A\r\n", ""},
        {"a key missing for one and empty for the other", std::string(kUtf8Bom) + "BaudRate=\r\nParity=0\r\n",
         "BaudRate= 旧版程序读作（没有），本程序读作（空）"},
    };
    for (const CCase& c : cases) {
        const std::string found = Joined(OldReaderDifferences(c.file));
        if (*c.difference == '\0') {
            EXPECT_EQ(found, "") << c.label;
        } else {
            EXPECT_TRUE(Contains(found, c.difference)) << c.label << ": " << found;
        }
    }
}

// ---- The library checked ----

TEST_F(Library, CheckFindsEachKindOfFindingALineEachAndNotesSharedCodes) {
    Write("lib/232Code/Epson/EB-X41.ini", kGood);
    Write("lib/232Code/Epson/EB-X41 (copy).ini", kGood); // the same codes: a note only
    Write("lib/232Code/Epson/eb-x41 .ini", kGood);       // looks like EB-X41
    Write("lib/232Code/Epson/Bad.ini", "BaudRate=96OO\r\nParity=0\r\n");
    Write("lib/232Code/Epson/Comment.ini", std::string("; Open=77\r\n") + kGood);
    Write("lib/232Code/Epson/.Old.ini.saving", "half");
    // A brand that differs only in case: its own folder where names tell case apart (not on Windows).
    if (kNamesKeepCase) {
        Write("lib/232Code/EPSON/Other.ini", "BaudRate=9600\r\nParity=0\r\nOpen=03\r\n");
    }
    Write("lib/232Code/" + kEpsonFolder + "/M.ini", "BaudRate=9600\r\nParity=0\r\nOpen=04\r\n");

    const CLibraryCheck check = CheckLibrary(Root(), "", m_text);
    const std::string report = Joined(check.lines);
    std::vector<std::string> findings = {
        "问题：品牌“Epson”的型号“EB-X41”、“eb-x41 ”看起来一样",
        "问题：品牌“Epson”型号“Bad”：型号“Bad”的波特率",
        "问题：品牌“Epson”型号“Comment”：旧版程序会读出不同的值（Open= 旧版程序读作“77”",
        ".Old.ini.saving 是一次中断的保存留下的临时文件",
        // A name the Add dialog refuses.
        "问题：品牌“Epson”型号“eb-x41 ”：名称不能用：型号名称不能以空格开头或结尾。",
    };
    if (kNamesKeepCase) {
        findings.push_back("问题：品牌“EPSON”、“Epson”看起来一样");
    }
    for (const std::string& finding : findings) {
        EXPECT_TRUE(Contains(report, finding)) << finding << "\n" << report;
    }
    EXPECT_EQ(check.findings, findings.size()) << report;
    EXPECT_TRUE(Contains(
        report,
        "提示：型号“Epson/Comment”、“Epson/EB-X41”、“Epson/EB-X41 (copy)”、“Epson/eb-x41 ”的四个代码相同。"))
        << report;
    EXPECT_EQ(check.notes, 1u) << report;
    EXPECT_FALSE(Contains(report, kUtf8Epson)) << report; // a GBK-named brand of its own is no finding
    EXPECT_TRUE(Contains(check.lines.back(), kNamesKeepCase
                                                 ? "检查了 3 个品牌、7 个型号：6 个问题，1 条提示。"
                                                 : "检查了 2 个品牌、6 个型号：5 个问题，1 条提示。"))
        << report;

    // One brand: its look-alike brand still counts, the other brands' models do not.
    if (kNamesKeepCase) {
        const CLibraryCheck one = CheckLibrary(Root(), "EPSON", m_text);
        EXPECT_EQ(one.findings, 1u) << Joined(one.lines);
        EXPECT_EQ(one.models, 1u);
    }
    const CLibraryCheck gbk = CheckLibrary(Root(), kEpsonFolder, m_text);
    EXPECT_EQ(gbk.findings, 0u) << Joined(gbk.lines);
    EXPECT_TRUE(Contains(gbk.lines.back(), "检查了 1 个品牌、1 个型号：0 个问题，0 条提示。"))
        << Joined(gbk.lines);
}

// Notes and leftovers at their edges: two models that share their codes are a note, models with no codes
// share nothing, and a staging file of a save under way (this process, just made) is no leftover.
TEST_F(Library, CheckNotesTwoEqualModelsButNotEmptyOnesNorASaveUnderWay) {
    Write("lib/232Code/Epson/A.ini", kGood);
    Write("lib/232Code/Epson/B.ini", kGood);
    const char kNoCodes[] = "BaudRate=9600\r\nParity=0\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";
    Write("lib/232Code/NEC/X.ini", kNoCodes);
    Write("lib/232Code/NEC/Y.ini", kNoCodes);
    const std::string underWay = ".X.ini.saving-" + std::to_string(CurrentProcessId()) + "-0000beef";
    Write("lib/232Code/NEC/" + underWay, "being written");
    const CLibraryCheck check = CheckLibrary(Root(), "", m_text);
    const std::string report = Joined(check.lines);
    EXPECT_TRUE(Contains(report, "提示：型号“Epson/A”、“Epson/B”的四个代码相同。")) << report;
    EXPECT_EQ(check.notes, 1u) << report;
    EXPECT_EQ(check.findings, 0u) << report;
}

// ---- Finding a projector ----

TEST_F(Library, FindTakesTheNameOrModelsWithoutCaseAndBlanks) {
    Write("lib/232Code/Epson/EB-X41.ini", std::string(kGood) + "Models=EMP-S3, EB 440W\r\n");
    Write("lib/232Code/NEC/P554W.ini", kGood);
    Write("lib/232Code/" + kEpsonFolder + "/EB-Z.ini", kGood);
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"eb-x41", {"Epson/EB-X41"}},
        {"EB440w", {"Epson/EB-X41"}},  // in Models=, blanks ignored
        {"emp-s3,", {"Epson/EB-X41"}}, // the comma is part of the text
        {"p 554", {"NEC/P554W"}},
        {"EB", {"Epson/EB-X41", std::string(kUtf8Epson) + "/EB-Z"}},
        {"X42", {}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<std::string> found;
        for (const CFoundModel& model : FindModels(Root(), text, m_text)) {
            found.push_back(model.brand + "/" + model.model);
        }
        EXPECT_EQ(found, expected) << text;
    }
}

// ---- New samples for an older library ----

TEST_F(Library, SamplesAreAddedWhereMissingAndNeverOverAModelTheUserHas) {
    Write("samples/232Code/Epson/EB-X41.ini", "sample EB-X41");
    Write("samples/232Code/Epson/EB-W42.ini", "sample EB-W42");
    Write("samples/232Code/NEC/P554W.ini", "sample P554W");
    Write("samples/232Code/爱普生/EB-Z.ini", "sample EB-Z");
    Write("samples/232Code/Sony/VPL.ini", "sample VPL");
    Write("lib/232Code/Epson/EB-X41.ini", "the user's own"); // kept
    Write("lib/232Code/nec/p554w .ini", "the user's P554W"); // the same look: kept, no new brand
    Write("lib/232Code/" + kEpsonFolder + "/Old.ini", "old");

    const CSamplesAdded added = AddSamples(Path("samples/232Code"), Root(), m_text);
    const std::string report = Joined(added.lines);
    EXPECT_EQ(added.added, 3u) << report;
    EXPECT_EQ(added.kept, 2u) << report;
    EXPECT_EQ(added.failures, 0u) << report;
    EXPECT_TRUE(Contains(report, "已添加品牌“Epson”型号“EB-W42”")) << report;
    EXPECT_TRUE(Contains(report, "添加了 3 个型号；代码库中已有的 2 个型号保持不变。")) << report;
    const std::map<std::string, std::string> expected = {
        {"Epson/EB-X41.ini", "the user's own"},
        {"Epson/EB-W42.ini", "sample EB-W42"},
        {"nec/p554w .ini", "the user's P554W"},
        {kEpsonFolder + "/Old.ini", "old"},
        {kEpsonFolder + "/EB-Z.ini", "sample EB-Z"}, // into the GBK folder of that text
        {"Sony/VPL.ini", "sample VPL"},
    };
    EXPECT_EQ(Tree("lib/232Code"), expected);

    const CSamplesAdded again = AddSamples(Path("samples/232Code"), Root(), m_text);
    EXPECT_EQ(again.added, 0u) << Joined(again.lines);
    EXPECT_EQ(again.kept, 5u);
    EXPECT_EQ(Tree("lib/232Code"), expected);
}

// What stops a brand folder stops each of its models alike: the report says it once, with the cause a
// folder has (not writable is not "not found"), and the other brands are added.
TEST_F(Library, AFolderThatTakesNoSampleIsToldOnceWithItsCause) {
    Write("samples/232Code/BenQ/MX.ini", "sample MX");
    Write("samples/232Code/BenQ/W1070.ini", "sample W1070");
    Write("samples/232Code/Canon/LV.ini", "sample LV");
    Write("samples/232Code/Sony/VPL.ini", "sample VPL");
    Write("lib/232Code/Sony/Old.ini", "old");
    const std::string benq = Root() + "/BenQ";
    struct CStop {
        const char* how;
        std::function<bool()> make; // false: this process is not stopped by it (the super-user)
        std::vector<std::string> lines;
        std::size_t added, failures;
    };
#ifndef _WIN32
    const auto stops = [](const std::string& folder) {
        ::chmod(folder.c_str(), 0555);
        const std::string probe = folder + "/probe";
        if (std::FILE* file = std::fopen(probe.c_str(), "w")) {
            std::fclose(file);
            std::remove(probe.c_str());
            ::chmod(folder.c_str(), 0755);
            return false;
        }
        return true;
    };
#endif
    const std::vector<CStop> ways = {
        {"a file where the brand folder goes",
         [&] {
             Write("lib/232Code/BenQ", "not a folder");
             return true;
         },
         {"没有添加品牌“BenQ”的 2 个型号：无法建立文件夹 " + ShownPath(benq) + "：" + ShownPath(benq) +
          " 已经存在，但不是文件夹。"},
         2,
         2},
#ifndef _WIN32
        {"a brand folder not writable",
         [&] {
             fs::create_directories(NativePath(benq));
             return stops(benq);
         },
         {"没有添加品牌“BenQ”的 2 个型号：没有在文件夹 " + benq + " 中建立文件的权限。"},
         2,
         2},
        {"a library that takes no new folder",
         [&] { return stops(Root()); },
         {"没有添加 2 个品牌的 3 个型号：无法在 " + Root() + " 中建立品牌文件夹：没有访问 " + Root() +
          " 的权限。"},
         1,
         3},
#endif
    };
    for (const CStop& way : ways) {
        fs::remove_all(NativePath(benq));
        fs::remove_all(NativePath(Root() + "/Canon"));
        fs::remove_all(NativePath(Root() + "/Sony/VPL.ini"));
        if (!way.make()) {
            std::cout << "[ INFO ] " << way.how << " does not stop this process from writing: not shown\n";
            continue;
        }
        const CSamplesAdded added = AddSamples(Path("samples/232Code"), Root(), m_text);
#ifndef _WIN32
        ::chmod(Root().c_str(), 0755);
        ::chmod(benq.c_str(), 0755);
#endif
        std::vector<std::string> refused;
        for (const std::string& line : added.lines) {
            if (line.rfind("没有添加", 0) == 0) {
                refused.push_back(line);
            }
        }
        EXPECT_EQ(refused, way.lines) << way.how << ":\n" << Joined(added.lines);
        EXPECT_EQ(added.added, way.added) << way.how;
        EXPECT_EQ(added.failures, way.failures) << way.how;
    }
}

// The path a user's model appears at while a sample is written there (set by the test below).
std::string g_madeMeanwhile;

// The flush before a sample's rename: the moment another copy of the tool makes the same model.
void SyncMakingTheModelMeanwhile(std::FILE* file, std::error_code& ec) {
    if (!g_madeMeanwhile.empty()) {
        std::ofstream(NativePath(g_madeMeanwhile), std::ios::binary) << "made meanwhile";
        g_madeMeanwhile.clear();
    }
    RealFileOps().syncToDisk(file, ec);
}

TEST_F(Library, ASampleNeverReplacesAModelMadeWhileItWasWritten) {
    Write("samples/232Code/Epson/EB-W42.ini", "sample EB-W42");
    fs::create_directories(NativePath(Root() + "/Epson"));
    g_madeMeanwhile = Root() + "/Epson/EB-W42.ini";
    CFileOps ops;
    ops.syncToDisk = &SyncMakingTheModelMeanwhile;
    SetFileOps(&ops);
    const CSamplesAdded added = AddSamples(Path("samples/232Code"), Root(), m_text);
    SetFileOps(nullptr);
    EXPECT_EQ(added.added, 0u) << Joined(added.lines);
    EXPECT_EQ(added.kept, 1u) << Joined(added.lines);
    const std::map<std::string, std::string> expected = {{"Epson/EB-W42.ini", "made meanwhile"}};
    EXPECT_EQ(Tree("lib/232Code"), expected);
}

TEST_F(Library, ANewFileNeverReplacesOneMadeMeanwhile) {
    Write("lib/232Code/Epson/Taken.ini", "made meanwhile");
    for (const auto& [name, placed] : {std::pair{"Taken.ini", false}, std::pair{"Free.ini", true}}) {
        CStagedFile staged(Root() + "/Epson/" + name);
        staged.Create();
        staged.Write("sample", 6);
        EXPECT_EQ(staged.CommitNew(), placed) << name;
    }
    const std::map<std::string, std::string> expected = {{"Epson/Taken.ini", "made meanwhile"},
                                                         {"Epson/Free.ini", "sample"}};
    EXPECT_EQ(Tree("lib/232Code"), expected); // no staging file left either
}

} // namespace

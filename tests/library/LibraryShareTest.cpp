// The shared library file: CSV text, its encodings, export and the import's plan and writing.
#include "LibraryShare.h"
#include "TextParts.h"

#include "CodeLibrary.h"
#include "CsvText.h"
#include "FileNames.h"
#include "ModelSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// ---- CSV text ----

TEST(CsvText, QuotesWhatNeedsItAndReadsItBack) {
    const std::vector<std::string> fields = {"plain",  "a,b", "say \"hi\"", "two\r\nlines",
                                             "爱普生", "",    "lf\nonly"};
    const std::string row = JoinCsvRow(fields);
    EXPECT_EQ(row, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",爱普生,,\"lf\nonly\"\r\n");

    std::vector<CCsvRecord> records;
    ASSERT_EQ(ReadCsvRecords(row + JoinCsvRow({"next"}), records), "");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields, fields);
    // A line break inside quotes stays in its row, as a spreadsheet counts rows.
    EXPECT_EQ(records[1].row, 2u);
    EXPECT_EQ(records[1].fields, std::vector<std::string>{"next"});
}

// The fields of the download log and the share file: quoted only when they must be, and a file of the
// row, twice, behind the byte-order mark reads back the same.
TEST(CsvText, FieldsAreQuotedOnlyWhenTheyMustAndReadBackTheSame) {
    struct {
        std::string field;
        std::string written;
    } const cases[] = {
        {"PT-LB", "PT-LB"},
        {"松下", "松下"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"他说\"好\"", "\"他说\"\"好\"\"\""},
        {"两行\r\n文字", "\"两行\r\n文字\""},
        {"只有\n换行", "\"只有\n换行\""},
        {"\"", "\"\"\"\""},
    };
    std::vector<std::string> all;
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteCsvField(c.field), c.written) << c.field;
        all.push_back(c.field);
    }
    const std::string text = std::string(kUtf8Bom) + JoinSpreadsheetRow(all) + JoinSpreadsheetRow(all);
    ASSERT_TRUE(StartsWithUtf8Bom(text));
    std::vector<CCsvRecord> records;
    ASSERT_EQ(ReadCsvRecords(text.substr(kUtf8Bom.size()), records), "");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields, all);
    EXPECT_EQ(records[1].fields, all);
}

TEST(CsvText, ReadsEveryLineEndAndALastRowWithoutOne) {
    std::vector<CCsvRecord> records;
    ASSERT_EQ(ReadCsvRecords("a,b\nc,d\re,f\r\n\r\ng,\"h\"", records), "");
    std::vector<std::vector<std::string>> fields;
    for (const CCsvRecord& r : records) {
        fields.push_back(r.fields);
    }
    const std::vector<std::vector<std::string>> expected = {
        {"a", "b"}, {"c", "d"}, {"e", "f"}, {""}, {"g", "h"}};
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(records.back().row, 5u);
}

TEST(CsvText, RefusesBrokenQuotingNamingTheRow) {
    const std::pair<const char*, const char*> cases[] = {
        {"a,b\r\n\"open,c\r\n", "第 2 行：引号中的字段没有结束"},
        {"\"a\"b,c\r\n", "第 1 行：后引号之后应是逗号或行尾"},
    };
    for (const auto& [text, refusal] : cases) {
        std::vector<CCsvRecord> records;
        EXPECT_TRUE(Contains(ReadCsvRecords(text, records), refusal)) << text;
    }
    // A quote inside an unquoted field is a plain character.
    std::vector<CCsvRecord> records;
    ASSERT_EQ(ReadCsvRecords("5\" screen,x", records), "");
    EXPECT_EQ(records[0].fields[0], "5\" screen");
}

// ---- Encodings ----

// GBK of the few names the tests use, as the text layer would decode them; anything else is unreadable.
std::string FakeGbk(const std::string& bytes) {
    static const std::map<std::string, std::string> known = {
        {"\xB0\xAE\xC6\xD5\xC9\xFA", "爱普生"},
        {"\xCD\xB6\xD3\xB0\xBB\xFA", "投影机"},
    };
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            out += bytes[i++];
            continue;
        }
        bool found = false;
        for (const auto& [gbk, utf8] : known) {
            if (bytes.compare(i, gbk.size(), gbk) == 0) {
                out += utf8;
                i += gbk.size();
                found = true;
                break;
            }
        }
        if (!found) {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

struct DecodeCase {
    const char* label;
    std::string bytes;
    CsvEncoding encoding;
    std::string text; // when read
    bool gbk;
    const char* problem; // a part of it, or nullptr
};

class CsvDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CsvDecoding, ReadsUtf8WithOrWithoutItsMarkAndGbkOtherwise) {
    const DecodeCase& c = GetParam();
    const CDecodedCsv decoded = DecodeCsvBytes(c.bytes, c.encoding, &FakeGbk);
    if (c.problem) {
        EXPECT_TRUE(Contains(decoded.problem, c.problem)) << decoded.problem;
        return;
    }
    EXPECT_EQ(decoded.problem, "");
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.gbk, c.gbk);
}

const char kGbkRow[] = "\xB0\xAE\xC6\xD5\xC9\xFA,\xCD\xB6\xD3\xB0\xBB\xFA";

const DecodeCase kDecodeCases[] = {
    {"utf8_with_bom", "\xEF\xBB\xBF爱普生,投影机", CsvEncoding::Detect, "爱普生,投影机", false, nullptr},
    {"utf8_without_bom", "爱普生,投影机", CsvEncoding::Detect, "爱普生,投影机", false, nullptr},
    {"gbk_detected", kGbkRow, CsvEncoding::Detect, "爱普生,投影机", true, nullptr},
    {"gbk_forced_on_ascii", "Epson,EB", CsvEncoding::Gbk, "Epson,EB", true, nullptr},
    {"utf8_forced_on_gbk", kGbkRow, CsvEncoding::Utf8, "", false, "不是有效的 UTF-8"},
    {"neither", "\xFF\xFE,x", CsvEncoding::Detect, "", true, "既不是有效的 UTF-8"},
    // A GBK lead byte cut off at the end, or an overlong UTF-8 slash, is no UTF-8.
    {"overlong_utf8_is_not_utf8", "\xC0\xAF", CsvEncoding::Utf8, "", false, "不是有效的 UTF-8"},
    // Rows of UTF-8 beside rows that read only as GBK: refused, naming the rows, unless --encoding decides.
    {"mixed_rows_are_refused",
     std::string("\xEF\xBB\xBF爱普生,投影机\r\nEpson,EB\r\n") + kGbkRow + "\r\n\"投影机\r\n\",x",
     CsvEncoding::Detect, "", true, "第 1、4 行是 UTF-8 文本，第 3 行只能读作 GBK"},
    {"mixed_rows_forced_gbk", std::string("Epson,EB\r\n") + kGbkRow, CsvEncoding::Gbk,
     "Epson,EB\r\n爱普生,投影机", true, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Encodings, CsvDecoding, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CanonicalCode, UpperCaseTwoDigitsSingleSpaces) {
    EXPECT_EQ(CanonicalCode("2 50\t4f  a"), "02 50 4F 0A");
    EXPECT_EQ(CanonicalCode(""), "");
}

// ---- Export and import on disk ----

const char kTemplate[] = "; model file\r\nBaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";

class Share : public ::testing::Test {
protected:
    void SetUp() override {
        // Paths in the program's encoding (UTF-8 on Windows), into the file system's form through NativePath.
        m_root = NameText(fs::temp_directory_path()) + "/qarvex-share-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Native(""));
        fs::create_directories(Native("a/232Code"));
        fs::create_directories(Native("b/232Code"));
        Write("template.ini", kTemplate);
        m_text.gbkToUtf8 = &FakeGbk;
    }
    void TearDown() override { fs::remove_all(Native("")); }

    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }
    fs::path Native(const std::string& relative) const { return NativePath(Path(relative)); }
    void Write(const std::string& relative, const std::string& bytes) const {
        fs::create_directories(Native(relative).parent_path());
        std::ofstream(Native(relative), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(Native(relative), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every entry below folder with its bytes ("/" after a folder).
    std::map<std::string, std::string> Tree(const std::string& folder) const {
        std::map<std::string, std::string> tree;
        for (const auto& e : fs::recursive_directory_iterator(Native(folder))) {
            std::string name = NameText(fs::relative(e.path(), Native(folder)));
            std::replace(name.begin(), name.end(), '\\', '/');
            tree[e.is_directory() ? name + "/" : name] = e.is_directory() ? "" : Read(folder + "/" + name);
        }
        return tree;
    }
    // A model as the Add dialog saves it.
    void Add(const std::string& library, const std::string& brand, const std::string& model,
             const CModelValues& values) {
        const std::string folder = Path(library + "/232Code/" + brand);
        CBrandFolderForSave brandFolder(folder);
        ASSERT_EQ(SaveNewModelFile(Path("template.ini"), ModelPath(folder, model), model, values).failure,
                  SaveFailure::None);
        brandFolder.Keep();
    }
    CImportPlan Plan(const std::string& csv, const CImportOptions& options = {}) {
        return PlanImport(csv, Path("b/232Code"), Path("template.ini"), options, m_text);
    }
    static std::string Csv(const std::vector<std::vector<std::string>>& rows) {
        std::string csv = std::string(kUtf8Bom) + JoinCsvRow(ShareColumns());
        for (const auto& row : rows) {
            csv += JoinCsvRow(row);
        }
        return csv;
    }
    static std::vector<std::string> Actions(const CImportPlan& plan) {
        std::vector<std::string> lines = ImportReport(plan, {});
        lines.resize(plan.rows.size());
        return lines;
    }

    std::string m_root;
    CShareText m_text;
};

const std::vector<std::string> kGoodRow = {"Epson", "EB-X41", "9600", "NONE", "50 57 52 20 4F 4E 0D",
                                           "",      "",       ""};

TEST_F(Share, ExportThenImportIntoAnEmptyLibraryGivesTheSameFilesByteForByte) {
    Add("a", "Epson", "EB-X41", {"9600", "NONE", "50 57 52 20 4F 4E 0D", "50 57 52 20 4F 46 46 0D", "", ""});
    Add("a", "爱普生", "型号,带逗号", {"115200", "EVEN", "02 00 00 00 00 02", "", "AA BB", "0D"});
    // Windows' file names hold no double quote: a comma and single quotes are quoted in the file all the
    // same.
    Add("a", "NEC", "P554W, 'Pro'", {"38400", "SPACE", "", "", "", ""});

    const CExport exported = ExportLibrary(Path("a/232Code"), "", m_text);
    EXPECT_EQ(exported.exported, 3u);
    EXPECT_TRUE(exported.skipped.empty());
    EXPECT_EQ(exported.csv.compare(0, 3, "\xEF\xBB\xBF"), 0);
    EXPECT_TRUE(Contains(exported.csv, "\"型号,带逗号\""));
    EXPECT_TRUE(Contains(exported.csv, "\"P554W, 'Pro'\",38400,SPACE,,,,\r\n"));
    WriteShareFile(Path("library.csv"), exported.csv);
    EXPECT_EQ(Read("library.csv"), exported.csv);

    CImportPlan plan = Plan(Read("library.csv"));
    ASSERT_TRUE(plan.MayApply()) << Joined(ImportReport(plan, {}));
    EXPECT_EQ(plan.Count(ImportAction::Add), 3u);
    ApplyImport(plan, Path("template.ini"));
    EXPECT_EQ(plan.Failures(), 0u);
    EXPECT_EQ(Tree("b/232Code"), Tree("a/232Code"));

    // Imported again, every model is the same as before and nothing is written.
    const CImportPlan again = Plan(Read("library.csv"));
    EXPECT_EQ(again.Count(ImportAction::Same), 3u);
}

// A name that starts as a formula does is exported with a leading ' (a spreadsheet shows it as text), a
// name that starts with ' gets one more, and the import takes exactly one off: every name comes back.
TEST_F(Share, NamesThatLookLikeFormulasAreExportedAsTextAndImportedAsTheyWere) {
    const CModelValues values = {"9600", "NONE", "AA", "", "", ""};
    Add("a", "=1+1", "=HYPERLINK(x)", values);
    Add("a", "=1+1", "+1", values);
    Add("a", "=1+1", "-2", values);
    Add("a", "@brand", "'quoted", values);
    Add("a", "@brand", "''twice", values);
    Add("a", "@brand", "a=b", values);
    const CExport exported = ExportLibrary(Path("a/232Code"), "", m_text);
    EXPECT_EQ(exported.exported, 6u);
    for (const char* row : {"'=1+1,'=HYPERLINK(x),", "'=1+1,'+1,", "'=1+1,'-2,", "'@brand,''quoted,",
                            "'@brand,'''twice,", "'@brand,a=b,"}) {
        EXPECT_TRUE(Contains(exported.csv, std::string("\n") + row)) << row << " in\n" << exported.csv;
    }
    CImportPlan plan = Plan(exported.csv);
    ASSERT_TRUE(plan.MayApply()) << Joined(ImportReport(plan, {}));
    ApplyImport(plan, Path("template.ini"));
    EXPECT_EQ(Tree("b/232Code"), Tree("a/232Code"));
}

#ifndef _WIN32
// The export is staged and renamed over its destination: a FIFO, folder, device or link there is refused
// before anything is written, and stays what it was.
TEST_F(Share, TheShareFileIsWrittenOnlyOverARegularFile) {
    Write("target.csv", "kept");
    ASSERT_EQ(::mkfifo(Path("fifo.csv").c_str(), 0600), 0);
    fs::create_directory(Native("folder.csv"));
    fs::create_symlink(Native("target.csv"), Native("link.csv"));
    fs::create_symlink("/dev/null", Native("device.csv"));
    for (const char* name : {"fifo.csv", "folder.csv", "link.csv", "device.csv"}) {
        const fs::file_type before = fs::symlink_status(Native(name)).type();
        try {
            WriteShareFile(Path(name), "new");
            ADD_FAILURE() << name << " was written";
        } catch (const CFileError& error) {
            EXPECT_TRUE(Contains(error.what(), "不是普通文件")) << error.what();
        }
        EXPECT_EQ(fs::symlink_status(Native(name)).type(), before) << name;
    }
    EXPECT_EQ(Read("target.csv"), "kept");
    WriteShareFile(Path("target.csv"), "new");
    EXPECT_EQ(Read("target.csv"), "new");
}
#endif

TEST_F(Share, ExportLeavesOutAModelThatFailsTheCheckAndSaysSo) {
    Add("a", "Epson", "EB-X41", {"9600", "NONE", "50", "", "", ""});
    Write("a/232Code/Epson/Broken.ini", "BaudRate=fast\r\nParity=0\r\n");
    const CExport exported = ExportLibrary(Path("a/232Code"), "", m_text);
    EXPECT_EQ(exported.exported, 1u);
    ASSERT_EQ(exported.skipped.size(), 1u);
    EXPECT_TRUE(Contains(exported.skipped[0], "品牌“Epson”型号“Broken”")) << exported.skipped[0];
    EXPECT_TRUE(Contains(exported.skipped[0], "“fast”无效")) << exported.skipped[0];
    EXPECT_FALSE(Contains(exported.csv, "Broken"));
    const std::vector<std::string> report = ExportReport(exported, "out.csv");
    EXPECT_TRUE(Contains(report.back(), "已导出 1 个型号到 out.csv。有 1 个型号")) << report.back();
}

TEST_F(Share, ExportOfOneBrandAndOfAFileWrittenByHandUsesTheFileForm) {
    Write("a/232Code/Epson/EB.ini", "Parity=2\nBaudRate= 09600 \nOpen=2 50 4f\n");
    Add("a", "NEC", "P554W", {"9600", "NONE", "", "", "", ""});
    const CExport exported = ExportLibrary(Path("a/232Code"), "Epson", m_text);
    EXPECT_EQ(exported.csv, std::string(kUtf8Bom) + "品牌,型号,波特率,校验,开机,关机,VGA,HDMI\r\n" +
                                "Epson,EB,9600,EVEN,02 50 4F,,,\r\n");
}

#ifndef _WIN32
// Windows has no GBK bytes as names: its names are UTF-16.
TEST_F(Share, AGbkBrandFolderIsExportedAsTextAndFoundAgainByIt) {
    Write("b/232Code/\xB0\xAE\xC6\xD5\xC9\xFA/Old.ini", "BaudRate=9600\r\nParity=0\r\n");
    const CExport exported = ExportLibrary(Path("b/232Code"), "", m_text);
    EXPECT_TRUE(Contains(exported.csv, "爱普生,Old,9600,NONE,,,,\r\n")) << exported.csv;

    CImportPlan plan = Plan(Csv(
        {{"爱普生", "Old", "9600", "0", "", "", "", ""}, {"爱普生", "New", "9600", "0", "AA", "", "", ""}}));
    EXPECT_EQ(Actions(plan)[0], "第 2 行 品牌“爱普生”型号“Old”：与现有相同");
    ApplyImport(plan, Path("template.ini"));
    EXPECT_TRUE(fs::exists(Native("b/232Code/\xB0\xAE\xC6\xD5\xC9\xFA/New.ini")));
    EXPECT_FALSE(fs::exists(Native("b/232Code/爱普生")));
}
#endif

// count bytes of code, separated by single spaces.
std::string Repeated(const std::string& byte, std::size_t count) {
    std::string code = byte;
    for (std::size_t i = 1; i < count; ++i) {
        code += " " + byte;
    }
    return code;
}

// count fields, all empty but the last one, which holds last.
std::vector<std::string> Blanks(std::size_t count, const std::string& last) {
    std::vector<std::string> fields(count);
    fields.back() = last;
    return fields;
}

struct BadRowCase {
    const char* label;
    std::vector<std::string> fields;
    const char* refusal; // a part of the row's line
};

class BadRow : public Share, public ::testing::WithParamInterface<BadRowCase> {};

TEST_P(BadRow, IsRefusedWithItsRowAndReasonAndNothingIsWritten) {
    const BadRowCase& c = GetParam();
    CImportPlan plan = Plan(Csv({kGoodRow, c.fields}));
    ASSERT_EQ(plan.problem, "");
    ASSERT_EQ(plan.rows.size(), 2u);
    EXPECT_EQ(plan.rows[1].action, ImportAction::Refuse);
    const std::string line = Actions(plan)[1];
    EXPECT_EQ(line.rfind("第 3 行", 0), 0u) << line;
    EXPECT_TRUE(Contains(line, "拒绝：")) << line;
    EXPECT_TRUE(Contains(line, c.refusal)) << line;

    EXPECT_FALSE(plan.MayApply());
    ApplyImport(plan, Path("template.ini"));
    EXPECT_TRUE(Tree("b/232Code").empty());
    EXPECT_TRUE(Contains(ImportReport(plan, {}).back(), "没有写入任何文件（只导入正确的行：--skip-bad）"));
}

const BadRowCase kBadRows[] = {
    {"too_few_columns",
     {"Epson", "EB", "9600"},
     "应有 8 列（品牌,型号,波特率,校验,开机,关机,VGA,HDMI），这一行有 3 列"},
    {"too_many_columns",
     {"Epson", "EB", "9600", "0", "", "", "", "", "", "", "x"},
     "最多有 10 列（品牌,型号,波特率,校验,开机,关机,VGA,HDMI,适用型号,来源），这一行有 11 列"},
    // Only the text behind the eighth column tells this row from a blank one.
    {"many_columns_text_at_the_end", Blanks(100000, "x"), "这一行有 100000 列"},
    {"baud_not_a_number", {"Epson", "EB", "fast", "0", "", "", "", ""}, "波特率（BaudRate=）“fast”无效"},
    {"baud_zero", {"Epson", "EB", "0", "0", "", "", "", ""}, "波特率应为 1 到 4000000 之间的整数"},
    {"baud_empty", {"Epson", "EB", "", "0", "", "", "", ""}, "波特率（BaudRate=）是空的"},
    {"parity_five", {"Epson", "EB", "9600", "5", "", "", "", ""}, "校验（Parity=）“5”无效"},
    {"parity_unknown_name", {"Epson", "EB", "9600", "HIGH", "", "", "", ""}, "校验（Parity=）“HIGH”无效"},
    {"code_not_hex", {"Epson", "EB", "9600", "0", "50 5G", "", "", ""}, "开机代码（Open=）“50 5G”无效"},
    {"code_as_text", {"Epson", "EB", "9600", "0", "", "PWR ON", "", ""}, "关机代码（Close=）"},
    {"code_too_long", {"Epson", "EB", "9600", "0", "", "", "", Repeated("AA", 126)}, "HDMI 代码（Define=）"},
    {"empty_brand", {"", "EB", "9600", "0", "", "", "", ""}, "品牌名称不能为空"},
    {"empty_model", {"Epson", "", "9600", "0", "", "", "", ""}, "型号名称不能为空"},
    {"brand_with_slash", {"../Config", "EB", "9600", "0", "", "", "", ""}, "品牌名称不能包含“/”"},
    {"model_with_ini", {"Epson", "EB.ini", "9600", "0", "", "", "", ""}, "型号名称不能包含“.ini”"},
    {"hidden_brand", {".git", "EB", "9600", "0", "", "", "", ""}, "不能以“.”开头"},
    {"model_too_long", {"Epson", std::string(224, 'M'), "9600", "0", "", "", "", ""}, "型号名称太长"},
    {"duplicate_of_the_row_before", kGoodRow, "同一型号在文件中出现了不止一次（另见第 2 行）"},
};

INSTANTIATE_TEST_SUITE_P(Rows, BadRow, ::testing::ValuesIn(kBadRows),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Share, SkipBadWritesTheGoodRowsAlone) {
    const std::vector<std::string> bad = {"Epson", "Bad", "9600", "7", "", "", "", ""};
    const std::vector<std::string> other = {"NEC", "P554W", "9600", "odd", "", "", "", "AA"};
    CImportOptions options;
    options.skipBad = true;
    CImportPlan plan = Plan(Csv({kGoodRow, bad, other}), options);
    ASSERT_TRUE(plan.MayApply());
    ApplyImport(plan, Path("template.ini"));
    const std::vector<std::string> report = ImportReport(plan, options);
    ASSERT_EQ(report.size(), 5u);
    EXPECT_EQ(report[0], "第 2 行 品牌“Epson”型号“EB-X41”：新增");
    EXPECT_TRUE(Contains(report[1], "第 3 行 品牌“Epson”型号“Bad”：拒绝：型号“Bad”的校验")) << report[1];
    EXPECT_EQ(report[3], "共 3 行：新增 2，替换 0，与现有相同 0，拒绝 1。");
    EXPECT_EQ(report[4], "已写入 2 个型号文件。");
    std::map<std::string, std::string> tree = Tree("b/232Code");
    EXPECT_EQ(tree.count("Epson/Bad.ini"), 0u);
    EXPECT_EQ(tree["NEC/P554W.ini"],
              "; model file\r\nBaudRate=9600\r\nParity=1\r\nOpen=\r\nClose=\r\nRgb=\r\n"
              "Define=AA\r\n");
}

TEST_F(Share, AChangedModelNeedsReplaceAndAnIdenticalOneIsTheSameAsBefore) {
    Add("b", "Epson", "EB-X41", {"9600", "NONE", "50 57 52 20 4F 4E 0D", "", "", ""});
    // Written by hand with other bytes but the same values: the same as before.
    Write("b/232Code/NEC/P554W.ini", "Open=aa\nBaudRate=9600\nParity=0\n");
    const std::string before = Read("b/232Code/Epson/EB-X41.ini");
    const std::string csv = Csv({{"Epson", "EB-X41", "19200", "NONE", "50 57 52 20 4F 4E 0D", "", "", ""},
                                 {"NEC", "P554W", "9600", "NONE", "AA", "", "", ""}});

    CImportPlan refused = Plan(csv);
    EXPECT_EQ(Actions(refused), (std::vector<std::string>{
                                    "第 2 行 品牌“Epson”型号“EB-X41”：拒绝：代码库中已有这个型号，内容不同；"
                                    "替换它需要 --replace。",
                                    "第 3 行 品牌“NEC”型号“P554W”：与现有相同"}));
    ApplyImport(refused, Path("template.ini"));
    EXPECT_EQ(Read("b/232Code/Epson/EB-X41.ini"), before);

    CImportOptions replace;
    replace.replace = true;
    CImportPlan plan = Plan(csv, replace);
    EXPECT_EQ(Actions(plan)[0], "第 2 行 品牌“Epson”型号“EB-X41”：将替换（BaudRate= 9600 → 19200）");
    ApplyImport(plan, Path("template.ini"));
    EXPECT_EQ(Actions(plan)[0], "第 2 行 品牌“Epson”型号“EB-X41”：已替换（BaudRate= 9600 → 19200）");
    EXPECT_TRUE(Contains(Read("b/232Code/Epson/EB-X41.ini"), "BaudRate=19200\r\n"));
    EXPECT_EQ(Read("b/232Code/NEC/P554W.ini"), "Open=aa\nBaudRate=9600\nParity=0\n");
}

TEST_F(Share, TheWholeFileIsRefusedWhenItCannotBeRead) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "文件中没有型号行"},
        {Csv({}), "文件中没有型号行"},
        {Csv({kGoodRow}) + "\"Epson,unfinished", "第 3 行：引号中的字段没有结束"},
        {"\xFF\xFE"
         "E\0p\0",
         "既不是有效的 UTF-8 文本，也不是有效的 GBK 文本"},
    };
    for (const auto& [csv, problem] : cases) {
        const CImportPlan plan = Plan(csv);
        EXPECT_TRUE(Contains(plan.problem, problem)) << plan.problem;
        EXPECT_FALSE(plan.MayApply());
        EXPECT_EQ(ImportReport(plan, {}).back().rfind("拒绝整个文件：", 0), 0u);
    }
    // No usable template: nothing can be written.
    Write("template.ini", "BaudRate=\r\n");
    const CImportPlan plan = Plan(Csv({kGoodRow}));
    EXPECT_TRUE(Contains(plan.problem, "不能用来做型号文件：模板中没有以 Parity=")) << plan.problem;
    EXPECT_FALSE(plan.MayApply());
}

TEST_F(Share, BlankRowsAreSkippedAndTheOthersKeepTheirRowNumbers) {
    const std::string csv = Csv({kGoodRow}) + "\r\n,,,,,,,\r\n \t ,  ,,,,,,\r\n" +
                            JoinCsvRow(Blanks(20, " ")) +
                            JoinCsvRow({"NEC", "P554W", "9600", "0", "", "", "", ""}) + "\r\n";
    const CImportPlan plan = Plan(csv);
    EXPECT_EQ(Actions(plan), (std::vector<std::string>{"第 2 行 品牌“Epson”型号“EB-X41”：新增",
                                                       "第 7 行 品牌“NEC”型号“P554W”：新增"}));
    EXPECT_TRUE(plan.MayApply());
}

TEST_F(Share, AMissingOrBrokenTemplateRefusesTheWholeImportAlsoWithSkipBad) {
    const std::vector<std::string> bad = {"Epson", "Bad", "9600", "7", "", "", "", ""};
    for (const bool skipBad : {false, true}) {
        const std::pair<const char*, const char*> templates[] = {{nullptr, "无法读取模板"},
                                                                 {"BaudRate=\r\n", "模板中没有以 Parity="}};
        for (const auto& [bytes, problem] : templates) {
            fs::remove(Native("template.ini"));
            if (bytes) {
                Write("template.ini", bytes);
            }
            CImportOptions options;
            options.skipBad = skipBad;
            CImportPlan plan = Plan(Csv({kGoodRow, bad}), options);
            EXPECT_TRUE(Contains(plan.problem, problem)) << plan.problem;
            EXPECT_FALSE(plan.MayApply());
            ApplyImport(plan, Path("template.ini"));
            EXPECT_TRUE(Tree("b/232Code").empty()) << skipBad;
            EXPECT_EQ(ImportReport(plan, options).back().rfind("拒绝整个文件：", 0), 0u);
        }
    }
}

TEST_F(Share, ARepeatedRowNamesTheFirstRowItRepeatsAndNothingMore) {
    // Planned as often as it is repeated, a row naming every other one makes the report grow with the
    // square of the rows.
    constexpr std::size_t kCopies = 2000;
    std::vector<std::vector<std::string>> rows(kCopies, kGoodRow);
    rows.insert(rows.begin() + 1, {"NEC", "P554W", "9600", "0", "", "", "", ""});
    const CImportPlan plan = Plan(Csv(rows));
    ASSERT_EQ(plan.rows.size(), kCopies + 1);
    EXPECT_EQ(plan.Count(ImportAction::Refuse), kCopies);
    const std::vector<std::string> lines = Actions(plan);
    const std::string refusal = "：拒绝：同一型号在文件中出现了不止一次";
    EXPECT_EQ(lines[0], "第 2 行 品牌“Epson”型号“EB-X41”" + refusal + "（另见第 4 行）。");
    EXPECT_EQ(lines[1], "第 3 行 品牌“NEC”型号“P554W”：新增");
    for (std::size_t i = 2; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i], "第 " + std::to_string(i + 2) + " 行 品牌“Epson”型号“EB-X41”" + refusal +
                                "（另见第 2 行）。");
    }
}

TEST_F(Share, AReplaceKeepsTheFilesOtherLinesLineEndsAndMode) {
    // A comment in GBK, a key of its own, LF line ends and a second Open= the lookup does not read.
    const std::string before = "; \xCD\xB6\xD3\xB0\xBB\xFA\nBaudRate=9600\nParity=0\nOpen=50\nClose=\n"
                               "Rgb=\nDefine=\nLamp=on\nOpen=old\n";
    const std::string after = "; \xCD\xB6\xD3\xB0\xBB\xFA\nBaudRate=19200\nParity=0\nOpen=51\nClose=\n"
                              "Rgb=\nDefine=\nLamp=on\nOpen=old\n";
    const std::string csv = Csv({{"Epson", "EB-X41", "19200", "NONE", "51", "", "", ""}});
    CImportOptions replace;
    replace.replace = true;
#ifdef _WIN32
    // Windows renames nothing over a read-only file: its one mode bit stays as it is.
    const fs::perms modes[] = {fs::perms(0666)};
#else
    const fs::perms modes[] = {fs::perms(0600), fs::perms(0444), fs::perms(0640)};
#endif
    for (const fs::perms mode : modes) {
        Write("b/232Code/Epson/EB-X41.ini", before);
        fs::permissions(Native("b/232Code/Epson/EB-X41.ini"), mode);
        CImportPlan plan = Plan(csv, replace);
        // The dry run says which values change.
        EXPECT_EQ(Actions(plan)[0],
                  "第 2 行 品牌“Epson”型号“EB-X41”：将替换（BaudRate= 9600 → 19200，Open= 50 → 51）");
        ApplyImport(plan, Path("template.ini"));
        EXPECT_EQ(plan.Failures(), 0u) << Joined(ImportReport(plan, replace));
        EXPECT_EQ(Read("b/232Code/Epson/EB-X41.ini"), after);
#ifndef _WIN32
        EXPECT_EQ(fs::status(Native("b/232Code/Epson/EB-X41.ini")).permissions() & fs::perms::all, mode);
#endif
        fs::permissions(Native("b/232Code/Epson/EB-X41.ini"), fs::perms(0644));
    }
}

#ifndef _WIN32
TEST_F(Share, AReplaceWritesThroughASymbolicLinkAndLeavesAHardLinkAlone) {
    const std::string before = "BaudRate=9600\r\nParity=0\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";
    Write("shared/EB.ini", before);
    Write("shared/Hard.ini", before);
    fs::create_directories(Native("b/232Code/Epson"));
    fs::create_symlink(Native("shared/EB.ini"), Native("b/232Code/Epson/EB-X41.ini"));
    fs::create_hard_link(Native("shared/Hard.ini"), Native("b/232Code/Epson/Hard.ini"));
    CImportOptions replace;
    replace.replace = true;
    CImportPlan plan = Plan(Csv({{"Epson", "EB-X41", "9600", "EVEN", "", "", "", ""},
                                 {"Epson", "Hard", "9600", "EVEN", "", "", "", ""}}),
                            replace);
    const std::vector<std::string> lines = Actions(plan);
    EXPECT_EQ(lines[0], "第 2 行 品牌“Epson”型号“EB-X41”：将替换（Parity= 0 → 2；写入链接指向的 " +
                            NameText(fs::canonical(Native("shared/EB.ini"))) + "）");
    EXPECT_TRUE(Contains(lines[1], "：拒绝：型号文件 " + Path("b/232Code/Epson/Hard.ini") +
                                       " 还有别的名字（硬链接），保存会让它们分开成两份不同的文件"))
        << lines[1];

    replace.skipBad = true;
    plan = Plan(Csv({{"Epson", "EB-X41", "9600", "EVEN", "", "", "", ""}}), replace);
    ApplyImport(plan, Path("template.ini"));
    EXPECT_EQ(plan.Failures(), 0u) << Joined(ImportReport(plan, replace));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Native("b/232Code/Epson/EB-X41.ini"))));
    EXPECT_TRUE(Contains(Read("shared/EB.ini"), "Parity=2\r\n"));
    EXPECT_EQ(Read("b/232Code/Epson/Hard.ini"), before);
}
#endif

TEST_F(Share, AnEntryOfTheModelsNameThatIsNoModelFileIsRefused) {
    fs::create_directories(Native("b/232Code/Epson/EB-X41.ini"));
    const CImportPlan plan = Plan(Csv({kGoodRow}), CImportOptions{CsvEncoding::Detect, true, false});
    EXPECT_TRUE(Contains(Actions(plan)[0], "但它不是型号文件")) << Actions(plan)[0];
}

TEST_F(Share, AFailedWriteIsToldAndAFolderMadeForItGoesAgain) {
    CImportPlan plan = Plan(Csv({kGoodRow}));
    ASSERT_TRUE(plan.MayApply());
    fs::remove(Native("template.ini"));
    ApplyImport(plan, Path("template.ini"));
    EXPECT_EQ(plan.Failures(), 1u);
    EXPECT_TRUE(Contains(Actions(plan)[0], "新增；写入失败：打开文件：")) << Actions(plan)[0];
    EXPECT_TRUE(Contains(Actions(plan)[0], "template.ini 失败：文件不存在")) << Actions(plan)[0];
    EXPECT_TRUE(Tree("b/232Code").empty());
    EXPECT_TRUE(Contains(ImportReport(plan, {}).back(), "已写入 0 个型号文件。有 1 个型号写入失败。"));
}

TEST_F(Share, AModelFileWithTwoIniIsNeverExportedUnderTheOtherModelsName) {
    Write("a/232Code/Epson/EB-X41.ini", "BaudRate=9600\r\nParity=0\r\nOpen=01\r\n");
    Write("a/232Code/Epson/EB-X41.ini.ini", "BaudRate=19200\r\nParity=2\r\nOpen=02\r\n");
    const CExport exported = ExportLibrary(Path("a/232Code"), "", m_text);
    EXPECT_EQ(exported.exported, 1u);
    EXPECT_TRUE(Contains(exported.csv, "Epson,EB-X41,9600,NONE,01,,,\r\n")) << exported.csv;
    EXPECT_FALSE(Contains(exported.csv, "19200")) << exported.csv;
    // An import would refuse the name "EB-X41.ini": it is left out and said.
    ASSERT_EQ(exported.skipped.size(), 1u);
    EXPECT_TRUE(Contains(exported.skipped[0], "型号“EB-X41.ini”：导入不会接受这个名称"))
        << exported.skipped[0];
}

// Look-alike names in a file: refused, naming the library's own. The text layer's NFC is played by a table.
std::string FakeNfc(const std::string& text) {
    return text == "Cafe\xCC\x81" ? "Caf\xC3\xA9" : text;
}

#ifndef _WIN32
bool FakeToGbk(const std::string& text, std::string& gbk) {
    gbk = text == "投影机" ? "\xCD\xB6\xD3\xB0\xBB\xFA" : text;
    return true;
}

TEST_F(Share, ANewModelInAGbkBrandFolderIsNamedInGbk) {
    Write("b/232Code/\xB0\xAE\xC6\xD5\xC9\xFA/Old.ini", "BaudRate=9600\r\nParity=0\r\n");
    m_text.names.toGbk = &FakeToGbk;
    CImportPlan plan = Plan(Csv({{"爱普生", "投影机", "9600", "0", "", "", "", ""}}));
    ApplyImport(plan, Path("template.ini"));
    EXPECT_TRUE(fs::exists(Native("b/232Code/\xB0\xAE\xC6\xD5\xC9\xFA/\xCD\xB6\xD3\xB0\xBB\xFA.ini")));
    EXPECT_FALSE(fs::exists(Native("b/232Code/\xB0\xAE\xC6\xD5\xC9\xFA/投影机.ini")));
}
#endif

TEST_F(Share, ImportRefusesNamesThatOnlyLookLikeTheLibrarysOwn) {
    Add("b", "Epson", "EB-X41", {"9600", "NONE", "", "", "", ""});
    Add("b", "Caf\xC3\xA9", "M", {"9600", "NONE", "", "", "", ""});
    m_text.names.normalized = &FakeNfc;
    CImportPlan plan = Plan(Csv({{"Epson ", "N", "9600", "0", "", "", "", ""},
                                 {"Epson", "EB-X41 ", "9600", "0", "", "", "", ""},
                                 {"Cafe\xCC\x81", "M", "9600", "0", "", "", "", ""},
                                 {"Epson", "EB-X41", "9600", "0", "", "", "", ""}}));
    const std::vector<std::string> actions = Actions(plan);
    EXPECT_TRUE(Contains(actions[0], "不能以空格开头或结尾；已有的名称是“Epson”")) << actions[0];
    EXPECT_TRUE(Contains(actions[1], "型号名称不能以空格开头或结尾；已有的名称是“EB-X41”")) << actions[1];
    EXPECT_TRUE(Contains(actions[2], "与已有的“Caf\xC3\xA9”看起来一样")) << actions[2];
    EXPECT_EQ(actions[3], "第 5 行 品牌“Epson”型号“EB-X41”：与现有相同");
}

TEST_F(Share, AFailedWriteKeepsABrandFolderItDidNotMake) {
    fs::create_directories(Native("b/232Code/Epson"));
    CImportPlan plan = Plan(Csv({kGoodRow}));
    ASSERT_TRUE(plan.MayApply());
    fs::remove(Native("template.ini"));
    ApplyImport(plan, Path("template.ini"));
    EXPECT_EQ(plan.Failures(), 1u);
    EXPECT_EQ(Tree("b/232Code"), (std::map<std::string, std::string>{{"Epson/", ""}}));
}

std::vector<std::string> g_syncedFolders;

void SyncFolderNoting(const fs::path& folder, std::error_code& ec) {
    g_syncedFolders.push_back(NameText(folder));
    RealFileOps().syncFolder(folder, ec);
}

// A new brand folder is an entry of 232Code: the import flushes 232Code once at its end, beside each
// brand folder it wrote into, so the new folder and its models survive a power loss.
TEST_F(Share, AnImportFlushesTheFolderThatGotANewBrandFolder) {
    g_syncedFolders.clear();
    CFileOps ops;
    ops.syncFolder = &SyncFolderNoting;
    SetFileOps(&ops);
    CImportPlan plan = Plan(Csv({kGoodRow, {"NEC", "P554W", "9600", "NONE", "AA", "", "", ""}}));
    ASSERT_TRUE(plan.MayApply()) << Joined(ImportReport(plan, {}));
    ApplyImport(plan, Path("template.ini"));
    SetFileOps(nullptr);
    EXPECT_EQ(plan.Failures(), 0u);
    const auto flushes = [](const std::string& folder) {
        return std::count(g_syncedFolders.begin(), g_syncedFolders.end(), NameText(NativePath(folder)));
    };
    EXPECT_EQ(flushes(Path("b/232Code")), 1) << Joined(g_syncedFolders);
    EXPECT_EQ(flushes(Path("b/232Code/Epson")), 1) << Joined(g_syncedFolders);
    EXPECT_EQ(flushes(Path("b/232Code/NEC")), 1) << Joined(g_syncedFolders);
}

#ifndef _WIN32
// The staged files of a run stay open until their batch is committed: a run of more models than the
// process may hold files open is committed in several batches, and every model is written.
TEST_F(Share, ARunOfMoreModelsThanOpenFilesIsWrittenWhole) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 200; ++i) {
        rows.push_back({"Epson", "EB-" + std::to_string(i), "9600", "NONE", "AA", "", "", ""});
    }
    CImportPlan plan = Plan(Csv(rows));
    ASSERT_TRUE(plan.MayApply());
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // 64 descriptors: at most 32 staged files at once.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ApplyImport(plan, Path("template.ini"));
        std::size_t written = 0;
        for (const CImportRow& row : plan.rows) {
            written += row.written ? 1 : 0;
        }
        ::_exit(written == rows.size() && plan.Failures() == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Tree("b/232Code").size(), 201u);
}
#endif

} // namespace

// The download log's pieces: CRC-32, CSV quoting read back, the time and delay texts, the file itself.
#include "DownloadRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(DownloadRecord, Crc32OfKnownTexts) {
    struct {
        std::string text;
        const char* crc;
    } const cases[] = {
        {"", "00000000"},
        {"123456789", "CBF43926"},
        {"a", "E8B7BE43"},
        {"The quick brown fox jumps over the lazy dog", "414FA339"},
        {std::string("\0\0\0\0", 4), "2144DF1C"},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
        EXPECT_EQ(CrcText(Crc32(bytes)), c.crc) << c.text;
    }
}

TEST(DownloadRecord, FieldsAreQuotedOnlyWhenTheyMustAndReadBackTheSame) {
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
        EXPECT_EQ(CsvField(c.field), c.written) << c.field;
        all.push_back(c.field);
    }
    // The whole row, twice, and the parser gives back every field.
    const std::string text = "\xEF\xBB\xBF" + CsvLine(all) + CsvLine(all);
    const auto rows = ParseCsv(text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], all);
    EXPECT_EQ(rows[1], all);
}

TEST(DownloadRecord, TimeAndDelayTexts) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 10;
    t.tm_min = 42;
    t.tm_sec = 13;
    EXPECT_EQ(IsoLocalTime(t, 8 * 3600), "2026-12-31T10:42:13+08:00");
    EXPECT_EQ(IsoLocalTime(t, 0), "2026-12-31T10:42:13+00:00");
    EXPECT_EQ(IsoLocalTime(t, -(3 * 3600 + 30 * 60)), "2026-12-31T10:42:13-03:30");
    EXPECT_EQ(IsoLocalTime(t, 5 * 3600 + 45 * 60), "2026-12-31T10:42:13+05:45");
    // The time of now has the same shape.
    EXPECT_EQ(IsoLocalTime(std::time(nullptr)).size(), std::string("2026-12-31T10:42:13+08:00").size());

    EXPECT_EQ(DelayText(0), "0:00");
    EXPECT_EQ(DelayText(60), "1:00");
    EXPECT_EQ(DelayText(239), "3:59");
}

class DownloadLogFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("qarvex-log-" + std::to_string(std::random_device()()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_path = (m_folder / "logs" / "downloads.csv").string();
        m_record.m_strTime = "2026-12-31T10:42:13+08:00";
        m_record.m_strVersion = "1.0.0.1";
        m_record.m_strPort = "/dev/ttyUSB0";
        m_record.m_nProtocol = 1;
        m_record.m_strLinkBaud = "9600";
        m_record.m_strBrand = "松下";
        m_record.m_strModel = "PT-LB, \"新\"";
        m_record.m_nDelaySeconds = 60;
        m_record.m_bHasImage = true;
        m_record.m_nImageLength = 68;
        m_record.m_nImageCrc = 0xCBF43926u;
        m_record.m_strOutcome = "数据正确传输完成";
        m_record.m_nDurationMs = 3120;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Read() const {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_folder;
    std::string m_path;
    CDownloadRecord m_record;
};

TEST_F(DownloadLogFile, ANewFileGetsTheMarkAndTheHeaderOnceThenOneLinePerRecord) {
    CDownloadLog log(m_path);
    EXPECT_EQ(log.Append(m_record), "");
    m_record.m_bHasImage = false;
    m_record.m_strOutcome = "串口已断开";
    EXPECT_EQ(log.Append(m_record), "");

    const std::string text = Read();
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_EQ(text.find("\xEF\xBB\xBF", 3), std::string::npos);
    const auto rows = ParseCsv(text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], RecordHeader());
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2026-12-31T10:42:13+08:00", "1.0.0.1", "/dev/ttyUSB0",
                                                 "V2.0", "9600", "松下", "PT-LB, \"新\"", "1:00", "68",
                                                 "CBF43926", "数据正确传输完成", "3120"}));
    EXPECT_EQ(rows[2][8], "");
    EXPECT_EQ(rows[2][9], "");
    EXPECT_EQ(rows[2][10], "串口已断开");

    std::vector<std::vector<std::string>> read;
    std::string why;
    bool missing = true;
    ASSERT_TRUE(ReadDownloadLog(m_path, read, why, missing)) << why;
    EXPECT_EQ(read.size(), 2u);
    EXPECT_FALSE(missing);
}

#ifndef _WIN32
// What a spreadsheet or a script reads: Python's csv module, given the file as UTF-8 with its mark, finds the
// same fields.
TEST_F(DownloadLogFile, PythonsCsvModuleReadsTheSameFields) {
    if (std::system("python3 -c pass >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no python3";
    }
    m_record.m_strBrand = "松下, \"新\"\r\n第二行";
    ASSERT_EQ(CDownloadLog(m_path).Append(m_record), "");
    const std::string out = (m_folder / "fields.txt").string();
    const std::string script =
        "import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline='')))\n"
        "open(sys.argv[2],'w',encoding='utf-8',newline='').write('|'.join(rows[1])+'#'+str(len(rows)))\n";
    const std::string scriptPath = (m_folder / "read.py").string();
    std::ofstream(scriptPath) << script;
    ASSERT_EQ(std::system(("python3 '" + scriptPath + "' '" + m_path + "' '" + out + "'").c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    std::stringstream fields;
    fields << in.rdbuf();
    std::string expected;
    for (const std::string& field : RecordFields(m_record)) {
        expected += (expected.empty() ? "" : "|") + field;
    }
    EXPECT_EQ(fields.str(), expected + "#2");
}
#endif

TEST_F(DownloadLogFile, AFailureIsToldOnlyTheFirstTime) {
    // A file where the log folder should be.
    std::ofstream(m_folder / "logs") << "x";
    CDownloadLog log(m_path);
    const std::string first = log.Append(m_record);
    EXPECT_EQ(first.rfind("下载记录无法写入", 0), 0u) << first;
    EXPECT_EQ(log.Append(m_record), "");
}

TEST_F(DownloadLogFile, NoLogYetIsSaidSo) {
    std::vector<std::vector<std::string>> rows;
    std::string why;
    bool missing = false;
    EXPECT_FALSE(ReadDownloadLog(m_path, rows, why, missing));
    EXPECT_TRUE(missing);
    EXPECT_NE(why.find("还没有下载记录"), std::string::npos) << why;
}

} // namespace

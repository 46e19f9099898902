// The download log's pieces: CRC-32, CSV quoting read back, the time and delay texts, the file itself.
#include "DownloadRecord.h"

#include "CsvText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The rows of a log file's text as the CSV reader gives them, behind the byte-order mark.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
    std::vector<CCsvRecord> records;
    EXPECT_EQ(ReadCsvRecords(text.substr(StartsWithUtf8Bom(text) ? kUtf8Bom.size() : 0), records), "");
    std::vector<std::vector<std::string>> rows;
    for (CCsvRecord& record : records) {
        rows.push_back(std::move(record.fields));
    }
    return rows;
}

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
    void WriteLog(const std::string& bytes) const {
        std::filesystem::create_directories(m_folder / "logs");
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    // The log's last records, and how many lines were skipped on the way.
    CLogTail Tail(std::size_t last) const {
        CLogTail tail;
        std::string why;
        bool missing = false;
        EXPECT_TRUE(ReadDownloadLogTail(m_path, last, tail, why, missing)) << why;
        return tail;
    }
    // A record that tells itself apart by its time field.
    CDownloadRecord Numbered(int n) const {
        CDownloadRecord record = m_record;
        record.m_strTime = "T" + std::to_string(n);
        return record;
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
    const auto rows = Rows(text);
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

// A team library that keeps its logs chooses this machine's log: a log made without a path writes there,
// and choosing none goes back to logs/downloads.csv.
TEST_F(DownloadLogFile, ALogWithoutAPathWritesToTheChosenOne) {
    const std::string team = (m_folder / "logs" / "downloads-pc-1a2b3c.csv").string();
    SetDownloadLogPath(team);
    EXPECT_EQ(CDownloadLog().Append(m_record), "");
    SetDownloadLogPath("");
    EXPECT_EQ(DownloadLogPath(), kDownloadLogPath);
    EXPECT_FALSE(std::filesystem::exists(m_path));
    m_path = team;
    ASSERT_EQ(Rows(Read()).size(), 2u);
}

TEST_F(DownloadLogFile, AFailureIsToldOnlyTheFirstTime) {
    // A file where the log folder should be.
    std::ofstream(m_folder / "logs") << "x";
    CDownloadLog log(m_path);
    const std::string first = log.Append(m_record);
    EXPECT_EQ(first.rfind("下载记录无法写入", 0), 0u) << first;
    EXPECT_EQ(log.Append(m_record), "");
}

// Copies of the tool that start their first download at once: each line goes in whole, and only the one
// that found the file empty wrote the mark and the header.
TEST_F(DownloadLogFile, CopiesAppendingAtOnceWriteTheHeaderOnceAndEveryLineWhole) {
    constexpr int kCopies = 8;
    constexpr int kRounds = 25;
    for (int round = 0; round < kRounds; ++round) {
        std::filesystem::remove_all(m_folder / "logs");
        std::vector<std::thread> copies;
        for (int n = 0; n < kCopies; ++n) {
            copies.emplace_back([this, n] { EXPECT_EQ(CDownloadLog(m_path).Append(Numbered(n)), ""); });
        }
        for (std::thread& copy : copies) {
            copy.join();
        }
        const std::string text = Read();
        ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "round " << round;
        ASSERT_EQ(text.find("\xEF\xBB\xBF", 3), std::string::npos) << "round " << round << ":\n" << text;
        const auto rows = Rows(text);
        ASSERT_EQ(rows.size(), kCopies + 1u) << text;
        EXPECT_EQ(rows[0], RecordHeader());
        EXPECT_EQ(Tail(kCopies).rows.size(), static_cast<std::size_t>(kCopies));
    }
}

// A last line without its line end (the disk was full, or an edit by hand) is ended before the next
// record, a quote left open closed: the record is a row of its own and the torn line one the reader skips.
TEST_F(DownloadLogFile, ATornLastLineIsEndedBeforeTheNextRecord) {
    const std::string header = "\xEF\xBB\xBF" + JoinSpreadsheetRow(RecordHeader());
    const std::string whole = JoinSpreadsheetRow(RecordFields(Numbered(1)));
    struct {
        const char* label;
        std::string torn;
    } const cases[] = {
        {"cut in a field", "T0,1.0.0.1,/dev/ttyUSB0,V2.0,9600,松下,PT"},
        {"cut inside quotes", "T0,1.0.0.1,/dev/ttyUSB0,V2.0,9600,松下,\"PT-LB, "},
        {"cut after a doubled quote", "T0,1.0.0.1,/dev/ttyUSB0,V2.0,9600,松下,\"PT-LB, \"\""},
        {"cut between CR and LF", whole.substr(0, whole.size() - 1)},
    };
    for (const auto& c : cases) {
        WriteLog(header + c.torn);
        ASSERT_EQ(CDownloadLog(m_path).Append(Numbered(2)), "") << c.label;
        const std::string text = Read();
        std::vector<CCsvRecord> records;
        ASSERT_EQ(ReadCsvRecords(text, records), "") << c.label << ":\n" << text;
        ASSERT_GE(records.size(), 3u) << c.label;
        EXPECT_EQ(records.back().fields, RecordFields(Numbered(2))) << c.label << ":\n" << text;
        const CLogTail tail = Tail(10);
        ASSERT_FALSE(tail.rows.empty()) << c.label;
        EXPECT_EQ(tail.rows.back(), RecordFields(Numbered(2))) << c.label;
        const bool wholeBefore = c.torn == whole.substr(0, whole.size() - 1);
        EXPECT_EQ(tail.rows.size(), wholeBefore ? 2u : 1u) << c.label;
        EXPECT_EQ(tail.torn, wholeBefore ? 0u : 1u) << c.label;
        // The line end is completed, never doubled: a CR alone gets its LF, nothing more.
        EXPECT_EQ(text.find("\r\r"), std::string::npos) << c.label << ":\n" << text;
        if (wholeBefore) {
            EXPECT_EQ(text, header + whole + JoinSpreadsheetRow(RecordFields(Numbered(2)))) << c.label;
        }
    }
}

// A last line with every field but without its line end was cut inside its last field (the duration's
// digits may be missing): it is torn, never shown as a record.
TEST_F(DownloadLogFile, ALastLineCutInsideItsLastFieldIsTorn) {
    const std::string whole = JoinSpreadsheetRow(RecordFields(Numbered(2)));
    ASSERT_EQ(whole.substr(whole.size() - 2), "\r\n");
    WriteLog("\xEF\xBB\xBF" + JoinSpreadsheetRow(RecordHeader()) +
             JoinSpreadsheetRow(RecordFields(Numbered(1))) + whole.substr(0, whole.size() - 3));
    const CLogTail tail = Tail(10);
    ASSERT_EQ(tail.rows.size(), 1u);
    EXPECT_EQ(tail.rows[0], RecordFields(Numbered(1)));
    EXPECT_EQ(tail.torn, 1u);
}

// The reader takes the last records from the file's end: quoted line breaks stay inside their record,
// the header and empty lines are no records, and a broken line is skipped and counted.
TEST_F(DownloadLogFile, TheLastRecordsAreReadFromTheEnd) {
    CDownloadRecord twoLines = Numbered(2);
    twoLines.m_strModel = "二\r\n行, \"新\"";
    const std::string text = "\xEF\xBB\xBF" + JoinSpreadsheetRow(RecordHeader()) +
                             JoinSpreadsheetRow(RecordFields(Numbered(1))) +
                             JoinSpreadsheetRow(RecordFields(twoLines)) + "\r\n" + "T9,broken line\r\n" +
                             JoinSpreadsheetRow(RecordFields(Numbered(3))) + "T4,cut sho";
    WriteLog(text);
    struct {
        std::size_t last;
        std::vector<std::string> times;
        std::size_t torn;
    } const cases[] = {
        {1, {"T3"}, 1},
        {2, {"T2", "T3"}, 2},
        {3, {"T1", "T2", "T3"}, 2},
        {10, {"T1", "T2", "T3"}, 2},
    };
    for (const auto& c : cases) {
        const CLogTail tail = Tail(c.last);
        std::vector<std::string> times;
        for (const auto& row : tail.rows) {
            times.push_back(row[0]);
        }
        EXPECT_EQ(times, c.times) << "last " << c.last;
        EXPECT_EQ(tail.torn, c.torn) << "last " << c.last;
    }
    EXPECT_EQ(Tail(2).rows.front(), RecordFields(twoLines));

    // A torn line that left a quote open (an old copy appended behind it) joins the lines before it into
    // one piece as the quotes are counted: each of its lines is taken alone, and the last ones are found
    // in it.
    WriteLog("\xEF\xBB\xBF" + JoinSpreadsheetRow(RecordHeader()) +
             JoinSpreadsheetRow(RecordFields(Numbered(1))) + JoinSpreadsheetRow(RecordFields(Numbered(2))) +
             "T8,\"open\r\n" + JoinSpreadsheetRow(RecordFields(Numbered(3))));
    const CLogTail two = Tail(2);
    ASSERT_EQ(two.rows.size(), 2u);
    EXPECT_EQ(two.rows[0], RecordFields(Numbered(2)));
    EXPECT_EQ(two.rows[1], RecordFields(Numbered(3)));
    EXPECT_EQ(two.torn, 1u);
    EXPECT_EQ(Tail(3).rows.front(), RecordFields(Numbered(1)));

    // A log with nothing in it yet, or only its mark and header.
    for (const std::string& empty :
         {std::string(), std::string("\xEF\xBB\xBF"), "\xEF\xBB\xBF" + JoinSpreadsheetRow(RecordHeader())}) {
        WriteLog(empty);
        const CLogTail none = Tail(10);
        EXPECT_TRUE(none.rows.empty()) << empty;
        EXPECT_EQ(none.torn, 0u) << empty;
    }
}

// A line longer than any record (a disk that filled up, a stray write) is torn: counted and gone past,
// never held, whether it ends the file without a line end or stands between records, holds a quote that
// joins lines or not. The bound is made small here; in the program it is kMaxLogLineBytes.
TEST_F(DownloadLogFile, ALineLongerThanTheBoundIsTornWithoutBeingHeld) {
    constexpr std::size_t kBound = 1024;
    const std::string header = "\xEF\xBB\xBF" + JoinSpreadsheetRow(RecordHeader());
    const auto record = [this](int n) { return JoinSpreadsheetRow(RecordFields(Numbered(n))); };
    const std::string longLine(3 * kBound, 'x');
    // A record whose model name makes it longer than the bound: no record either.
    CDownloadRecord longRecord = Numbered(8);
    longRecord.m_strModel = std::string(2 * kBound, 'M');
    struct {
        const char* label;
        std::string text;
        std::size_t last;
        std::vector<std::string> times;
        std::size_t torn;
    } const cases[] = {
        {"unended last line", header + record(1) + record(2) + longLine, 2, {"T1", "T2"}, 1},
        {"unended, one asked", header + record(1) + record(2) + longLine, 1, {"T2"}, 1},
        {"between records", header + record(1) + longLine + "\r\n" + record(2), 2, {"T1", "T2"}, 1},
        {"a quote joining lines",
         header + record(1) + "T7,\"" + longLine + "\r\n" + longLine + "\"\r\n" + record(2),
         10,
         {"T1", "T2"},
         1},
        {"a record too long",
         header + record(1) + JoinSpreadsheetRow(RecordFields(longRecord)) + record(2),
         10,
         {"T1", "T2"},
         1},
        {"longer than a block of the reader",
         header + record(1) + std::string(200 * 1024, 'y') + "\r\n" + record(2) +
             std::string(300 * 1024, 'z'),
         10,
         {"T1", "T2"},
         2},
    };
    for (const auto& c : cases) {
        WriteLog(c.text);
        std::vector<std::string> times;
        std::size_t torn = 0;
        std::string why;
        bool missing = false;
        EXPECT_TRUE(ForEachLastLogRecord(
            m_path, c.last, [&times](const std::vector<std::string>& row) { times.push_back(row[0]); }, torn,
            why, missing, kBound))
            << c.label << ": " << why;
        EXPECT_EQ(times, c.times) << c.label;
        EXPECT_EQ(torn, c.torn) << c.label;
    }
}

// A log far longer than what is read at first: the reader goes back block by block.
TEST_F(DownloadLogFile, ALongLogIsReadBackAsFarAsTheRecordsAskedFor) {
    std::string text = "\xEF\xBB\xBF" + JoinSpreadsheetRow(RecordHeader());
    constexpr int kRecords = 3000;
    for (int n = 0; n < kRecords; ++n) {
        text += JoinSpreadsheetRow(RecordFields(Numbered(n)));
    }
    WriteLog(text);
    for (const std::size_t last : {1u, 700u, 2999u, 3000u, 5000u}) {
        const CLogTail tail = Tail(last);
        const std::size_t expected = std::min<std::size_t>(last, kRecords);
        ASSERT_EQ(tail.rows.size(), expected) << last;
        EXPECT_EQ(tail.rows.front()[0], "T" + std::to_string(kRecords - expected)) << last;
        EXPECT_EQ(tail.rows.back()[0], "T" + std::to_string(kRecords - 1)) << last;
        EXPECT_EQ(tail.torn, 0u) << last;
    }
}

// Names a spreadsheet would run as a formula are logged as text, and read back as they were.
TEST_F(DownloadLogFile, FormulaLikeNamesAreLoggedAsTextAndReadBackAsTheyWere) {
    const std::string names[] = {
        "=1+1", "=HYPERLINK(\"http://x\")", "+1", "-2", "@SUM(A1)", "\tx", "'quoted", "''twice", "a=b"};
    for (const std::string& name : names) {
        m_record.m_strBrand = name;
        m_record.m_strModel = name;
        ASSERT_EQ(CDownloadLog(m_path).Append(m_record), "");
    }
    std::vector<CCsvRecord> records;
    ASSERT_EQ(ReadCsvRecords(Read(), records), "");
    ASSERT_EQ(records.size(), std::size(names) + 1);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string& written = records[i + 1].fields[5];
        const bool guarded = names[i] != "a=b";
        EXPECT_EQ(written, guarded ? "'" + names[i] : names[i]) << names[i];
    }
    const CLogTail tail = Tail(100);
    ASSERT_EQ(tail.rows.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(tail.rows[i][5], names[i]);
        EXPECT_EQ(tail.rows[i][6], names[i]);
    }
}

#ifndef _WIN32
// Only a regular file is the log: a FIFO (here with a reader, so that a plain open would not even wait), a
// folder, a device or a link at its path is a failure told once, and the entry is left as it was.
TEST_F(DownloadLogFile, OnlyARegularFileIsWrittenOrRead) {
    std::filesystem::create_directories(m_folder / "logs");
    const std::string target = (m_folder / "target.csv").string();
    std::ofstream(target) << "kept";
    struct {
        const char* label;
        std::function<void()> make;
    } const cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(m_path.c_str(), 0600), 0); }},
        {"folder", [&] { std::filesystem::create_directory(m_path); }},
        {"device", [&] { std::filesystem::create_symlink("/dev/null", m_path); }},
        {"link to a file", [&] { std::filesystem::create_symlink(target, m_path); }},
        {"dangling link", [&] { std::filesystem::create_symlink(m_folder / "nowhere.csv", m_path); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(m_path);
        c.make();
        const bool fifo = std::string(c.label) == "fifo";
        const int reader = fifo ? ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        CDownloadLog log(m_path);
        const std::string told = log.Append(m_record);
        EXPECT_EQ(told.rfind("下载记录无法写入", 0), 0u) << c.label << ": " << told;
        EXPECT_EQ(log.Append(m_record), "") << c.label;
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << c.label << ": something was written into it";
            ::close(reader);
        }
        CLogTail tail;
        std::string why;
        bool missing = true;
        EXPECT_FALSE(ReadDownloadLogTail(m_path, 10, tail, why, missing)) << c.label;
        EXPECT_FALSE(missing) << c.label;
        EXPECT_EQ(why.rfind("下载记录无法读取", 0), 0u) << c.label << ": " << why;
    }
    std::ifstream in(target);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "kept");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "nowhere.csv"));
}
#endif

TEST_F(DownloadLogFile, NoLogYetIsSaidSo) {
    std::vector<std::vector<std::string>> rows;
    std::string why;
    bool missing = false;
    EXPECT_FALSE(ReadDownloadLog(m_path, rows, why, missing));
    EXPECT_TRUE(missing);
    EXPECT_NE(why.find("还没有下载记录"), std::string::npos) << why;
}

} // namespace

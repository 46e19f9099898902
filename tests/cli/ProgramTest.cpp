// The built program on its command line, with no display: refusals, and write against qarvex-unit on a
// pseudo-terminal (each download takes the real 1000 ms pause, so there are few of them).
#include "ProgramPath.h"
#include "TestSupport.h"
#include "UnitProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const char kWorkedModel[] = "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E 03\r\nClose=02 50 4F 46 03\r\n"
                            "Rgb=\r\nDefine=AA\r\n";

// Every wait is a safety net against a hung program, never a measurement.
constexpr int kProgramTimeoutMs = 30000;

// No display of any kind: a command must not need one. The C locale, so that the program speaks Chinese
// whatever the machine's language (lang: another LANG for the tests of the choice).
QProcessEnvironment HeadlessEnvironment(const char* lang = "C.UTF-8") {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
    return env;
}

void StartQarvex(QProcess& qarvex, const std::vector<std::string>& args, const char* lang = "C.UTF-8") {
    QStringList list;
    for (const std::string& arg : args) {
        list << QString::fromStdString(arg);
    }
    qarvex.setProcessEnvironment(HeadlessEnvironment(lang));
    qarvex.start(QarvexBinary(), list);
    ASSERT_TRUE(qarvex.waitForStarted(kProgramTimeoutMs));
}

struct CRun {
    int m_nExit = -1;
    std::string m_strOut;
    std::string m_strErr;
};

CRun Finish(QProcess& qarvex) {
    CRun run;
    EXPECT_TRUE(qarvex.waitForFinished(kProgramTimeoutMs))
        << "qarvex did not end: " << qarvex.errorString().toStdString();
    EXPECT_EQ(qarvex.exitStatus(), QProcess::NormalExit);
    run.m_nExit = qarvex.exitCode();
    run.m_strOut = ConsoleText(qarvex.readAllStandardOutput());
    run.m_strErr += ConsoleText(qarvex.readAllStandardError());
    return run;
}

CRun RunQarvex(const std::vector<std::string>& args, const char* lang = "C.UTF-8") {
    QProcess qarvex;
    StartQarvex(qarvex, args, lang);
    return Finish(qarvex);
}

#ifdef _WIN32
// The test takes no Ctrl-C itself: it joins the program's console to send one there.
BOOL WINAPI SwallowCtrlC(DWORD event) {
    return event == CTRL_C_EVENT ? TRUE : FALSE;
}
#endif

// Ctrl-C to the running program. On Windows it is a console's event: the test joins the program's console
// (QProcess gives it one of its own), raises the event there and leaves it.
bool SendCtrlC(const QProcess& qarvex) {
#ifdef _WIN32
    ::SetConsoleCtrlHandler(&SwallowCtrlC, TRUE);
    ::FreeConsole();
    if (!::AttachConsole(DWORD(qarvex.processId()))) {
        return false;
    }
    const bool sent = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
    ::FreeConsole();
    return sent;
#else
    return ::kill(static_cast<pid_t>(qarvex.processId()), SIGINT) == 0;
#endif
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder.Write("232Code/Panasonic/PT-LB.ini", kWorkedModel); }

    std::vector<std::string> Write(const std::string& device, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"write", "--brand", "Panasonic", "--model",
                                         "PT-LB", "--port",  device};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    CTempWorkingFolder m_folder;
};

TEST_F(ProgramTest, RunsCommandsWithoutADisplay) {
    const CRun list = RunQarvex({"list"});
    EXPECT_EQ(list.m_nExit, 0) << list.m_strErr;
    EXPECT_EQ(list.m_strOut, "Panasonic\n");

    const CRun help = RunQarvex({"--help"});
    EXPECT_EQ(help.m_nExit, 0);
    EXPECT_NE(help.m_strOut.find("qarvex write --brand"), std::string::npos) << help.m_strOut;
}

// The working folder is the code library's, which a team sync fills: a library file there is never loaded
// in place of the system's (the program's run path holds no empty entry, which would mean that folder).
TEST_F(ProgramTest, ALibraryFileInTheWorkingFolderIsNeverLoaded) {
    for (const char* name : {"libQt6Core.so.6", "libstdc++.so.6", "libc.so.6"}) {
        m_folder.Write(name, "not a library");
    }
    const CRun list = RunQarvex({"list"});
    EXPECT_EQ(list.m_nExit, 0) << list.m_strErr;
    EXPECT_EQ(list.m_strOut, "Panasonic\n") << list.m_strErr;
}

TEST(ProgramLanguage, TheLocaleOrLangChoosesTheLanguageOfEveryMessage) {
    CTempWorkingFolder empty; // no code library: list refuses
    const std::string chinese = "当前文件夹中没有代码库 232Code";
    const std::string english = "There is no code library 232Code in the current folder";
    struct CCase {
        const char* lang;
        std::vector<std::string> args;
        std::string expected;
    };
    const CCase cases[] = {
        {"C", {"list"}, chinese},
        {"C.UTF-8", {"list"}, chinese},
        {"zh_CN.UTF-8", {"list"}, chinese},
        {"en_US.UTF-8", {"list"}, english},
        {"en_GB.UTF-8", {"list"}, english},
        {"C.UTF-8", {"--lang", "en", "list"}, english},
        {"C.UTF-8", {"list", "--lang=en"}, english},
        {"en_US.UTF-8", {"--lang", "zh", "list"}, chinese},
        // A value that names no language is refused in the locale's language.
        {"en_US.UTF-8", {"--lang", "fr", "list"}, "Invalid --lang value \"fr\""},
        {"C.UTF-8", {"list", "--lang"}, "选项 --lang 缺少值"},
        // The plain C++ cores' messages too, with their arguments in the English order.
        {"C.UTF-8",
         {"--lang", "en", "hex", "0x"},
         "character 1 \"0x\": 0x must be followed by one or two hex digits."},
        {"en_US.UTF-8", {"image", "--brand", "X", "--model", "Y"}, english},
    };
    for (const CCase& c : cases) {
        const CRun run = RunQarvex(c.args, c.lang);
        EXPECT_EQ(run.m_nExit, 2) << c.lang;
        EXPECT_NE(run.m_strErr.find(c.expected), std::string::npos) << c.lang << ": " << run.m_strErr;
    }
}

TEST(ProgramLanguage, HelpInEnglishNamesTheLanguageOption) {
    const CRun help = RunQarvex({"--help", "--lang", "en"});
    EXPECT_EQ(help.m_nExit, 0);
    for (const char* part : {"Usage:", "qarvex write --brand BRAND --model MODEL --port DEVICE",
                             "--lang en or --lang zh", "Exit status: 0 transfer completed"}) {
        EXPECT_NE(help.m_strOut.find(part), std::string::npos) << part;
    }
    EXPECT_FALSE(QString::fromStdString(help.m_strOut).contains(QChar(0x7684))) << help.m_strOut; // no 的
}

// The help's sentence on the code library names every command that reads it: each of them refuses in a
// folder without one.
TEST(ProgramLanguage, HelpNamesEveryCommandThatReadsTheLibrary) {
    const CRun help = RunQarvex({"--help", "--lang", "en"});
    ASSERT_EQ(help.m_nExit, 0);
    const std::string& text = help.m_strOut;
    const size_t start = text.find("Commands open no window");
    const size_t end = text.find("232Code in the current folder", start);
    ASSERT_NE(end, std::string::npos) << text;
    const std::string sentence = text.substr(start, end - start);

    CTempWorkingFolder noLibrary; // not empty either: samples --add would start a library there
    noLibrary.Write("notes.txt", "");
    const std::vector<std::vector<std::string>> readers = {
        {"list"},
        {"image", "--brand", "B", "--model", "M"},
        {"write", "--brand", "B", "--model", "M", "--port", "/dev/null"},
        {"export", "out.csv"},
        {"import", "in.csv"},
        {"find", "P554W"},
        {"check"},
        {"samples", "--add"},
        {"try", "--brand", "B", "--model", "M", "--command", "on", "--port", "/dev/null"},
    };
    for (const std::vector<std::string>& args : readers) {
        const CRun run = RunQarvex(args, "en_US.UTF-8");
        EXPECT_EQ(run.m_nExit, 2) << args[0];
        EXPECT_NE(run.m_strErr.find("There is no code library 232Code"), std::string::npos)
            << args[0] << ": " << run.m_strErr;
        EXPECT_NE(sentence.find(args[0]), std::string::npos) << args[0] << " is not named in: " << sentence;
    }
}

// The help fits a terminal of 100 columns in each language (a Chinese character takes two).
TEST(ProgramLanguage, HelpLinesFitAHundredColumns) {
    for (const char* lang : {"en", "zh"}) {
        const CRun help = RunQarvex({"--help", "--lang", lang});
        ASSERT_EQ(help.m_nExit, 0);
        for (const QString& line : QString::fromStdString(help.m_strOut).split(QLatin1Char('\n'))) {
            int columns = 0;
            for (const QChar c : line) {
                columns += c.unicode() >= 0x1100 ? 2 : 1;
            }
            EXPECT_LE(columns, 100) << lang << ": " << line.toStdString();
        }
    }
}

// A folder without a library: every command that needs one refuses in one wording that says how to start
// one, team init too; samples --add starts one, with the template, in an empty folder only.
TEST(ProgramLibrary, WithoutALibraryTheRefusalSaysHowToStartOneAndSamplesStartItInAnEmptyFolder) {
    CTempWorkingFolder folder;
    folder.Write("notes.txt", "");
    const CRun list = RunQarvex({"list"});
    EXPECT_EQ(list.m_nExit, 2);
    EXPECT_NE(list.m_strErr.find("qarvex samples --add"), std::string::npos) << list.m_strErr;
#ifdef _WIN32
    const std::string samplesFolder = "\\232Code）";
#else
    const std::string samplesFolder = "/232Code）";
#endif
    EXPECT_NE(list.m_strErr.find(samplesFolder), std::string::npos)
        << "names where the samples are: " << list.m_strErr;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"team", "init"}, {"samples", "--add"}}) {
        const CRun run = RunQarvex(args);
        EXPECT_EQ(run.m_nExit, 2) << args[0];
        EXPECT_EQ(run.m_strErr, list.m_strErr) << args[0];
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "232Code"));

    std::filesystem::remove(folder.Path() / "notes.txt");
    const CRun samples = RunQarvex({"samples", "--add"});
    EXPECT_EQ(samples.m_nExit, 0) << samples.m_strErr;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() / "232Code/Epson/EB-X41.ini"));
    EXPECT_NE(folder.Read("Config/template.ini").find("BaudRate="), std::string::npos) << "the template";
    const CRun listed = RunQarvex({"list", "Epson"});
    EXPECT_EQ(listed.m_nExit, 0) << listed.m_strErr;
    EXPECT_NE(listed.m_strOut.find("EB-X41"), std::string::npos) << listed.m_strOut;
}

TEST_F(ProgramTest, RefusalsExitWithTwo) {
    struct CCase {
        std::vector<std::string> m_args;
        std::string m_strReason;
    };
    const CCase cases[] = {
        {{"write", "--brand", "Panasonic", "--model", "PT-LX", "--port", "/dev/null"}, "没有型号 “PT-LX”"},
        {Write("/nonexistent/ttyQ"), "无法打开串口 /nonexistent/ttyQ：设备不存在"},
    // Not a serial line at all.
#ifdef _WIN32
        {Write("NUL"), "无法打开串口 NUL"},
#else
        {Write("/dev/null"), "无法打开串口 /dev/null"},
#endif
        {{"write", "--model", "PT-LB"}, "需要选项 --brand"},
    };
    for (const CCase& c : cases) {
        const CRun run = RunQarvex(c.m_args);
        EXPECT_EQ(run.m_nExit, 2) << run.m_strErr;
        EXPECT_EQ(run.m_strOut, "");
        EXPECT_NE(run.m_strErr.find(c.m_strReason), std::string::npos) << run.m_strErr;
    }
}

TEST_F(ProgramTest, WriteCompletesAndTheUnitDecodesTheCodeSet) {
    CUnitProcess unit({"--nak-interval-ms", "20"});
    const CRun run = RunQarvex(Write(unit.Device(), {"--protocol", "1.0", "--delay", "1:30"}));
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    EXPECT_EQ(run.m_strOut, "数据正确传输完成\n");
    // Progress: the port, the pause, the phases with their counts.
    for (const char* part : {"速率 115200", "等待 1000 毫秒", "等待一体机应答：第 1 次，共 32 次",
                             "发送数据块：第 1 块，共 1 块", "结束传输：第 1 次，共 10 次"}) {
        EXPECT_NE(run.m_strErr.find(part), std::string::npos) << part << " in\n" << run.m_strErr;
    }

    const std::vector<std::string> report = unit.ReadReport();
    for (const char* line :
         {"  protocol: V1.0 (FA 01 0C 0D)", "  baud: 9600", "  parity: 0 NONE", "  delay: 1:30 (90 s)",
          "  power on: 02 50 4F 4E 03", "  power off: 02 50 4F 46 03", "  VGA: (empty)", "  HDMI: AA",
          "  image: 39 bytes in 1 block", "OK"}) {
        EXPECT_TRUE(Contains(report, line)) << line << " in\n" << JoinLines(report);
    }
}

// Each write leaves its line in logs/downloads.csv, and qarvex log shows it; before the first there is
// no log to show.
TEST_F(ProgramTest, WriteIsLoggedAndLogShowsIt) {
    const CRun none = RunQarvex({"log"});
    EXPECT_EQ(none.m_nExit, 2);
    EXPECT_NE(none.m_strErr.find("还没有下载记录"), std::string::npos) << none.m_strErr;

    CUnitProcess unit({"--nak-interval-ms", "20"});
    const CRun run = RunQarvex(Write(unit.Device(), {"--protocol", "1.0", "--delay", "1:30"}));
    ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
    const std::string log = m_folder.Read("logs/downloads.csv");
    EXPECT_EQ(log.rfind("\xEF\xBB\xBF", 0), 0u);
    for (const std::string& part : std::vector<std::string>{",V1.0,115200,Panasonic,PT-LB,1:30,39,",
                                                            ",数据正确传输完成,", unit.Device()}) {
        EXPECT_NE(log.find(part), std::string::npos) << part << " in\n" << log;
    }

    const CRun shown = RunQarvex({"log"});
    EXPECT_EQ(shown.m_nExit, 0) << shown.m_strErr;
    const std::string part = "Panasonic PT-LB  " + unit.Device() + "  数据正确传输完成  39 字节，CRC-32 ";
    EXPECT_NE(shown.m_strOut.find(part), std::string::npos) << part << " in\n" << shown.m_strOut;
}

TEST_F(ProgramTest, LogShowsTheLastLinesOneEach) {
    m_folder.Write("logs/downloads.csv",
                   "\xEF\xBB\xBF"
                   "时间,版本,串口,协议,连接速率,品牌,型号,延时,数据长度,CRC-32,结果,用时(ms)\r\n"
                   "T1,1,/dev/a,V2.0,9600,松下,一,1:00,39,0000000A,数据正确传输完成,10\r\n"
                   "T2,1,/dev/b,V2.0,9600,\"爱普生, 新\",\"二\r\n行\",1:00,39,0000000B,用户取消传输,20\r\n"
                   "T3,1,/dev/c,V2.0,9600,明基,三,1:00,,,串口已断开,30\r\n");
    struct CCase {
        std::vector<std::string> m_args;
        std::string m_strOut;
    };
    const CCase cases[] = {
        {{"log", "--last", "2"},
         "T2  爱普生, 新 二\\x0D\\x0A行  /dev/b  用户取消传输  39 字节，CRC-32 0000000B  20 ms\n"
         "T3  明基 三  /dev/c  串口已断开  没有数据  30 ms\n"},
        {{"log", "--last=1"}, "T3  明基 三  /dev/c  串口已断开  没有数据  30 ms\n"},
        // In English the transfer's outcomes read in English; names and other reasons are shown as logged.
        {{"log", "--last", "2", "--lang", "en"},
         "T2  爱普生, 新 二\\x0D\\x0A行  /dev/b  Transfer cancelled by the user  39 bytes, CRC-32 0000000B  "
         "20 ms\n"
         "T3  明基 三  /dev/c  串口已断开  no data  30 ms\n"},
    };
    for (const CCase& c : cases) {
        const CRun run = RunQarvex(c.m_args);
        EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
        EXPECT_EQ(run.m_strOut, c.m_strOut);
    }
    const CRun all = RunQarvex({"log"});
    EXPECT_EQ(std::count(all.m_strOut.begin(), all.m_strOut.end(), '\n'), 3);
    const CRun bad = RunQarvex({"log", "--last", "0"});
    EXPECT_EQ(bad.m_nExit, 2);
}

// log --team: every machine's log of a team library, the last N of them all in time order.
TEST_F(ProgramTest, TeamLogReadsEveryMachinesLogInTimeOrder) {
    const std::string header =
        "\xEF\xBB\xBF"
        "时间,版本,串口,协议,连接速率,品牌,型号,延时,数据长度,CRC-32,结果,用时(ms)\r\n";
    m_folder.Write("logs/downloads-zhang-1a2b3c.csv",
                   header + "2026-12-30 09:00:00,1,/dev/a,V2.0,9600,松下,一,1:00,,,串口已断开,10\r\n"
                            "2026-12-31 11:00:00,1,/dev/a,V2.0,9600,松下,三,1:00,,,串口已断开,30\r\n");
    m_folder.Write("logs/downloads-li-4d5e6f.csv",
                   header + "2026-12-31 10:00:00,1,/dev/b,V2.0,9600,明基,二,1:00,,,串口已断开,20\r\n");
    m_folder.Write("logs/downloads.csv",
                   header + "2027-01-01 00:00:00,1,/dev/c,V2.0,9600,X,Y,1:00,,,串口已断开,1\r\n");
    const CRun run = RunQarvex({"log", "--team", "--last", "2"});
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    EXPECT_EQ(run.m_strOut, "2026-12-31 10:00:00  明基 二  /dev/b  串口已断开  没有数据  20 ms\n"
                            "2026-12-31 11:00:00  松下 三  /dev/a  串口已断开  没有数据  30 ms\n");
    std::filesystem::remove_all(m_folder.Path() / "logs");
    EXPECT_EQ(RunQarvex({"log", "--team"}).m_nExit, 2);
}

// A log that cannot be written is said once on stderr; the download's outcome and exit stay as they are.
// A FIFO at the log's path never holds the program up (nor does qarvex log wait on it).
TEST_F(ProgramTest, AnUnwritableLogChangesNoOutcome) {
    struct CCase {
        const char* m_label;
        std::function<void()> m_make;
    };
    const CCase cases[] = {
        {"a file where the log folder should be", [&] { m_folder.Write("logs", "a file"); }},
#ifndef _WIN32 // a FIFO has no Windows form
        {"a FIFO at the log's path",
         [&] {
             std::filesystem::create_directories("logs");
             ASSERT_EQ(::mkfifo("logs/downloads.csv", 0600), 0);
         }},
#endif
        {"a folder at the log's path", [&] { std::filesystem::create_directories("logs/downloads.csv"); }},
    };
    for (const CCase& c : cases) {
        std::filesystem::remove_all("logs");
        c.m_make();
        CUnitProcess unit({"--nak-interval-ms", "20"});
        const CRun run = RunQarvex(Write(unit.Device()));
        EXPECT_EQ(run.m_nExit, 0) << c.m_label << ": " << run.m_strErr;
        EXPECT_EQ(run.m_strOut, "数据正确传输完成\n") << c.m_label;
        EXPECT_NE(run.m_strErr.find("qarvex: 下载记录无法写入"), std::string::npos)
            << c.m_label << ": " << run.m_strErr;
        const CRun log = RunQarvex({"log"});
        EXPECT_EQ(log.m_nExit, 2) << c.m_label;
        EXPECT_EQ(log.m_strOut, "") << c.m_label;
    }
}

// A torn line of the log is skipped and counted; the records around it are shown.
TEST_F(ProgramTest, LogSkipsAndCountsATornLine) {
    m_folder.Write("logs/downloads.csv",
                   "\xEF\xBB\xBF"
                   "时间,版本,串口,协议,连接速率,品牌,型号,延时,数据长度,CRC-32,结果,用时(ms)\r\n"
                   "T1,1,/dev/a,V2.0,9600,松下,一,1:00,39,0000000A,数据正确传输完成,10\r\n"
                   "T2,1,/dev/b,V2.0,9600,爱普生,\"二\r\n"
                   "T3,1,/dev/c,V2.0,9600,'=1+1,三,1:00,,,串口已断开,30\r\n");
    const CRun run = RunQarvex({"log"});
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    EXPECT_EQ(run.m_strOut, "T1  松下 一  /dev/a  数据正确传输完成  39 字节，CRC-32 0000000A  10 ms\n"
                            "T3  =1+1 三  /dev/c  串口已断开  没有数据  30 ms\n");
    EXPECT_EQ(run.m_strErr, "qarvex: 跳过了 1 行不完整的记录。\n");
}

TEST_F(ProgramTest, OtherOutcomesExitWithOne) {
    struct CCase {
        const char* m_unitOption;
        std::string m_strOutcome;
    };
    const CCase cases[] = {
        {"--cancel-in-sync", "远程设备取消传输\n"},
        {"--nak-blocks", "Exceeded retry count\n"},
    };
    for (const CCase& c : cases) {
        CUnitProcess unit({c.m_unitOption, "--nak-interval-ms", "20"});
        const CRun run = RunQarvex(Write(unit.Device()));
        EXPECT_EQ(run.m_nExit, 1) << c.m_unitOption << ": " << run.m_strErr;
        EXPECT_EQ(run.m_strOut, c.m_strOutcome) << c.m_unitOption;
        const std::vector<std::string> report = unit.ReadReport();
        ASSERT_FALSE(report.empty()) << c.m_unitOption;
        EXPECT_EQ(report.back().rfind("CANCELLED: ", 0), 0u) << c.m_unitOption;
    }
}

// Two ways a transfer stops while the sender waits for a unit that does not answer: the user presses
// Ctrl-C (three CAN, the cancel's outcome), or the line goes away (its reason, no outcome).
TEST_F(ProgramTest, AWaitingTransferEndsOnCtrlCOrWhenTheLineGoes) {
    struct CCase {
        const char* m_name;
        bool m_bInterrupt; // Ctrl-C to qarvex; otherwise the unit ends
        std::string m_strOut;
        std::string m_strErr;
    };
    const CCase cases[] = {
        {"Ctrl-C", true, "用户取消传输\n", "正在取消"},
#ifndef _WIN32 // under Wine a pseudo-terminal's hang-up never reaches the COM port
        {"line gone", false, "", "的连接已断开"},
#endif
    };
    for (const CCase& c : cases) {
        CUnitProcess unit({"--silent"});
        QProcess qarvex;
        StartQarvex(qarvex, Write(unit.Device()));
        qarvex.setReadChannel(QProcess::StandardError);
        std::string err;
        while (err.find("等待一体机应答") == std::string::npos && qarvex.state() == QProcess::Running) {
            qarvex.waitForReadyRead(kProgramTimeoutMs);
            err += qarvex.readAllStandardError().toStdString();
        }
        ASSERT_NE(err.find("等待一体机应答"), std::string::npos) << c.m_name << ": " << err;
        if (c.m_bInterrupt) {
            ASSERT_TRUE(SendCtrlC(qarvex)) << c.m_name;
        } else {
            unit.Terminate();
        }

        const CRun run = Finish(qarvex);
        EXPECT_EQ(run.m_nExit, 1) << c.m_name << ": " << err << run.m_strErr;
        EXPECT_EQ(run.m_strOut, c.m_strOut) << c.m_name;
        EXPECT_NE((err + run.m_strErr).find(c.m_strErr), std::string::npos)
            << c.m_name << ": " << run.m_strErr;
        if (c.m_bInterrupt) {
            const std::vector<std::string> report = unit.ReadReport();
            ASSERT_FALSE(report.empty());
            EXPECT_EQ(report.back(), "CANCELLED: by the sender before the first block (CAN)");
        }
    }
}

// The dialog comes from a module beside the program, else from ../lib/qarvex/ (the installed tree). A
// program without a usable module says in one line which file it could not load, and exits with 2.
TEST_F(ProgramTest, WithoutItsDialogModuleTheProgramNamesTheFileAndExitsWithTwo) {
    const std::string module = QARVEX_DIALOG_MODULE;
    const std::filesystem::path installed = std::filesystem::path("bin") / QARVEX_DIALOG_INSTALL_DIR / module;
    struct CCase {
        const char* m_name;
        std::string m_strBrokenModule; // written with bytes that are no library; empty: no module at all
        std::filesystem::path m_named; // the file the error names
        std::string m_strReason;
    };
    const CCase cases[] = {
        {"no module", "", installed.lexically_normal(), "no such file (nor "},
        {"broken beside the program", "bin/" + module, std::filesystem::path("bin") / module,
         "Cannot load library"},
        // Nothing beside the program, so the installed location is tried.
        {"broken where it is installed", installed.lexically_normal().string(), installed.lexically_normal(),
         "Cannot load library"},
    };
    for (const CCase& c : cases) {
        CTempWorkingFolder tree;
        std::filesystem::create_directories(tree.Path() / "bin");
        // Under the program's own file name (qarvex.exe on Windows).
        const std::filesystem::path program = tree.Path() / "bin" / kQarvexBinary.filename();
        std::filesystem::copy_file(kQarvexBinary, program);
        if (!c.m_strBrokenModule.empty()) {
            tree.Write(c.m_strBrokenModule, "not a library\n");
        }

        QProcess qarvex;
        qarvex.setProcessEnvironment(HeadlessEnvironment());
        qarvex.start(QString::fromStdU16String(program.u16string()), {});
        ASSERT_TRUE(qarvex.waitForStarted(kProgramTimeoutMs)) << c.m_name;
        const CRun run = Finish(qarvex);
        EXPECT_EQ(run.m_nExit, 2) << c.m_name << ": " << run.m_strErr;
        EXPECT_EQ(run.m_strOut, "") << c.m_name;
        const std::string named =
            (std::filesystem::canonical(tree.Path()) / c.m_named).lexically_normal().string();
        EXPECT_EQ(
            run.m_strErr.rfind("qarvex: cannot load the dialog module " + named + ": " + c.m_strReason, 0),
            0u)
            << c.m_name << ": " << run.m_strErr;
        EXPECT_EQ(std::count(run.m_strErr.begin(), run.m_strErr.end(), '\n'), 1)
            << c.m_name << ": " << run.m_strErr;
    }
}

// Megabytes of line noise from the moment the preparation frame is through: the pause takes them in,
// every wait for the start signal sees noise, and the transfer gives up at once with its outcome.
TEST_F(ProgramTest, AFloodOfNoiseEndsInTheNoAnswerOutcome) {
    CPty pty(true);
    QProcess qarvex;
    StartQarvex(qarvex, Write(pty.SlavePath()));
    QByteArray fromTool;
    while (fromTool.size() < 4 && qarvex.state() == QProcess::Running) {
        fromTool += pty.Read(100);
    }
    ASSERT_EQ(fromTool.left(4), QByteArray::fromHex("FA070403"));
    const QByteArray noise(64 * 1024, 'U');
    qint64 flooded = 0;
    while (qarvex.state() == QProcess::Running) {
        flooded += pty.WriteSome(noise);
        fromTool += pty.Read(0);
        qarvex.waitForFinished(1);
    }
    fromTool += pty.Read(50);
    EXPECT_EQ(qarvex.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(qarvex.exitCode(), 1) << qarvex.readAllStandardError().toStdString();
    EXPECT_EQ(ConsoleText(qarvex.readAllStandardOutput()), "终端无应答，取消传输\n");
    EXPECT_TRUE(fromTool.endsWith(QByteArray(3, '\x18'))) << fromTool.toHex(' ').toStdString();
    EXPECT_GT(flooded, 1024 * 1024) << "the noise must really be a flood";
}

} // namespace

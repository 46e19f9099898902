// qarvex try, the built program against qarvex-unit --projector on a pseudo-terminal: what was sent and
// the reply in both forms, the model's line as the simulator saw it, and the exit statuses. Each run with
// a reply lasts its late window (a quarter of the wait), so the waits given are small.
#include "ProgramPath.h"
#include "TestSupport.h"
#include "UnitProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

// BaudRate 19200, not a rate of the link (9600, 115200): the simulator shows which was used.
const char kPjModel[] = "BaudRate=19200\r\nParity=0\r\nOpen=25 31 50 4F 57 52 20 31 0D\r\n"
                        "Close=25 31 50 4F 57 52 20 30 0D\r\nRgb=\r\nDefine=AA BB\r\n";
const char kEvenModel[] =
    "BaudRate=9600\r\nParity=2\r\nOpen=50 57 52 20 4F 4E 0D\r\nClose=\r\nRgb=\r\nDefine=\r\n";
const char kBadModel[] = "BaudRate=9600\r\nParity=0\r\nOpen=50 57 52 ZZ\r\nClose=\r\nRgb=\r\nDefine=\r\n";

// Every wait is a safety net against a hung program, never a measurement.
constexpr int kProgramTimeoutMs = 30000;
// The wait of a try that gets its reply: room for a busy machine, where the reply comes through a COM
// port of Wine's too (a run lasts a quarter of it after the reply).
constexpr char kReplyWaitMs[] = "1000";

struct CRun {
    int m_nExit = -1;
    std::string m_strOut;
    std::string m_strErr;
};

// No display of any kind: a command must not need one.
QProcessEnvironment HeadlessEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The C locale, so that the program speaks Chinese whatever the machine's language.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return env;
}

CRun Finish(QProcess& qarvex) {
    CRun run;
    EXPECT_TRUE(qarvex.waitForFinished(kProgramTimeoutMs))
        << "qarvex did not end: " << qarvex.errorString().toStdString();
    EXPECT_EQ(qarvex.exitStatus(), QProcess::NormalExit);
    run.m_nExit = qarvex.exitCode();
    run.m_strOut = ConsoleText(qarvex.readAllStandardOutput());
    run.m_strErr = ConsoleText(qarvex.readAllStandardError());
    return run;
}

CRun RunQarvex(const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& arg : args) {
        list << QString::fromStdString(arg);
    }
    QProcess qarvex;
    qarvex.setProcessEnvironment(HeadlessEnvironment());
    qarvex.start(QarvexBinary(), list);
    EXPECT_TRUE(qarvex.waitForStarted(kProgramTimeoutMs));
    return Finish(qarvex);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A log line: its time of day, then the rest as given (a regular expression).
::testing::AssertionResult IsLogLine(const std::string& line, const std::string& rest) {
    if (std::regex_match(line, std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d )" + rest))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "'" << line << "' is not <time> " << rest;
}

class TryProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write("232Code/Acme/PJ-1.ini", kPjModel);
        m_folder.Write("232Code/Acme/EVEN-1.ini", kEvenModel);
        m_folder.Write("232Code/Acme/BAD-1.ini", kBadModel);
    }

    CTempWorkingFolder m_folder;
};

TEST_F(TryProgramTest, ShowsASplitReplyAsOneInBothFormsOnTheModelsLine) {
    CUnitProcess unit({"--projector", "--reply-chunks", "3", "--chunk-gap-ms", "5"});
    const CRun run = RunQarvex({"try", "--brand", "Acme", "--model", "PJ-1", "--command", "on", "--port",
                                unit.Device(), "--wait", kReplyWaitMs});
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    const std::vector<std::string> out = Lines(run.m_strOut);
    ASSERT_EQ(out.size(), 2u) << run.m_strOut;
    EXPECT_TRUE(IsLogLine(out[0], R"(发送 25 31 50 4F 57 52 20 31 0D \| "%1POWR 1"<CR>)"));
    EXPECT_TRUE(IsLogLine(out[1], R"(回复（\d+ ms）25 31 50 4F 57 52 3D 4F 4B 0D \| "%1POWR=OK"<CR>)"));
    EXPECT_NE(run.m_strErr.find("波特率 19200，校验 NONE"), std::string::npos) << run.m_strErr;

    const std::vector<std::string> report = unit.ReadCommandReport();
    for (const char* line :
         {"  line: 19200 baud, 8 data bits, parity none, 1 stop bit", "  heard: 25 31 50 4F 57 52 20 31 0D",
          "  family: PJLink", "  answer: 25 31 50 4F 57 52 3D 4F 4B 0D (in 3 writes)"}) {
        EXPECT_TRUE(Contains(report, line)) << line << " in\n" << JoinLines(report);
    }
}

// The line of --bytes: the model's when one is given, --baud and --parity over it, or those alone.
TEST_F(TryProgramTest, BytesGoOutOnTheLineChosen) {
    struct CCase {
        std::vector<std::string> m_args;
        const char* m_szLine;
    };
    const CCase cases[] = {
        {{"--brand", "Acme", "--model", "PJ-1"}, "  line: 19200 baud, 8 data bits, parity none, 1 stop bit"},
        {{"--brand", "Acme", "--model", "PJ-1", "--baud", "4800"},
         "  line: 4800 baud, 8 data bits, parity none, 1 stop bit"},
        {{"--baud", "38400", "--parity", "none"}, "  line: 38400 baud, 8 data bits, parity none, 1 stop bit"},
    };
    CUnitProcess unit({"--projector"});
    for (const CCase& c : cases) {
        std::vector<std::string> args = {"try",         "--bytes", "PWR ON<CR>", "--port",
                                         unit.Device(), "--wait",  kReplyWaitMs};
        args.insert(args.end(), c.m_args.begin(), c.m_args.end());
        const CRun run = RunQarvex(args);
        EXPECT_EQ(run.m_nExit, 0) << c.m_szLine << ": " << run.m_strErr;
        const std::vector<std::string> out = Lines(run.m_strOut);
        ASSERT_EQ(out.size(), 2u) << run.m_strOut;
        EXPECT_TRUE(IsLogLine(out[0], R"(发送 50 57 52 20 4F 4E 0D \| "PWR ON"<CR>)"));
        EXPECT_TRUE(IsLogLine(out[1], R"(回复（\d+ ms）3A \| ":")"));
        const std::vector<std::string> report = unit.ReadCommandReport();
        EXPECT_TRUE(Contains(report, c.m_szLine)) << JoinLines(report);
    }
}

TEST_F(TryProgramTest, SilenceExitsWithOne) {
    CUnitProcess unit({"--projector"});
    const CRun run = RunQarvex({"try", "--brand", "Acme", "--model", "PJ-1", "--command", "hdmi", "--port",
                                unit.Device(), "--wait", "100"});
    EXPECT_EQ(run.m_nExit, 1) << run.m_strErr;
    const std::vector<std::string> out = Lines(run.m_strOut);
    ASSERT_EQ(out.size(), 2u) << run.m_strOut;
    EXPECT_TRUE(IsLogLine(out[0], R"(发送 AA BB \| <170><187>)"));
    EXPECT_TRUE(IsLogLine(out[1], R"(没有回复（100 ms 内）)"));
    EXPECT_TRUE(Contains(unit.ReadCommandReport(), "  answer: (none)"));
}

// The projector's end goes away while qarvex waits for its answer: told once, after what was sent.
TEST_F(TryProgramTest, ALineGoneUnderTheWaitIsToldOnceAndExitsWithOne) {
#ifdef _WIN32
    GTEST_SKIP() << "under Wine a pseudo-terminal's hang-up never reaches the COM port";
#endif
    CUnitProcess unit({"--projector", "--reply-delay-ms", "60000"});
    QProcess qarvex;
    qarvex.setProcessEnvironment(HeadlessEnvironment());
    qarvex.start(QarvexBinary(), {"try", "--brand", "Acme", "--model", "PJ-1", "--command", "on", "--port",
                                  QString::fromStdString(unit.Device()), "--wait", "20000"});
    ASSERT_TRUE(qarvex.waitForStarted(kProgramTimeoutMs));
    ASSERT_TRUE(unit.WaitForLineStarting("  family: ")) << "the command did not arrive";
    unit.Terminate();

    const CRun run = Finish(qarvex);
    EXPECT_EQ(run.m_nExit, 1) << run.m_strErr;
    const std::vector<std::string> out = Lines(run.m_strOut);
    ASSERT_EQ(out.size(), 2u) << run.m_strOut;
    EXPECT_TRUE(IsLogLine(out[0], R"(发送 25 31 50 4F 57 52 20 31 0D \| "%1POWR 1"<CR>)"));
    EXPECT_TRUE(IsLogLine(out[1], "串口 " + unit.Device() + " 的连接已断开：.*")) << out[1];
    EXPECT_EQ(run.m_strErr.find("的连接已断开"), std::string::npos) << "told once: " << run.m_strErr;
}

TEST_F(TryProgramTest, RefusalsBeforeSendingExitWithTwo) {
    CUnitProcess unit({"--projector"});
    const std::string port = unit.Device();
    struct CCase {
        std::vector<std::string> m_args;
        const char* m_szReason;
    };
    const CCase cases[] = {
        {{"--brand", "Acme", "--model", "PJ-2", "--command", "on", "--port", port}, "中没有型号 “PJ-2”"},
        {{"--brand", "Acme", "--model", "BAD-1", "--command", "on", "--port", port},
         "的开机代码（Open=）“50 57 52 ZZ”无效"},
        {{"--brand", "Acme", "--model", "PJ-1", "--command", "vga", "--port", port}, "没有VGA代码"},
        {{"--brand", "Acme", "--model", "PJ-1", "--command", "on", "--port", "/nonexistent/ttyQ"},
         "无法打开串口 /nonexistent/ttyQ：设备不存在"},
        {{"--brand", "Acme", "--model", "PJ-1", "--command", "on"}, "需要选项 --port"},
        {{"--brand", "Acme", "--model", "PJ-1", "--command", "standby", "--port", port}, "--command 的值"},
        {{"--brand", "Acme", "--model", "PJ-1", "--port", port}, "需要 --command"},
        {{"--brand", "Acme", "--model", "PJ-1", "--command", "on", "--bytes", "0D", "--port", port}, "之一"},
        {{"--command", "on", "--port", port}, "需要 --brand"},
        {{"--brand", "Acme", "--bytes", "0D", "--port", port}, "还需要 --model"},
        {{"--bytes", "0D", "--baud", "9600", "--port", port}, "需要 --baud N 和 --parity"},
        {{"--bytes", "0D", "--baud", "9600", "--parity", "7", "--port", port}, "--parity 的值 “7” 无效"},
        {{"--bytes", "0D", "--baud", "fast", "--parity", "0", "--port", port}, "--baud 的值"},
        {{"--bytes", "PWR ON", "--baud", "9600", "--parity", "0", "--port", port}, "代码无法读懂"},
        {{"--bytes", "0D", "--baud", "9600", "--parity", "0", "--wait", "0", "--port", port}, "--wait 的值"},
#ifndef _WIN32 // under Wine the COM port takes the parity, whatever the pseudo-terminal behind it does
        // A pseudo-terminal takes no parity, and Qt refuses to set one there.
        {{"--brand", "Acme", "--model", "EVEN-1", "--command", "on", "--port", port}, "无法设置串口"},
#endif
    };
    for (const CCase& c : cases) {
        std::vector<std::string> args = {"try"};
        args.insert(args.end(), c.m_args.begin(), c.m_args.end());
        const CRun run = RunQarvex(args);
        EXPECT_EQ(run.m_nExit, 2) << c.m_szReason << ": " << run.m_strErr;
        EXPECT_EQ(run.m_strOut, "") << c.m_szReason;
        EXPECT_NE(run.m_strErr.find(c.m_szReason), std::string::npos)
            << c.m_szReason << " in " << run.m_strErr;
        EXPECT_EQ(std::count(run.m_strErr.begin(), run.m_strErr.end(), '\n'), 1) << run.m_strErr;
    }
    // Nothing reached the projector: its next report is of the next command.
    const CRun run = RunQarvex(
        {"try", "--bytes", "AA", "--baud", "9600", "--parity", "0", "--port", port, "--wait", "50"});
    EXPECT_EQ(run.m_nExit, 1) << run.m_strErr;
    const std::vector<std::string> report = unit.ReadCommandReport();
    EXPECT_TRUE(Contains(report, "command 1")) << JoinLines(report);
    EXPECT_TRUE(Contains(report, "  heard: AA")) << JoinLines(report);
}

} // namespace

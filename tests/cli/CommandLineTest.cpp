// The commands run in-process: list in the dialog's order, image byte for byte, and everything that is
// refused before a port is touched, each with one line on stderr.
#include "CommandLine.h"
#include "FileNames.h"
#include "TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The worked example of the configuration image: 39 bytes with a delay of 1:30.
const char kWorkedModel[] = "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E 03\r\nClose=02 50 4F 46 03\r\n"
                            "Rgb=\r\nDefine=AA\r\n";
const char kWorkedImage[] = "44 33 22 11 80 25 00 00 00 00 00 00 5A 00 00 00 27 00 00 00 "
                            "22 07 02 50 4F 4E 03 23 07 02 50 4F 46 03 25 02 26 03 AA\n";

struct CRun {
    int m_nExit;
    std::string m_strOut;
    std::string m_strErr;
};

CRun RunArgs(const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& arg : args) {
        list << QString::fromStdString(arg);
    }
    std::ostringstream out;
    std::ostringstream err;
    const int exit = RunCommandLine(list, out, err);
    return CRun{exit, out.str(), err.str()};
}

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i ? " " : "") + piece;
    }
    return text;
}

// A small library: the worked example, brands whose names sort differently by bytes and by the dialog's
// collation, a brand folder named in GBK (a library copied from Windows), hidden and stray entries.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write("232Code/Panasonic/PT-LB.ini", kWorkedModel);
        m_folder.Write("232Code/beta/b.ini", "BaudRate=19200\r\n");
        m_folder.Write("232Code/beta/A.ini", "Parity=2\r\n");
        m_folder.Write("232Code/beta/C.INI", "BaudRate=9600\r\n");
        m_folder.Write("232Code/beta/x.ini.bak", "");
        m_folder.Write("232Code/beta/sub/inner.ini", "");
        m_folder.Write("232Code/Alpha/Lone.ini", "XOpen= 01 \r\nOpen=02 \r\nBaudRate=4800\r\nParity=1\r\n");
        // On Windows a name is UTF-16 and no folder is named in GBK bytes: there the brand is 中 itself.
#ifdef _WIN32
        const std::string zhong = "\xE4\xB8\xAD";
#else
        const std::string zhong = "\xD6\xD0";
#endif
        m_folder.Write("232Code/" + zhong + "/M.ini",
                       "BaudRate=1200\r\nParity=0\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n");
        m_folder.Write("232Code/.hidden/H.ini", kWorkedModel);
        m_folder.Write("232Code/notes.txt", "not a brand");
        m_folder.Write("232Code/Long/Open126.ini", "BaudRate=9600\r\nParity=0\r\nOpen=" + Repeat("01", 126) +
                                                       "\r\nDefine=" + Repeat("02", 126) + "\r\n");
        m_folder.Write("232Code/Long/Hdmi125.ini",
                       "BaudRate=9600\r\nParity=0\r\nDefine=" + Repeat("02", 125) + "\r\n");
    }

    CTempWorkingFolder m_folder;
};

TEST_F(CommandLineTest, ListsBrandsAndModelsInTheDialogsOrder) {
    struct CCase {
        std::vector<std::string> m_args;
        std::string m_strOut;
    };
    const CCase cases[] = {
        // Case-insensitive, not by bytes (which would put every capital first); hidden folders and files
        // in the root are no brands; a GBK name is shown decoded.
        {{"list"}, "Alpha\nbeta\nLong\nPanasonic\n中\n"},
    // Every file that is not a folder, with every ".ini" taken out, case-sensitively (on Windows,
    // where case does not tell names apart, C.INI is the model C).
#ifdef _WIN32
        {{"list", "beta"}, "A\nb\nC\nx.bak\n"},
#else
        {{"list", "beta"}, "A\nb\nC.INI\nx.bak\n"},
#endif
        // The brand typed in UTF-8 finds the folder named in GBK.
        {{"list", "中"}, "M\n"},
    };
    for (const CCase& c : cases) {
        const CRun run = RunArgs(c.m_args);
        EXPECT_EQ(run.m_strOut, c.m_strOut) << c.m_args.back();
        if (c.m_args.back() == "beta") {
            // Listed, and said: the dialog cannot load them, their files are C.INI.ini and x.bak.ini.
            EXPECT_EQ(run.m_nExit, 1) << run.m_strErr;
#ifdef _WIN32
            EXPECT_EQ(run.m_strErr, "qarvex: 打开文件：.\\232Code\\beta\\x.bak.ini 失败：文件不存在。\n");
#else
            EXPECT_EQ(run.m_strErr, "qarvex: 打开文件：./232Code/beta/C.INI.ini 失败：文件不存在。\n"
                                    "qarvex: 打开文件：./232Code/beta/x.bak.ini 失败：文件不存在。\n");
#endif
            continue;
        }
        EXPECT_EQ(run.m_nExit, kExitDone) << c.m_args.back();
        EXPECT_EQ(run.m_strErr, "") << c.m_args.back();
    }
}

TEST_F(CommandLineTest, ImageIsWhatTheDownloadWouldSend) {
    struct CCase {
        std::vector<std::string> m_args;
        std::string m_strOut;
    };
    const CCase cases[] = {
        {{"image", "--brand", "Panasonic", "--model", "PT-LB", "--delay", "1:30"}, kWorkedImage},
        // The dialog's start delay is 1:00 (0x3C).
        {{"image", "--brand=Panasonic", "--model=PT-LB"},
         "44 33 22 11 80 25 00 00 00 00 00 00 3C 00 00 00 27 00 00 00 "
         "22 07 02 50 4F 4E 03 23 07 02 50 4F 46 03 25 02 26 03 AA\n"},
        // Read as the dialog loads a model: keys at the start of a line, missing codes empty, values trimmed;
        // the longest delay is 3:59 = 239 s.
        {{"image", "--brand", "Alpha", "--model", "Lone", "--delay", "3:59"},
         "44 33 22 11 C0 12 00 00 01 00 00 00 EF 00 00 00 1D 00 00 00 22 03 02 23 02 25 02 26 02\n"},
        {{"image", "--brand", "中", "--model", "M", "--delay", "0:00"},
         "44 33 22 11 B0 04 00 00 00 00 00 00 00 00 00 00 1C 00 00 00 22 02 23 02 25 02 26 02\n"},
    };
    for (const CCase& c : cases) {
        const CRun run = RunArgs(c.m_args);
        EXPECT_EQ(run.m_nExit, kExitDone) << c.m_args[2];
        EXPECT_EQ(run.m_strOut, c.m_strOut) << c.m_args[2];
        EXPECT_EQ(run.m_strErr, "") << c.m_args[2];
    }
    // 125 bytes is the longest code that fits its record.
    const CRun longest = RunArgs({"image", "--brand", "Long", "--model", "Hdmi125"});
    EXPECT_EQ(longest.m_nExit, kExitDone) << longest.m_strErr;
    EXPECT_EQ(longest.m_strOut.size(), std::size_t(3 * (20 + 2 * 3 + 127)));
}

// Model files as they come from other editors and from the field: each is read right, or refused with one
// line that names the model, the field and its key and the text, before anything could be sent.
TEST_F(CommandLineTest, ModelFileTextsGiveExactlyTheirImageOrARefusal) {
    const std::string worked = "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E 03\r\nClose=02 50 4F 46 03\r\n"
                               "Rgb=\r\nDefine=AA\r\n";
    // The worked example with the start delay 1:00.
    const std::string workedImage = "44 33 22 11 80 25 00 00 00 00 00 00 3C 00 00 00 27 00 00 00 "
                                    "22 07 02 50 4F 4E 03 23 07 02 50 4F 46 03 25 02 26 03 AA\n";
    struct CCase {
        const char* m_label;
        std::string m_strFile;
        std::string m_strImage; // empty: refused
        std::string m_strReason;
    };
    const CCase cases[] = {
        {"crlf", worked, workedImage, ""},
        {"lf", "BaudRate=9600\nParity=0\nOpen=02 50 4F 4E 03\nClose=02 50 4F 46 03\nRgb=\nDefine=AA\n",
         workedImage, ""},
        {"bom", "\xEF\xBB\xBF" + worked, workedImage, ""},
        {"blank_runs_and_tabs",
         " BaudRate= 9600\r\nParity=0 \r\nOpen=02  50\t4F 4E 03\r\n\tClose=\t02 50 4F 46 03 \r\nDefine=AA",
         workedImage, ""},
        {"one_digit_bytes",
         "BaudRate=9600\r\nParity=0\r\nOpen=2 50 4f 4e 3\r\nClose=02 50 4F 46 03\r\nDefine=aa", workedImage,
         ""},
        {"key_inside_text", "; was: Open=FF\r\nXOpen=AA\r\nMyRgb=01\r\n" + worked, workedImage, ""},
        {"rate_outside_the_list", "BaudRate=12345\r\nParity=0\r\n",
         "44 33 22 11 39 30 00 00 00 00 00 00 3C 00 00 00 1C 00 00 00 22 02 23 02 25 02 26 02\n", ""},
        {"lower_case_key", "baudrate=9600\r\nParity=0\r\n", "", "波特率（BaudRate=）是空的"},
        {"baud_missing", "Parity=0\r\n", "", "波特率（BaudRate=）是空的"},
        {"baud_empty", "BaudRate=\r\nParity=0\r\n", "", "波特率（BaudRate=）是空的"},
        {"baud_words", "BaudRate=abc\r\nParity=0\r\n", "", "波特率（BaudRate=）“abc”无效"},
        {"baud_wraps", "BaudRate=99999999999\r\nParity=0\r\n", "", "波特率（BaudRate=）“99999999999”"},
        {"baud_negative", "BaudRate=-9600\r\nParity=0\r\n", "", "波特率（BaudRate=）“-9600”"},
        {"parity_5", "BaudRate=9600\r\nParity=5\r\n", "", "校验（Parity=）“5”无效"},
        {"parity_minus_1", "BaudRate=9600\r\nParity=-1\r\n", "", "校验（Parity=）“-1”无效"},
        {"letter_o", "BaudRate=9600\r\nParity=0\r\nOpen=0O 50\r\n", "", "开机代码（Open=）“0O 50”无效"},
        {"three_digits", "BaudRate=9600\r\nParity=0\r\nClose=123\r\n", "", "关机代码（Close=）“123”无效"},
        {"commas", "BaudRate=9600\r\nParity=0\r\nRgb=01,02\r\n", "", "VGA 代码（Rgb=）“01,02”无效"},
        {"control_byte", "BaudRate=9600\r\nParity=0\r\nDefine=02\x01\r\n", "",
         "HDMI 代码（Define=）“02\\x01”"},
    };
    for (const CCase& c : cases) {
        m_folder.Write(std::string("232Code/Texts/") + c.m_label + ".ini", c.m_strFile);
        const CRun run = RunArgs({"image", "--brand", "Texts", "--model", c.m_label});
        if (!c.m_strImage.empty()) {
            EXPECT_EQ(run.m_nExit, kExitDone) << c.m_label << ": " << run.m_strErr;
            EXPECT_EQ(run.m_strOut, c.m_strImage) << c.m_label;
            continue;
        }
        EXPECT_EQ(run.m_nExit, kExitRefused) << c.m_label;
        EXPECT_EQ(run.m_strOut, "") << c.m_label;
        EXPECT_NE(run.m_strErr.find(std::string("型号“") + c.m_label + "”的" + c.m_strReason),
                  std::string::npos)
            << c.m_label << ": " << run.m_strErr;
        EXPECT_EQ(std::count(run.m_strErr.begin(), run.m_strErr.end(), '\n'), 1)
            << c.m_label << ": " << run.m_strErr;
    }
}

// The path the read fault fails: a brand folder the command cannot read, whoever runs the test.
[[maybe_unused]] int FailAlphasFolder(const std::string& path) {
    return path == "./232Code/Alpha" ? EACCES : 0;
}

// What cannot be read (a brand folder, a FIFO as a model file) is listed and said on one line by every
// command that walks the library, which then exits with 1; a command about that one model says why.
TEST_F(CommandLineTest, WhatCannotBeReadIsOneLineOfEachCommand) {
#ifdef _WIN32
    GTEST_SKIP() << "a FIFO has no Windows form";
#else
    ASSERT_EQ(::mkfifo((m_folder.Path() / "232Code/beta/Fifo.ini").c_str(), 0644), 0);
    SetReadFault(&FailAlphasFolder);
    const std::string alpha = "品牌文件夹 ./232Code/Alpha 无法读取：没有访问 ./232Code/Alpha 的权限。";
    const std::string fifo = "文件：./232Code/beta/Fifo.ini 不是普通文件，不能作为型号文件读取。";
    struct CCase {
        std::vector<std::string> m_args;
        int m_nExit;
        std::string m_strOut;            // a part of stdout
        std::vector<std::string> m_errs; // parts of stderr
    };
    const CCase cases[] = {
        {{"list"}, 1, "Alpha\nbeta\n", {alpha}},
        {{"list", "beta"}, 1, "C.INI\nFifo\n", {fifo}},
        {{"list", "Alpha"}, 1, "", {alpha}},
        {{"image", "--brand", "beta", "--model", "Fifo"}, kExitRefused, "", {fifo}},
        {{"check"}, kExitFindings, alpha, {}},
        {{"check"}, kExitFindings, fifo, {}},
        {{"find", "PT-LB"}, 1, "Panasonic/PT-LB\n", {alpha}},
        {{"export", "all.csv"}, 1, "已导出", {alpha, fifo}},
    };
    for (const CCase& c : cases) {
        const CRun run = RunArgs(c.m_args);
        const std::string name = c.m_args.size() > 1 ? c.m_args[0] + " " + c.m_args[1] : c.m_args[0];
        EXPECT_EQ(run.m_nExit, c.m_nExit) << name << ": " << run.m_strErr;
        EXPECT_NE(run.m_strOut.find(c.m_strOut), std::string::npos) << name << ": " << run.m_strOut;
        for (const std::string& err : c.m_errs) {
            EXPECT_NE(run.m_strErr.find(err), std::string::npos) << name << ": " << run.m_strErr;
        }
    }
    // The rest was exported.
    std::ifstream in(m_folder.Path() / "all.csv", std::ios::binary);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(csv.find("Panasonic,PT-LB,9600"), std::string::npos) << csv;
    SetReadFault(nullptr);
#endif
}

// In a team library a linked brand folder is listed and never entered: what it points to is neither
// listed nor loaded; each command says so on one line.
TEST_F(CommandLineTest, ATeamLibrarysLinkedBrandIsListedAndNeverEntered) {
#ifdef _WIN32
    GTEST_SKIP() << "under Wine there are no directory links";
#else
    const std::filesystem::path outside = m_folder.Path().string() + "-outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "Secret.ini", std::ios::binary) << kWorkedModel;
    std::filesystem::create_directories(m_folder.Path() / ".git");
    std::filesystem::create_symlink(outside, m_folder.Path() / "232Code/Linked");
    const std::string line = "品牌文件夹 ./232Code/Linked 是符号链接：团队代码库中的链接不会被跟随";
    struct CCase {
        std::vector<std::string> m_args;
        int m_nExit;
    };
    const CCase cases[] = {
        {{"list", "Linked"}, 1},
        {{"image", "--brand", "Linked", "--model", "Secret"}, kExitRefused},
    };
    for (const CCase& c : cases) {
        const CRun run = RunArgs(c.m_args);
        EXPECT_EQ(run.m_nExit, c.m_nExit) << c.m_args[0] << ": " << run.m_strErr;
        EXPECT_EQ(run.m_strOut, "") << c.m_args[0];
        EXPECT_NE(run.m_strErr.find(line), std::string::npos) << c.m_args[0] << ": " << run.m_strErr;
    }
    EXPECT_NE(RunArgs({"list"}).m_strOut.find("Linked\n"), std::string::npos);
    std::filesystem::remove_all(outside);
#endif
}

// Export never writes into the library's own folders: the model and the template stay as they are.
TEST_F(CommandLineTest, ExportRefusesADestinationInTheLibrarysOwnFolders) {
    m_folder.Write("Config/template.ini", "BaudRate=\r\n");
    m_folder.Write("logs/downloads.csv", "");
    for (const char* path : {"232Code/Panasonic/PT-LB.ini", "Config/template.ini", "./logs/x.csv",
                             "232Code/../232Code/new.csv"}) {
        const CRun run = RunArgs({"export", path});
        EXPECT_EQ(run.m_nExit, kExitRefused) << path << ": " << run.m_strErr;
        EXPECT_NE(run.m_strErr.find("在代码库自己的文件夹"), std::string::npos)
            << path << ": " << run.m_strErr;
    }
    const auto read = [this](const char* path) {
        std::ifstream in(m_folder.Path() / path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read("232Code/Panasonic/PT-LB.ini"), kWorkedModel);
    EXPECT_EQ(read("Config/template.ini"), "BaudRate=\r\n");
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "232Code/new.csv"));
}

TEST_F(CommandLineTest, ListShowsControlCharactersEscaped) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows file name holds no control characters";
#endif
    m_folder.Write("232Code/Odd/a\tb\x1B[2J.ini", "");
    const CRun run = RunArgs({"list", "Odd"});
    EXPECT_EQ(run.m_nExit, kExitDone);
    EXPECT_EQ(run.m_strOut, "a\\x09b\\x1B[2J\n");
}

TEST_F(CommandLineTest, RefusesBeforeTheTransferWithOneLine) {
    const std::string write[] = {"write", "--brand", "Panasonic", "--model", "PT-LB"};
    struct CCase {
        std::vector<std::string> m_args;
        std::string m_strReason; // a part of the line on stderr
    };
    const CCase cases[] = {
        {{"frob"}, "未知命令 “frob”"},
        {{"--frob"}, "未知选项 “--frob”"},
        {{"--port", "/dev/ttyS0", "list"}, "--port 后面应是设备路径"},
        {{"list", "Nobody"}, "没有品牌 “Nobody”"},
        {{"list", ".hidden"}, "没有品牌 “.hidden”"},
        {{"list", "beta", "A"}, "只接受一个品牌"},
        {{"list", "--brand", "beta"}, "list 没有选项"},
        {{"image", "--brand", "Panasonic", "--model", "Nobody"}, "品牌 “Panasonic” 中没有型号 “Nobody”"},
#ifdef _WIN32
        // Listed as C: there is no model C.INI.
        {{"image", "--brand", "beta", "--model", "C.INI"}, "中没有型号 “C.INI”"},
#else
        // Listed, but the dialog cannot load it either: there is no C.INI.ini.
        {{"image", "--brand", "beta", "--model", "C.INI"}, "C.INI.ini 失败：文件不存在"},
#endif
        {{"image", "--brand", "../232Code/Panasonic", "--model", "PT-LB"}, "不能是路径"},
        {{"image", "--brand", "Panasonic", "--model", ".."}, "不能是路径"},
        {{"image", "--brand", ".", "--model", "PT-LB"}, "不能是路径"},
        {{"image", "--brand=", "--model", "PT-LB"}, "品牌名称是空的"},
        {{"image", "--model", "PT-LB"}, "image 需要选项 --brand"},
        {{"image", "--brand", "Panasonic", "--brand", "Panasonic", "--model", "PT-LB"}, "--brand 给了两次"},
        {{"image", "--brand", "Panasonic", "--model"}, "--model 缺少值"},
        {{"image", "--brand", "Panasonic", "--model", "PT-LB", "--port", "/dev/ttyS0"},
         "image 没有选项 “--port”"},
        {{"image", "--brand", "Panasonic", "--model", "PT-LB", "--delay", "4:00"}, "“4:00” 无效"},
        {{"image", "--brand", "Panasonic", "--model", "PT-LB", "--delay", "1:60"}, "“1:60” 无效"},
        {{"image", "--brand", "Panasonic", "--model", "PT-LB", "--delay", "1:5"}, "“1:5” 无效"},
        {{"image", "--brand", "Panasonic", "--model", "PT-LB", "--delay", "-0:30"}, "“-0:30” 无效"},
        // The first code that does not fit is named (开机 before HDMI), for image as for write.
        {{"image", "--brand", "Long", "--model", "Open126"}, "开机"},
        {{"write", "--brand", "Panasonic", "--model", "PT-LB"}, "write 需要选项 --port"},
        {{write[0], write[1], write[2], write[3], write[4], "--port", "/dev/ttyS0", "--protocol", "3.0"},
         "协议版本 “3.0” 无效"},
        {{write[0], write[1], write[2], write[3], write[4], "--port", "/dev/ttyS0", "--link-baud", "19200"},
         "连接速率 “19200” 无效"},
        {{write[0], write[1], write[2], write[3], write[4], "--port", "/nonexistent/ttyQ"},
         "无法打开串口 /nonexistent/ttyQ：设备不存在"},
        // A code the download refuses is refused before the port is opened.
        {{"write", "--brand", "Long", "--model", "Open126", "--port", "/nonexistent/ttyQ"}, "开机"},
    };
    for (const CCase& c : cases) {
        const CRun run = RunArgs(c.m_args);
        const std::string name = c.m_args.size() > 1 ? c.m_args[0] + " " + c.m_args[1] : c.m_args[0];
        EXPECT_EQ(run.m_nExit, kExitRefused) << name << ": " << run.m_strErr;
        EXPECT_EQ(run.m_strOut, "") << name;
        EXPECT_NE(run.m_strErr.find(c.m_strReason), std::string::npos) << name << ": " << run.m_strErr;
        EXPECT_EQ(run.m_strErr.rfind("qarvex: ", 0), 0u) << name << ": " << run.m_strErr;
        EXPECT_EQ(std::count(run.m_strErr.begin(), run.m_strErr.end(), '\n'), 1)
            << name << ": " << run.m_strErr;
    }
    const CRun tooLong =
        RunArgs({"write", "--brand", "Long", "--model", "Open126", "--port", "/nonexistent/ttyQ"});
    EXPECT_EQ(tooLong.m_strErr.find("ttyQ"), std::string::npos) << tooLong.m_strErr;
}

TEST(CommandLine, WithoutACodeLibraryEveryLibraryCommandSaysSo) {
    CTempWorkingFolder folder;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"}, {"image", "--brand", "Panasonic", "--model", "PT-LB"}}) {
        const CRun run = RunArgs(args);
        EXPECT_EQ(run.m_nExit, kExitRefused) << args[0];
        EXPECT_NE(run.m_strErr.find("没有代码库 232Code"), std::string::npos) << run.m_strErr;
    }
}

// hex prints what the library's reader makes of a code, without a code library; what it cannot read is
// refused with the character and the piece.
TEST(CommandLine, HexPrintsTheModelFileFormOrWhereTheCodeIsBad) {
    CTempWorkingFolder folder;
    struct CCase {
        std::vector<std::string> m_args;
        int m_nExit;
        std::string m_strOut;
        std::string m_strErr; // found in the one line on stderr
    };
    const CCase cases[] = {
        {{"hex", "02 50 4f 4e 03"}, kExitDone, "02 50 4F 4E 03\n", ""},
        {{"hex", "2,80,79,78,3", "--show"}, kExitDone, "02 50 4F 4E 03\n<STX>\"PON\"<ETX>\n", ""},
        {{"hex", "--show", "\"PWR ON\" 0D"}, kExitDone, "50 57 52 20 4F 4E 0D\n\"PWR ON\"<CR>\n", ""},
        {{"hex", "%1POWR 1\\r"}, kExitDone, "25 31 50 4F 57 52 20 31 0D\n", ""},
        {{"hex", "--show", ""}, kExitDone, "\n\n", ""},
        {{"hex", "02 0x"}, kExitRefused, "", "qarvex: 代码无法读懂：第 4 个字符“0x”："},
        {{"hex", "\"PWR ON"}, kExitRefused, "", "第 1 个字符“\"PWR ON”：引号没有闭合"},
        {{"hex", "02 开"}, kExitRefused, "", "第 4 个字符“开”：不是 ASCII 字符"},
        {{"hex", Repeat("0A", 126)}, kExitRefused, "", "第 376 个字符“0A”：代码太长"},
    };
    for (const CCase& c : cases) {
        const CRun run = RunArgs(c.m_args);
        const std::string label = c.m_args.back();
        EXPECT_EQ(run.m_nExit, c.m_nExit) << label << ": " << run.m_strErr;
        EXPECT_EQ(run.m_strOut, c.m_strOut) << label;
        if (c.m_strErr.empty()) {
            EXPECT_EQ(run.m_strErr, "") << label;
        } else {
            EXPECT_NE(run.m_strErr.find(c.m_strErr), std::string::npos) << label << ": " << run.m_strErr;
            EXPECT_EQ(std::count(run.m_strErr.begin(), run.m_strErr.end(), '\n'), 1) << run.m_strErr;
        }
    }
}

TEST(CommandLine, WriteStartsFromTheDialogsStartState) {
    const QStringList base = {"write", "--brand", "B", "--model", "M", "--port", "/dev/ttyS0"};
    struct CCase {
        QStringList m_extra;
        int m_nProtocol;
        const char* m_link;
        std::uint32_t m_nDelay;
    };
    const CCase cases[] = {
        {{}, 1, "9600", 60},
        // Choosing V1.0 selects the link rate 115200, unless a rate is given.
        {{"--protocol", "1.0"}, 0, "115200", 60},
        {{"--protocol", "1.0", "--link-baud", "9600"}, 0, "9600", 60},
        {{"--protocol=2.0", "--link-baud=115200", "--delay=0:05"}, 1, "115200", 5},
    };
    for (const CCase& c : cases) {
        const CCommandRequest request = ParseCommandLine(base + c.m_extra);
        const std::string name = c.m_extra.join(' ').toStdString();
        EXPECT_EQ(request.m_command, CCommand::Write) << name;
        EXPECT_EQ(request.m_nProtocol, c.m_nProtocol) << name;
        EXPECT_EQ(request.m_strLinkBaud, QString::fromLatin1(c.m_link)) << name;
        EXPECT_EQ(request.m_nDelaySeconds, c.m_nDelay) << name;
        EXPECT_EQ(request.m_strPort, QStringLiteral("/dev/ttyS0")) << name;
    }
}

TEST(CommandLine, OnlyPortOptionsOpenTheDialog) {
    struct CCase {
        QStringList m_args;
        bool m_bDialog;
        QStringList m_ports;
    };
    const CCase cases[] = {
        {{}, true, {}},
        {{"--port", "/dev/pts/7", "--port=/tmp/unit"}, true, {"/dev/pts/7", "/tmp/unit"}},
        {{"--port"}, false, {}},
        {{"--port", "/dev/pts/7", "list"}, false, {}},
        {{"list"}, false, {}},
        {{"--help"}, false, {}},
        // The language is an option of the program, also of the dialog.
        {{"--lang", "en"}, true, {}},
        {{"--port", "/dev/pts/7", "--lang=zh"}, true, {"/dev/pts/7"}},
        {{"--lang", "fr"}, false, {}},
        {{"--lang"}, false, {}},
    };
    for (const CCase& c : cases) {
        QStringList ports;
        EXPECT_EQ(WantsDialog(c.m_args, ports), c.m_bDialog) << c.m_args.join(' ').toStdString();
        EXPECT_EQ(ports, c.m_ports) << c.m_args.join(' ').toStdString();
    }
}

TEST(CommandLine, LangChoosesTheLanguageBeforeOrAfterTheCommandUpToADoubleDash) {
    const UiLanguage system = LanguageOfLocale(QLocale::system());
    struct CCase {
        QStringList m_args;
        UiLanguage m_language;
        QStringList m_rest; // the arguments without the option
    };
    const CCase cases[] = {
        {{"--lang", "en", "list"}, UiLanguage::English, {"list"}},
        {{"list", "Panasonic", "--lang=EN"}, UiLanguage::English, {"list", "Panasonic"}},
        {{"--lang", "en", "list", "--lang", "zh"}, UiLanguage::Chinese, {"list"}},
        {{"list"}, system, {"list"}},
        // After "--" it is hex's code text.
        {{"hex", "--", "--lang", "en"}, system, {"hex", "--", "--lang", "en"}},
        {{"--lang=zh", "hex", "--", "--lang=en"}, UiLanguage::Chinese, {"hex", "--", "--lang=en"}},
    };
    for (const CCase& c : cases) {
        const std::string name = c.m_args.join(' ').toStdString();
        EXPECT_EQ(ChosenLanguage(c.m_args), c.m_language) << name;
        EXPECT_EQ(WithoutLanguageOption(c.m_args), c.m_rest) << name;
    }
}

TEST(CommandLine, LangWithoutAKnownValueIsRefused) {
    struct CCase {
        QStringList m_args;
        const char* m_reason;
    };
    const CCase cases[] = {
        {{"list", "--lang"}, "选项 --lang 缺少值：应为 en 或 zh。"},
        {{"--lang", "fr", "list"}, "--lang 的值 “fr” 无效：应为 en 或 zh。"},
        {{"--lang=", "list"}, "--lang 的值 “” 无效：应为 en 或 zh。"},
    };
    for (const CCase& c : cases) {
        const std::string name = c.m_args.join(' ').toStdString();
        // A wrong value does not choose a language.
        EXPECT_EQ(ChosenLanguage(c.m_args), LanguageOfLocale(QLocale::system())) << name;
        try {
            ParseCommandLine(c.m_args);
            ADD_FAILURE() << name << " was taken";
        } catch (const CUsageError& error) {
            EXPECT_EQ(std::string(error.what()), c.m_reason) << name;
        }
    }
}

TEST(Language, EnglishOnlyForAnEnglishLocale) {
    EXPECT_EQ(LanguageOfLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)), UiLanguage::English);
    EXPECT_EQ(LanguageOfLocale(QLocale(QLocale::Chinese, QLocale::China)), UiLanguage::Chinese);
    EXPECT_EQ(LanguageOfLocale(QLocale::c()), UiLanguage::Chinese);
    EXPECT_EQ(LanguageOfLocale(QLocale(QLocale::German, QLocale::Germany)), UiLanguage::Chinese);
}

} // namespace

namespace {

// team init and clone: what each reads, and the command lines refused with the usage.
TEST(CommandLine, TeamReadsInitAndCloneAndRefusesTheRest) {
    struct CRead {
        QStringList m_args;
        const char* m_action;
        const char* m_remote;
        const char* m_folder;
        bool m_bWithLogs;
    };
    const CRead reads[] = {
        {{"team", "init"}, "init", "", "", false},
        {{"team", "init", "--with-logs", "--remote", "file:///srv/codes.git"},
         "init",
         "file:///srv/codes.git",
         "",
         true},
        {{"team", "init", "--remote=git@host:t/codes.git"}, "init", "git@host:t/codes.git", "", false},
        {{"team", "clone", "file:///srv/codes.git"}, "clone", "file:///srv/codes.git", "", false},
        {{"team", "clone", "file:///srv/codes.git", "库"}, "clone", "file:///srv/codes.git", "库", false},
    };
    for (const CRead& c : reads) {
        const std::string name = c.m_args.join(' ').toStdString();
        const CCommandRequest request = ParseCommandLine(c.m_args);
        EXPECT_EQ(request.m_command, CCommand::Team) << name;
        EXPECT_EQ(request.m_strTeamAction, QString::fromUtf8(c.m_action)) << name;
        EXPECT_EQ(request.m_strRemote, QString::fromUtf8(c.m_remote)) << name;
        EXPECT_EQ(request.m_strFolder, QString::fromUtf8(c.m_folder)) << name;
        EXPECT_EQ(request.m_bWithLogs, c.m_bWithLogs) << name;
    }
    const QStringList refused[] = {
        {"team"},
        {"team", "push"},
        {"team", "init", "--remote"},
        {"team", "init", "--remote="},
        {"team", "init", "--with-logs", "--with-logs"},
        {"team", "init", "extra"},
        {"team", "clone"},
        {"team", "clone", "--bare", "url"},
        {"team", "clone", "url", "dir", "more"},
    };
    for (const QStringList& args : refused) {
        EXPECT_THROW(ParseCommandLine(args), CUsageError) << args.join(' ').toStdString();
    }
}

} // namespace

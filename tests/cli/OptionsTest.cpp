// The option table read the same way for every option and command: both spellings, only the commands that
// take an option, the required ones asked for, none twice, and what is missing said before what is wrong.
#include "Options.h"
#include "CommandLine.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the help promises of each option: which commands take it, which need it, and a value that differs
// from what the request holds when the option is not given.
constexpr unsigned kImage = cli::CommandBit(CCommand::Image);
// These are single-command masks: kContract joins them with |, and the tests ask with & whether a
// command is in a row's set.
constexpr unsigned kWrite = cli::CommandBit(CCommand::Write);
constexpr unsigned kHex = cli::CommandBit(CCommand::Hex);
constexpr unsigned kLog = cli::CommandBit(CCommand::Log);
constexpr unsigned kTry = cli::CommandBit(CCommand::Try);
constexpr unsigned kExport = cli::CommandBit(CCommand::Export);
constexpr unsigned kImport = cli::CommandBit(CCommand::Import);
constexpr unsigned kCheck = cli::CommandBit(CCommand::Check);
constexpr unsigned kSamples = cli::CommandBit(CCommand::Samples);
constexpr unsigned kHistory = cli::CommandBit(CCommand::History);
constexpr unsigned kRestore = cli::CommandBit(CCommand::Restore);
// One row per option. In each row m_requiredBy lies within m_takenBy; the tests skip a command
// that does not take the option before they look at m_requiredBy, so a bit set only there would go
// unchecked.
struct COptionContract {
    // Spelled with its dashes, as it is typed, and compared as it stands with the name in the
    // option table.
    const char* m_name;
    unsigned m_takenBy;
    unsigned m_requiredBy;
    // Must differ from the value Minimal gives as well as from the default, or the read request
    // would equal the baseline. For --brand that is "Other" against "B", for --wait 150 against
    // the default of 2000.
    const char* m_sample;
    // Left empty where no command in kCommands requires the option. That holds for --add too:
    // samples needs it, but samples is not in kCommands.
    const char* m_asked; // what the refusal of a missing required option asks for
};
// The rows stand in the order of cli::Options(), since HoldsTheOptionsTheHelpNames compares the
// two lists position by position. A new option needs its row at the same place. Options that no
// command in kCommands takes, such as --encoding, are used by the looping tests only to see them
// refused.
const COptionContract kContract[] = {
    {"--brand", kImage | kWrite | kTry | kExport | kCheck | kHistory | kRestore, kImage | kWrite | kRestore,
     "Other", "品牌"},
    {"--model", kImage | kWrite | kTry | kHistory | kRestore, kImage | kWrite | kRestore, "N", "型号"},
    {"--delay", kImage | kWrite, 0, "0:07", ""},
    {"--port", kWrite | kTry, kWrite | kTry, "/dev/ttyS9", "设备路径"},
    {"--protocol", kWrite, 0, "1.0", ""},
    {"--link-baud", kWrite, 0, "115200", ""},
    {"--show", kHex, 0, "x", ""}, // takes no value: read by CodeTextAndItsFlag below
    {"--last", kLog, 0, "3", ""},
    {"--command", kTry, 0, "off", ""},
    {"--bytes", kTry, 0, "0D", ""},
    {"--baud", kTry, 0, "4800", ""},
    {"--parity", kTry, 0, "odd", ""},
    {"--wait", kTry, 0, "150", ""},
    {"--dry-run", kImport, 0, "x", ""}, // the import's flags and its encoding: FileAndItsOptions below
    {"--replace", kImport, 0, "x", ""},
    {"--skip-bad", kImport, 0, "x", ""},
    {"--encoding", kImport, 0, "gbk", ""},
    {"--add", kSamples, kSamples, "x", ""}, // read by LibraryCommandsAndTheirArguments below
    {"--team", kLog, 0, "x", ""},
    {"--to", kRestore, kRestore, "1a2b3c", "版本"},
};

// What a command needs at least, with values that are not the samples.
QStringList Minimal(CCommand command) {
    // Given to every command, including try, which takes both options without needing them.
    // EachRequiredOptionIsAskedForByName can then drop either one from a try line and expect it
    // still to be read.
    QStringList args = {"--brand", "B", "--model", "M"};
    // Both commands refuse a line without --port, so the baseline could not be parsed without it.
    if (command == CCommand::Write || command == CCommand::Try) {
        args << "--port"
             << "/dev/ttyS0";
    }
    if (command == CCommand::Restore) {
        args << "--to"
             << "HEAD~1";
    }
    return args;
}

// Removes an option together with its value. It knows only the two-argument spelling that Minimal
// produces: an argument "--brand=B" would not equal the name and would stay. From {"--brand", "B",
// "--model", "M"} without "--brand" it leaves {"--model", "M"}; a name that is not in the list
// leaves everything as it was.
QStringList WithoutOption(const QStringList& args, const QString& name) {
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            // Steps onto the value, and the loop's own increment then steps past it, so the value
            // is dropped along with its name.
            ++i;
        } else {
            rest << args[i];
        }
    }
    return rest;
}

// Flattens a request to one text so that two requests can be compared at once and a mismatch
// prints readably. A field left out here cannot be seen by the comparison with the baseline.
// TryValues cuts the text at "try=" and compares it to the end, so the order and wording of that
// half are fixed by its cases.
std::string Describe(const CCommandRequest& request) {
    // Each arg call fills the lowest placeholders still open, so the calls must follow the
    // numbering. The revision is added only when there is one, which keeps the text of a try
    // request ending at its wait value.
    return QStringLiteral("%1 brand=%2 model=%3 port=%4 protocol=%5 link=%6 delay=%7")
               .arg(static_cast<int>(request.m_command))
               .arg(request.m_strBrand, request.m_strModel, request.m_strPort)
               .arg(request.m_nProtocol)
               .arg(request.m_strLinkBaud)
               .arg(request.m_nDelaySeconds)
               .toStdString() +
           QStringLiteral(" try=%1 bytes=%2 baud=%3 parity=%4 wait=%5")
               .arg(request.m_strTryCommand, request.m_strTryBytes)
               .arg(request.m_nTryBaud)
               .arg(request.m_nTryParity)
               .arg(request.m_nTryWaitMs)
               .toStdString() +
           (request.m_strRevision.isEmpty() ? std::string() : " to=" + request.m_strRevision.toStdString());
}

// The refusal of a command line, or "" when it was read.
std::string Refusal(const QStringList& args) {
    // Only CUsageError counts as a refusal. Any other exception leaves this function and fails the
    // running test instead of passing for a refusal text.
    try {
        ParseCommandLine(args);
    } catch (const CUsageError& error) {
        return error.what();
    }
    return std::string();
}

// Pairs the word typed on the command line, which also opens the refusal texts, with the enum
// value whose bit is looked up in kContract.
struct CCommandCase {
    const char* m_name;
    CCommand m_command;
};
// The commands the looping tests run through. Minimal always gives --brand and --model, so a
// command belongs here only if it takes both; export, which takes no --model, would have its
// baseline refused.
const CCommandCase kCommands[] = {{"image", CCommand::Image},
                                  {"write", CCommand::Write},
                                  {"try", CCommand::Try},
                                  {"restore", CCommand::Restore}};

// Comparing whole vectors catches a missing option, an extra one, a repeated one and a changed
// order alike.
TEST(OptionTable, HoldsTheOptionsTheHelpNames) {
    std::vector<std::string> names;
    for (const cli::COption& option : cli::Options()) {
        names.push_back(option.m_name);
    }
    std::vector<std::string> promised;
    for (const COptionContract& option : kContract) {
        promised.push_back(option.m_name);
    }
    EXPECT_EQ(names, promised);
}

TEST(OptionTable, EveryOptionIsReadInBothSpellingsByTheCommandsThatTakeIt) {
    for (const CCommandCase& command : kCommands) {
        const QStringList minimal = Minimal(command.m_command);
        // The request before the option under test is changed. Minimal has to be a complete line
        // for the command, because a usage error is not caught here and would end the test.
        const std::string baseline = Describe(ParseCommandLine(QStringList{command.m_name} + minimal));
        for (const COptionContract& option : kContract) {
            const QString name = QLatin1String(option.m_name);
            const QString sample = QString::fromUtf8(option.m_sample);
            const std::string label = std::string(command.m_name) + " " + option.m_name;
            // The option is taken out of the minimal line first, otherwise adding the sample would
            // give it twice and be refused for that. For an option Minimal does not hold, such as
            // --delay, the list is unchanged.
            const QStringList rest = WithoutOption(minimal, name);
            const QStringList separate = QStringList{command.m_name} + rest + QStringList{name, sample};
            const QStringList joined = QStringList{command.m_name} + rest + QStringList{name + "=" + sample};
            // The remaining line is complete, so the foreign option is its only fault. None of the
            // commands looped over takes a flag without a value, so rows such as --show and
            // --dry-run always end in this branch and their sample "x" is never read as a value.
            if (!(option.m_takenBy & cli::CommandBit(command.m_command))) {
                const std::string refusal = std::string(command.m_name) + " 没有选项 “" + option.m_name + "”";
                EXPECT_NE(Refusal(separate).find(refusal), std::string::npos)
                    << label << ": " << Refusal(separate);
                // The closing quote follows directly after the name, so in the joined spelling the
                // refusal has to name "--port" alone, not "--port=/dev/ttyS9".
                EXPECT_NE(Refusal(joined).find(refusal), std::string::npos)
                    << label << ": " << Refusal(joined);
                continue;
            }
            const std::string read = Describe(ParseCommandLine(separate));
            EXPECT_EQ(Describe(ParseCommandLine(joined)), read) << label;
            // Equal spellings alone would also pass if both values were ignored. The difference
            // from the baseline shows that the sample arrived: for image, brand=B has to become
            // something else once "Other" is given.
            EXPECT_NE(read, baseline) << label << ": the value did not reach the request";
        }
    }
}

// Takes one option at a time out of a complete line, so a refusal can only be about that option.
TEST(OptionTable, EachRequiredOptionIsAskedForByName) {
    for (const CCommandCase& command : kCommands) {
        for (const COptionContract& option : kContract) {
            if (!(option.m_takenBy & cli::CommandBit(command.m_command))) {
                continue;
            }
            const QStringList args =
                QStringList{command.m_name} + WithoutOption(Minimal(command.m_command), option.m_name);
            const std::string refusal = Refusal(args);
            // For write without --port this gives "write 需要选项 --port 设备路径（". The open bracket at
            // the end pins down that the asked-for text is complete and that an explanation
            // follows it.
            const std::string asked =
                std::string(command.m_name) + " 需要选项 " + option.m_name + " " + option.m_asked + "（";
            if (option.m_requiredBy & cli::CommandBit(command.m_command)) {
                EXPECT_NE(refusal.find(asked), std::string::npos) << command.m_name << ": " << refusal;
            } else {
                // An optional one may be left out without complaint. For options Minimal never
                // gives, such as --baud, this checks that the minimal line itself is accepted.
                EXPECT_EQ(refusal, "") << command.m_name << " without " << option.m_name;
            }
        }
    }
}

// The same value is given both times, so a repeat is refused even when the two do not contradict
// each other.
TEST(OptionTable, NoOptionTwiceInEitherSpelling) {
    for (const CCommandCase& command : kCommands) {
        for (const COptionContract& option : kContract) {
            if (!(option.m_takenBy & cli::CommandBit(command.m_command))) {
                continue;
            }
            const QString name = QLatin1String(option.m_name);
            const QString value = QString::fromUtf8(option.m_sample);
            // Without this, --brand would stand on the line three times, once from Minimal; the
            // other required options stay, so the repeat is the only fault.
            const QStringList rest = WithoutOption(Minimal(command.m_command), name);
            for (const QStringList& twice :
                 {QStringList{name, value, name, value}, QStringList{name + "=" + value, name, value},
                  QStringList{name + "=" + value, name + "=" + value}}) {
                const std::string refusal = Refusal(QStringList{command.m_name} + rest + twice);
                EXPECT_NE(refusal.find(std::string("选项 ") + option.m_name + " 给了两次"), std::string::npos)
                    << command.m_name << " " << twice.join(' ').toStdString() << ": " << refusal;
            }
        }
    }
}

TEST(OptionTable, ArgumentsThatAreNoOptionOfTheCommand) {
    struct CCase {
        QStringList m_args;
        std::string m_strRefusal;
    };
    // Many of these lines also lack required options, yet the refusal expected is about the
    // argument itself: "image --frob x" has neither brand nor model and still has to name
    // “--frob”. Reading the arguments therefore comes before asking for what is missing. For image
    // "--" is just another unknown option, unlike for hex, find and export.
    const CCase cases[] = {
        {{"image", "--frob", "x"}, "image 没有选项 “--frob”"},
        {{"image", "--frob=x"}, "image 没有选项 “--frob”"},
        // Names are exact: no other case, no abbreviation, no single dash, no longer name.
        {{"image", "--Brand", "B"}, "image 没有选项 “--Brand”"},
        {{"image", "--bra", "B"}, "image 没有选项 “--bra”"},
        {{"image", "-b", "B"}, "image 没有选项 “-b”"},
        {{"write", "--brand-name=B"}, "write 没有选项 “--brand-name”"},
        {{"image", "B"}, "image 没有选项 “B”"},
        {{"image", "--"}, "image 没有选项 “--”"},
        // A value in the place of a name is not taken as the value of the option before it.
        {{"image", "--brand=B", "M"}, "image 没有选项 “M”"},
        {{"image", "--brand", "B", "--model"}, "选项 --model 缺少值"},
        {{"write", "--delay"}, "选项 --delay 缺少值"},
    };
    for (const CCase& c : cases) {
        const std::string refusal = Refusal(c.m_args);
        // A line that was accepted gives an empty refusal, in which the expected text is not
        // found, so wrongly reading it fails here as well.
        EXPECT_NE(refusal.find(c.m_strRefusal), std::string::npos)
            << c.m_args.join(' ').toStdString() << ": " << refusal;
    }
}

TEST(OptionTable, ValuesAreTakenWhole) {
    struct CCase {
        QStringList m_args;
        QString m_strModel;
        QString m_strPort;
    };
    // In the first case "--delay" becomes the model, and reading goes on with "--port" as a name.
    // In the second, "--model=a=b" splits at the first '=' and leaves "a=b" as the value.
    const CCase cases[] = {
        // The next argument is the value, whatever it looks like.
        {{"write", "--brand", "B", "--model", "--delay", "--port", "/dev/a"}, "--delay", "/dev/a"},
        // Only the first '=' ends the name.
        {{"write", "--brand", "B", "--model=a=b", "--port=/dev/x=1"}, "a=b", "/dev/x=1"},
    };
    for (const CCase& c : cases) {
        const CCommandRequest request = ParseCommandLine(c.m_args);
        EXPECT_EQ(request.m_strModel, c.m_strModel) << c.m_args.join(' ').toStdString();
        EXPECT_EQ(request.m_strPort, c.m_strPort) << c.m_args.join(' ').toStdString();
    }
}

// With more than one fault, the first in this order is said: what chooses the model (missing, then wrong),
// then what reaches the unit.
TEST(OptionTable, WhatIsMissingComesBeforeWhatIsWrongStageByStage) {
    struct CCase {
        QStringList m_args;
        std::string m_strRefusal;
    };
    // Each line has several faults, and the case names the one to be said. With --model missing,
    // neither the empty brand nor the delay is mentioned; once it is given, the empty brand comes
    // before the delay. In the last case --link-baud is typed first but the protocol is named, so
    // the order of the checks counts, not the order of typing.
    const CCase cases[] = {
        {{"image", "--brand=", "--delay", "9:99"}, "image 需要选项 --model"},
        {{"image", "--brand=", "--model", "M", "--delay", "9:99"}, "品牌名称是空的"},
        {{"write", "--brand", "B", "--model", "M", "--delay", "9:99"}, "“9:99” 无效"},
        {{"write", "--brand", "B", "--model", "M", "--protocol", "3"}, "write 需要选项 --port"},
        {{"write", "--brand", "B", "--model", "M", "--port=", "--protocol", "3"}, "--port 的设备路径是空的"},
        {{"write", "--link-baud", "1", "--brand", "B", "--model", "M", "--port", "p", "--protocol", "3"},
         "协议版本 “3” 无效"},
    };
    for (const CCase& c : cases) {
        const std::string refusal = Refusal(c.m_args);
        EXPECT_NE(refusal.find(c.m_strRefusal), std::string::npos)
            << c.m_args.join(' ').toStdString() << ": " << refusal;
    }
}

// The values try reads: parity by code or name in any case, the command by name, the limits of the baud
// rate and the wait.
TEST(OptionTable, TryValues) {
    // Exactly one of the two texts is filled in each case; an empty m_strRefusal means the line
    // must be read.
    struct CCase {
        QStringList m_args;
        std::string m_strRead;    // the request's try fields, or
        std::string m_strRefusal; // found in the refusal
    };
    // Brand and model are left out, since try needs only --port.
    const QStringList base = {"try", "--port", "/dev/ttyS0"};
    // What is not given reads as baud 0, parity -1 and wait 2000. A typed baud of 0 is refused, so
    // 0 in the request can only mean that none was given. The limits are tried on both sides:
    // 4000000 and 60000 are read, 4000001 and 60001 are not.
    const CCase cases[] = {
        {{"--parity", "EVEN"}, "try= bytes= baud=0 parity=2 wait=2000", ""},
        {{"--parity", "4"}, "try= bytes= baud=0 parity=4 wait=2000", ""},
        {{"--parity", "Mark"}, "try= bytes= baud=0 parity=3 wait=2000", ""},
        {{"--parity", "5"}, "", "--parity 的值 “5” 无效"},
        {{"--parity", "e"}, "", "--parity 的值 “e” 无效"},
        {{"--command", "HDMI"}, "try=hdmi bytes= baud=0 parity=-1 wait=2000", ""},
        {{"--baud", "4000000", "--wait", "60000"}, "try= bytes= baud=4000000 parity=-1 wait=60000", ""},
        {{"--baud", "0"}, "", "--baud 的值 “0” 无效"},
        {{"--baud", "4000001"}, "", "--baud 的值 “4000001” 无效"},
        {{"--wait", "60001"}, "", "--wait 的值 “60001” 无效"},
        {{"--wait", "-5"}, "", "--wait 的值 “-5” 无效"},
        // A value that looks like a placeholder is shown as typed, the limit in its own place.
        {{"--wait", "%1"}, "", "--wait 的值 “%1” 无效：应为 1 到 60000 毫秒"},
        {{"--bytes", "  "}, "", "--bytes 的代码是空的"},
    };
    for (const CCase& c : cases) {
        const QStringList args = base + c.m_args;
        const std::string label = args.join(' ').toStdString();
        if (!c.m_strRefusal.empty()) {
            EXPECT_NE(Refusal(args).find(c.m_strRefusal), std::string::npos)
                << label << ": " << Refusal(args);
            continue;
        }
        const std::string read = Describe(ParseCommandLine(args));
        // Drops the command, brand, port and the other fields before the try half, so the cases
        // need not repeat them.
        EXPECT_EQ(read.substr(read.find("try=")), c.m_strRead) << label;
    }
}

// hex takes one code text, --show without a value, and after "--" a text that looks like an option.
TEST(OptionTable, CodeTextAndItsFlag) {
    struct CCase {
        QStringList m_args;
        QString m_strText;        // read, or
        std::string m_strRefusal; // found in the refusal
        bool m_bShow;
    };
    // An empty text is still a text: hex with "" is read, hex with no argument is refused. After
    // "--" the word --show is the code text and no longer the flag, so "--show -- --show" sets the
    // flag once and is not a repeat.
    const CCase cases[] = {
        {{"hex", "02 50"}, "02 50", "", false},
        {{"hex", "--show", "02 50"}, "02 50", "", true},
        {{"hex", "02 50", "--show"}, "02 50", "", true},
        {{"hex", "--", "--<CR>"}, "--<CR>", "", false},
        {{"hex", "--show", "--", "--show"}, "--show", "", true},
        {{"hex", ""}, "", "", false},
        {{"hex"}, "", "hex 需要一个代码", false},
        {{"hex", "--show"}, "", "hex 需要一个代码", false},
        {{"hex", "02", "50"}, "", "hex 只接受一个代码，多余的参数：“50”", false},
        {{"hex", "--show=1", "02"}, "", "选项 --show 不带值", false},
        {{"hex", "--show", "--show", "02"}, "", "选项 --show 给了两次", false},
        {{"hex", "--brand", "B", "02"}, "", "hex 没有选项 “--brand”", false},
        {{"image", "--brand", "B", "--model", "M", "--show"}, "", "image 没有选项 “--show”", false},
        {{"list", "--show"}, "", "list 没有选项", false},
    };
    for (const CCase& c : cases) {
        const std::string label = c.m_args.join(' ').toStdString();
        // The refused cases must leave the loop here, because ParseCommandLine below would throw
        // on them.
        if (!c.m_strRefusal.empty()) {
            EXPECT_NE(Refusal(c.m_args).find(c.m_strRefusal), std::string::npos)
                << label << ": " << Refusal(c.m_args);
            continue;
        }
        const CCommandRequest request = ParseCommandLine(c.m_args);
        EXPECT_EQ(request.m_command, CCommand::Hex) << label;
        EXPECT_EQ(request.m_strCodeText, c.m_strText) << label;
        EXPECT_EQ(request.m_bShow, c.m_bShow) << label;
    }
}

// export and import take one file, their options on either side of it, and after "--" a file that looks
// like an option.
TEST(OptionTable, FileAndItsOptions) {
    struct CCase {
        QStringList m_args;
        QString m_strFile;        // read, or
        std::string m_strRefusal; // found in the refusal
        QString m_strFlags;       // brand, dry-run, replace, skip-bad, encoding as read
    };
    // An empty file name counts as no file at all, unlike the empty code text of hex. The encoding
    // is matched in any case and kept in lower case, so "GBK" is read as "gbk".
    const CCase cases[] = {
        {{"export", "lib.csv"}, "lib.csv", "", "|000"},
        {{"export", "--brand", "NEC", "lib.csv"}, "lib.csv", "", "NEC|000"},
        {{"export", "--", "--lib.csv"}, "--lib.csv", "", "|000"},
        {{"import", "lib.csv", "--dry-run", "--replace", "--skip-bad"}, "lib.csv", "", "|111"},
        {{"import", "--encoding=GBK", "lib.csv"}, "lib.csv", "", "|000gbk"},
        {{"import", "--encoding", "utf-8", "lib.csv"}, "lib.csv", "", "|000utf-8"},
        {{"import"}, "", "import 需要一个 CSV 文件", ""},
        {{"export", ""}, "", "export 需要一个 CSV 文件", ""},
        {{"import", "a.csv", "b.csv"}, "", "import 只接受一个文件，多余的参数：“b.csv”", ""},
        {{"import", "--encoding", "latin1", "a.csv"}, "", "编码 “latin1” 无效：应为 utf-8 或 gbk", ""},
        {{"import", "--brand", "NEC", "a.csv"}, "", "import 没有选项 “--brand”", ""},
        {{"export", "--replace", "a.csv"}, "", "export 没有选项 “--replace”", ""},
        {{"import", "--dry-run=1", "a.csv"}, "", "选项 --dry-run 不带值", ""},
        {{"export", "--brand", "../x", "a.csv"}, "", "品牌应是代码库中的名称，不能是路径", ""},
    };
    for (const CCase& c : cases) {
        const std::string label = c.m_args.join(' ').toStdString();
        if (!c.m_strRefusal.empty()) {
            EXPECT_NE(Refusal(c.m_args).find(c.m_strRefusal), std::string::npos)
                << label << ": " << Refusal(c.m_args);
            continue;
        }
        const CCommandRequest request = ParseCommandLine(c.m_args);
        EXPECT_EQ(request.m_strFile, c.m_strFile) << label;
        // Puts five fields into one text, each flag as 0 or 1. "NEC|000" is a brand with no flag
        // and no encoding; "|000gbk" is no brand, no flag and an encoding.
        const QString flags = request.m_strBrand + QLatin1Char('|') + QString::number(request.m_bDryRun) +
                              QString::number(request.m_bReplace) + QString::number(request.m_bSkipBad) +
                              request.m_strEncoding;
        EXPECT_EQ(flags, c.m_strFlags) << label;
    }
}

TEST(OptionTable, LibraryCommandsAndTheirArguments) {
    // The refusal stands before the read text here, the other way round from the tests above, and
    // the braces below fill the members in this order.
    struct CCase {
        QStringList m_args;
        std::string m_strRefusal; // found in the refusal, or
        QString m_strRead;        // text, brand and add as read
    };
    // A search text of blanks only is refused like a missing one. check runs with or without a
    // brand, but a bare "NEC" is not taken for one. samples is refused without --add, which is
    // where that row of kContract is tested.
    const CCase cases[] = {
        {{"find", "eb x41"}, "", "eb x41||0"},
        {{"find", "--", "--x"}, "", "--x||0"},
        {{"find"}, "find 需要一段要查找的文字", ""},
        {{"find", "  "}, "find 需要一段要查找的文字", ""},
        {{"find", "--brand", "NEC", "P554"}, "find 没有选项 “--brand”", ""},
        {{"find", "EB", "X41"}, "find 只接受一段文字，多余的参数：“X41”（文字中有空格时请加引号）", ""},
        {{"check"}, "", "||0"},
        {{"check", "--brand=NEC"}, "", "|NEC|0"},
        {{"check", "NEC"}, "check 没有选项", ""},
        {{"check", "--brand", "../x"}, "品牌应是代码库中的名称，不能是路径", ""},
        {{"samples", "--add"}, "", "||1"},
        {{"samples"}, "samples 需要选项 --add", ""},
        {{"samples", "--add", "--add"}, "选项 --add 给了两次", ""},
    };
    for (const CCase& c : cases) {
        const std::string label = c.m_args.join(' ').toStdString();
        if (!c.m_strRefusal.empty()) {
            EXPECT_NE(Refusal(c.m_args).find(c.m_strRefusal), std::string::npos)
                << label << ": " << Refusal(c.m_args);
            continue;
        }
        const CCommandRequest request = ParseCommandLine(c.m_args);
        // find's text arrives in the same field as the code text of hex. "eb x41||0" is that text
        // with no brand and no --add, and "||1" is --add alone.
        EXPECT_EQ(request.m_strCodeText + '|' + request.m_strBrand + '|' + QString::number(request.m_bAdd),
                  c.m_strRead)
            << label;
    }
}

} // namespace

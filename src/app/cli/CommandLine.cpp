#include "CommandLine.h"

#include "CommandSupport.h"
#include "Commands.h"
#include "Options.h"
#include "Version.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <optional>
#include <ostream>

using cli::kProgram;
using cli::Quoted;
using cli::Utf8;

namespace {

const QLatin1String kLangOption("--lang");
const QLatin1String kLangPrefix("--lang=");

// Calls found(index, value, length) for each --lang option before a "--"; length is 1 for "--lang=xx", 2
// for "--lang xx", 1 for a last "--lang" without a value (whose value is then null).
template <typename Found> void ForEachLanguageOption(const QStringList& args, Found found) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--")) {
            return;
        }
        if (arg == kLangOption) {
            if (i + 1 < args.size()) {
                found(i, args[i + 1], 2);
                ++i;
            } else {
                found(i, QString(), 1);
            }
        } else if (arg.startsWith(kLangPrefix)) {
            found(i, arg.mid(kLangPrefix.size()), 1);
        }
    }
}

} // namespace

UiLanguage ChosenLanguage(const QStringList& args) {
    std::optional<UiLanguage> chosen;
    ForEachLanguageOption(args, [&](qsizetype, const QString& value, qsizetype) {
        if (const std::optional<UiLanguage> named = LanguageNamed(value)) {
            chosen = named;
        }
    });
    return chosen ? *chosen : LanguageOfLocale(QLocale::system());
}

QStringList WithoutLanguageOption(const QStringList& args) {
    QStringList rest = args;
    qsizetype removed = 0;
    ForEachLanguageOption(args, [&](qsizetype index, const QString& value, qsizetype length) {
        if (value.isNull()) {
            throw CUsageError(
                Utf8(QCoreApplication::translate("CommandLine", "选项 --lang 缺少值：应为 en 或 zh。")));
        }
        if (!LanguageNamed(value)) {
            throw CUsageError(
                Utf8(QCoreApplication::translate("CommandLine", "--lang 的值 %1 无效：应为 en 或 zh。")
                         .arg(Quoted(value))));
        }
        rest.remove(index - removed, length);
        removed += length;
    });
    return rest;
}

bool WantsDialog(const QStringList& allArgs, QStringList& ports) {
    QStringList args;
    try {
        args = WithoutLanguageOption(allArgs);
    } catch (const CUsageError&) {
        return false; // the command line says why
    }
    QStringList found;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--port") && i + 1 < args.size()) {
            found << args[++i];
        } else if (args[i].startsWith(QLatin1String("--port=")) && args[i].size() > 7) {
            found << args[i].mid(7);
        } else {
            return false;
        }
    }
    ports = found;
    return true;
}

std::uint32_t ParseDelay(const QString& text) {
    static const QRegularExpression format(QStringLiteral("^([0-3]):([0-5][0-9])$"));
    const QRegularExpressionMatch match = format.match(text);
    if (!match.hasMatch()) {
        throw CUsageError(Utf8(
            QCoreApplication::translate("CommandLine", "延迟关机时间 %1 无效：应为 M:SS，从 0:00 到 3:59。")
                .arg(Quoted(text))));
    }
    return static_cast<std::uint32_t>(match.captured(1).toInt() * 60 + match.captured(2).toInt());
}

CCommandRequest ParseCommandLine(const QStringList& allArgs) {
    const QStringList args = WithoutLanguageOption(allArgs);
    CCommandRequest request;
    if (args.isEmpty()) {
        return request;
    }
    const QString& first = args.front();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        request.m_command = CCommand::Help;
        return request;
    }
    if (first == QLatin1String("--version")) {
        if (args.size() > 1) {
            throw CUsageError(
                Utf8(QCoreApplication::translate("CommandLine", "--version 后面不能再有参数。")));
        }
        request.m_command = CCommand::Version;
        return request;
    }
    const cli::CCommandEntry* command = cli::FindCommand(first);
    if (!command) {
        if (first == QLatin1String("--port") || first.startsWith(QLatin1String("--port="))) {
            throw CUsageError(Utf8(QCoreApplication::translate(
                "CommandLine", "--port 后面应是设备路径；只给 --port 时打开对话框，"
                               "命令 write 的 --port 写在命令之后。")));
        }
        const QString pattern =
            first.startsWith(QLatin1Char('-'))
                ? QCoreApplication::translate("CommandLine",
                                              "未知选项 %1；命令是 %2（qarvex --help 说明用法）。")
                : QCoreApplication::translate("CommandLine",
                                              "未知命令 %1；命令是 %2（qarvex --help 说明用法）。");
        throw CUsageError(Utf8(pattern.arg(Quoted(first), cli::CommandNames())));
    }
    request.m_command = command->m_command;
    cli::ReadArguments(*command, args, request);
    return request;
}

QString CommandLineHelp() {
    QString help = QCoreApplication::translate("CommandLine",
                                               "用法：\n"
                                               "  qarvex [--port 设备路径]...\n"
                                               "      打开主对话框；每个 --port 把一个设备加入串口列表。\n");
    for (const cli::CCommandEntry& command : cli::Commands()) {
        help += QCoreApplication::translate("CommandLine", command.m_usage);
    }
    return help +
           QCoreApplication::translate(
               "CommandLine",
               "  qarvex --help | --version\n"
               "\n"
               "--lang en 或 --lang "
               "zh（写在命令之前或之后）让界面和命令说英文或中文；不给时，系统语言是英文\n"
               "则用英文，否则用中文。\n"
               "\n"
               "命令不打开窗口，也不需要显示器；list、image、write、export、import、find、check、samples\n"
               "和给出型号的 try 使用当前文件夹中的代码库 232Code（samples --add 也在空文件夹中建立一个）。\n"
               "默认值与对话框启动时相同：协议 V2.0，连接速率 9600（--protocol 1.0 时为 115200），\n"
               "投影机延迟关机时间 1:00（0:00 到 3:59）。\n"
               "\n"
               "退出状态：0 数据正确传输完成（list、image、hex 完成；try 收到回复）；\n"
               "1 传输以其他结果结束（try 没有回复）；\n"
               "2 传输前被拒绝（选项错误、品牌或型号不存在、型号文件的值有误、串口无法打开、hex "
               "的代码无法读懂）。\n");
}

int RunCommandLine(const QStringList& args, std::ostream& out, std::ostream& err) {
    try {
        const CCommandRequest request = ParseCommandLine(args);
        switch (request.m_command) {
        case CCommand::Help:
            out << Utf8(CommandLineHelp());
            out.flush();
            return kExitDone;
        case CCommand::Version:
            out << Utf8(VersionText()) << '\n';
            out.flush();
            return kExitDone;
        default:
            return cli::CommandEntry(request.m_command).m_run(request, out, err);
        }
    } catch (const std::exception& error) { // CUsageError and every other refusal
        err << kProgram << ": " << error.what() << std::endl;
        return kExitRefused;
    }
}

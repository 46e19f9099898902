#include "Options.h"

#include "CommandSupport.h"
#include "CommandTable.h"
#include "Commands.h"
#include "Text.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace cli {

namespace {

// A brand or model is a name of the library, never a path to somewhere else.
// what: "brand" or "model" as the patterns below take it.
void CheckName(bool brand, const QString& name) {
    if (name.isEmpty()) {
        throw CUsageError(Utf8(brand ? QCoreApplication::translate("CommandLine", "品牌名称是空的。")
                                     : QCoreApplication::translate("CommandLine", "型号名称是空的。")));
    }
    bool isPath =
        name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..");
#ifdef Q_OS_WIN
    isPath = isPath || name.contains(QLatin1Char('\\'));
#endif
    if (isPath) {
        throw CUsageError(Utf8(
            (brand ? QCoreApplication::translate("CommandLine", "品牌应是代码库中的名称，不能是路径：%1")
                   : QCoreApplication::translate("CommandLine", "型号应是代码库中的名称，不能是路径：%1"))
                .arg(name)));
    }
}

void StoreBrand(CCommandRequest& request, const QString& value) {
    CheckName(true, value);
    request.m_strBrand = value;
}

void StoreModel(CCommandRequest& request, const QString& value) {
    CheckName(false, value);
    request.m_strModel = value;
}

void StoreDelay(CCommandRequest& request, const QString& value) {
    request.m_nDelaySeconds = ParseDelay(value);
}

void StorePort(CCommandRequest& request, const QString& value) {
    if (value.isEmpty()) {
        throw CUsageError(Utf8(QCoreApplication::translate("CommandLine", "--port 的设备路径是空的。")));
    }
    request.m_strPort = value;
}

void StoreProtocol(CCommandRequest& request, const QString& value) {
    if (value == QLatin1String("2.0")) {
        request.m_nProtocol = 1;
    } else if (value == QLatin1String("1.0")) {
        request.m_nProtocol = 0;
    } else {
        throw CUsageError(
            Utf8(QCoreApplication::translate("CommandLine", "协议版本 %1 无效：应为 1.0 或 2.0。")
                     .arg(Quoted(value))));
    }
    // As in the dialog: choosing V1.0 selects the link rate 115200, V2.0 keeps 9600; a --link-baud given
    // is stored after this.
    request.m_strLinkBaud = request.m_nProtocol == 0 ? QStringLiteral("115200") : QStringLiteral("9600");
}

void StoreLinkBaud(CCommandRequest& request, const QString& value) {
    if (value != QLatin1String("115200") && value != QLatin1String("9600")) {
        throw CUsageError(
            Utf8(QCoreApplication::translate("CommandLine", "连接速率 %1 无效：应为 115200 或 9600。")
                     .arg(Quoted(value))));
    }
    request.m_strLinkBaud = value;
}

void StoreLast(CCommandRequest& request, const QString& value) {
    bool ok = false;
    const int last = value.toInt(&ok);
    if (!ok || last < 1) {
        throw CUsageError(Utf8(QCoreApplication::translate("CommandLine", "--last 的值 %1 无效：应为正整数。")
                                   .arg(Quoted(value))));
    }
    request.m_nLast = last;
}

// The longest wait for a projector's reply that try takes.
constexpr uint kMaxTryWaitMs = 60000;

void StoreTryCommand(CCommandRequest& request, const QString& value) {
    const QString name = value.toLower();
    if (std::none_of(std::begin(kCommands), std::end(kCommands),
                     [&](const CCommandRow& command) { return name == QLatin1String(command.cliWord); })) {
        throw CUsageError(Utf8(
            QCoreApplication::translate("CommandLine", "--command 的值 %1 无效：应为 on、off、vga 或 hdmi。")
                .arg(Quoted(value))));
    }
    request.m_strTryCommand = name;
}

void StoreTryBytes(CCommandRequest& request, const QString& value) {
    if (value.trimmed().isEmpty()) {
        throw CUsageError(Utf8(QCoreApplication::translate("CommandLine", "--bytes 的代码是空的。")));
    }
    request.m_strTryBytes = value;
}

void StoreTryBaud(CCommandRequest& request, const QString& value) {
    std::uint32_t rate = 0;
    const std::string reason = CheckBaudRateText(Utf8(value), rate);
    if (!reason.empty()) {
        throw CUsageError(Utf8(QCoreApplication::translate("CommandLine", "--baud 的值 %1 无效：%2")
                                   .arg(Quoted(value), FromUtf8(reason))));
    }
    request.m_nTryBaud = static_cast<int>(rate);
}

void StoreTryParity(CCommandRequest& request, const QString& value) {
    const QString name = value.toUpper();
    for (std::uint32_t code = 0; code <= kMaxParityCode; ++code) {
        if (name == QLatin1String(kParityNames[code]) || value == QString::number(code)) {
            request.m_nTryParity = static_cast<int>(code);
            return;
        }
    }
    throw CUsageError(
        Utf8(QCoreApplication::translate(
                 "CommandLine", "--parity 的值 %1 无效：应为 0 到 4，或 none、odd、even、mark、space。")
                 .arg(Quoted(value))));
}

void StoreTryWait(CCommandRequest& request, const QString& value) {
    bool ok = false;
    const uint wait = value.toUInt(&ok);
    if (!ok || wait < 1 || wait > kMaxTryWaitMs) {
        throw CUsageError(
            Utf8(QCoreApplication::translate("CommandLine", "--wait 的值 %1 无效：应为 1 到 %2 毫秒。")
                     .arg(Quoted(value), QString::number(kMaxTryWaitMs))));
    }
    request.m_nTryWaitMs = wait;
}

void StoreShow(CCommandRequest& request, const QString& /*value*/) {
    request.m_bShow = true;
}

void StoreDryRun(CCommandRequest& request, const QString& /*value*/) {
    request.m_bDryRun = true;
}

void StoreReplace(CCommandRequest& request, const QString& /*value*/) {
    request.m_bReplace = true;
}

void StoreSkipBad(CCommandRequest& request, const QString& /*value*/) {
    request.m_bSkipBad = true;
}

void StoreEncoding(CCommandRequest& request, const QString& value) {
    const QString lower = value.toLower();
    if (lower != QLatin1String("utf-8") && lower != QLatin1String("gbk")) {
        throw CUsageError(Utf8(QCoreApplication::translate("CommandLine", "编码 %1 无效：应为 utf-8 或 gbk。")
                                   .arg(Quoted(value))));
    }
    request.m_strEncoding = lower;
}

constexpr unsigned kImage = CommandBit(CCommand::Image);
constexpr unsigned kWrite = CommandBit(CCommand::Write);
constexpr unsigned kHex = CommandBit(CCommand::Hex);
constexpr unsigned kLog = CommandBit(CCommand::Log);
constexpr unsigned kTry = CommandBit(CCommand::Try);
constexpr unsigned kExport = CommandBit(CCommand::Export);
constexpr unsigned kImport = CommandBit(CCommand::Import);
constexpr unsigned kCheck = CommandBit(CCommand::Check);
constexpr unsigned kSamples = CommandBit(CCommand::Samples);

void StoreAdd(CCommandRequest& request, const QString& /*value*/) {
    request.m_bAdd = true;
}

constexpr unsigned kHistory = CommandBit(CCommand::History);
constexpr unsigned kRestore = CommandBit(CCommand::Restore);

void StoreTeamLog(CCommandRequest& request, const QString& /*value*/) {
    request.m_bTeamLog = true;
}

void StoreRevision(CCommandRequest& request, const QString& value) {
    if (value.isEmpty() || value.startsWith(QLatin1Char('-'))) {
        throw CUsageError(
            Utf8(QCoreApplication::translate("CommandLine", "--to 的版本 %1 无效。").arg(Quoted(value))));
    }
    request.m_strRevision = value;
}

// list: only its brand argument.
void ReadBrandArgument(const CCommandEntry& command, const QStringList& arguments, CCommandRequest& request) {
    const QString name = QLatin1String(command.m_name);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.startsWith(QLatin1String("--"))) {
            throw CUsageError(
                Utf8(QCoreApplication::translate("CommandLine", "%1 没有选项 %2；用法：qarvex %1 [品牌]。")
                         .arg(name, Quoted(arg))));
        }
        if (!request.m_strBrand.isNull()) {
            throw CUsageError(
                Utf8(QCoreApplication::translate("CommandLine", "%1 只接受一个品牌，多余的参数：%2。")
                         .arg(name, Quoted(arg))));
        }
        StoreBrand(request, arg);
    }
}

void ReadOptions(const CCommandEntry& command, const QStringList& arguments, CCommandRequest& request) {
    const QString commandName = QLatin1String(command.m_name);
    const unsigned bit = CommandBit(command.m_command);
    const std::vector<COption>& options = Options();

    // The value given to each option of the table, each once.
    std::vector<std::optional<QString>> given(options.size());
    const bool takesFile = command.m_arguments == CArguments::File;
    const bool takesText =
        command.m_arguments == CArguments::CodeText || command.m_arguments == CArguments::Text || takesFile;
    bool afterDashes = false; // behind "--" every argument is the text
    std::optional<QString> text;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        if (takesText && !afterDashes && arg == QLatin1String("--")) {
            afterDashes = true;
            continue;
        }
        if (takesText && (afterDashes || !arg.startsWith(QLatin1String("--")))) {
            if (text && takesFile) {
                throw CUsageError(
                    Utf8(QCoreApplication::translate("CommandLine", "%1 只接受一个文件，多余的参数：%2。")
                             .arg(commandName, Quoted(arg))));
            }
            if (text && command.m_arguments == CArguments::Text) {
                throw CUsageError(
                    Utf8(QCoreApplication::translate(
                             "CommandLine", "%1 只接受一段文字，多余的参数：%2（文字中有空格时请加引号）。")
                             .arg(commandName, Quoted(arg))));
            }
            if (text) {
                throw CUsageError(
                    Utf8(QCoreApplication::translate(
                             "CommandLine", "%1 只接受一个代码，多余的参数：%2（代码中有空格时请加引号）。")
                             .arg(commandName, Quoted(arg))));
            }
            text = arg;
            continue;
        }
        std::optional<QString> value;
        if (const qsizetype equals = arg.indexOf(QLatin1Char('='));
            arg.startsWith(QLatin1String("--")) && equals > 0) {
            value = arg.mid(equals + 1);
            arg = arg.left(equals);
        }
        std::size_t row = 0;
        while (row < options.size() &&
               !((options[row].m_takenBy & bit) && arg == QLatin1String(options[row].m_name))) {
            ++row;
        }
        if (row == options.size()) {
            throw CUsageError(
                Utf8(QCoreApplication::translate("CommandLine", "%1 没有选项 %2（qarvex --help 说明用法）。")
                         .arg(commandName, Quoted(arg))));
        }
        if (!options[row].m_bTakesValue) {
            if (value) {
                throw CUsageError(
                    Utf8(QCoreApplication::translate("CommandLine", "选项 %1 不带值。").arg(arg)));
            }
            value = QString();
        } else if (!value) {
            if (i + 1 >= arguments.size()) {
                throw CUsageError(
                    Utf8(QCoreApplication::translate("CommandLine", "选项 %1 缺少值。").arg(arg)));
            }
            value = arguments[++i];
        }
        if (given[row]) {
            throw CUsageError(
                Utf8(QCoreApplication::translate("CommandLine", "选项 %1 给了两次。").arg(arg)));
        }
        given[row] = value;
    }
    if (takesFile) {
        if (!text || text->isEmpty()) {
            throw CUsageError(Utf8(
                QCoreApplication::translate("CommandLine", "%1 需要一个 CSV 文件（qarvex --help 说明用法）。")
                    .arg(commandName)));
        }
        request.m_strFile = *text;
    } else if (command.m_arguments == CArguments::Text) {
        if (!text || text->trimmed().isEmpty()) {
            throw CUsageError(Utf8(QCoreApplication::translate(
                                       "CommandLine", "%1 需要一段要查找的文字（qarvex --help 说明用法）。")
                                       .arg(commandName)));
        }
        request.m_strCodeText = *text;
    } else if (takesText) {
        if (!text) {
            throw CUsageError(
                Utf8(QCoreApplication::translate("CommandLine", "%1 需要一个代码（qarvex --help 说明用法）。")
                         .arg(commandName)));
        }
        request.m_strCodeText = *text;
    }

    for (const COptionStage stage : {COptionStage::Model, COptionStage::Port}) {
        for (std::size_t row = 0; row < options.size(); ++row) {
            const COption& option = options[row];
            if (option.m_stage == stage && (option.m_requiredBy & bit) && !given[row]) {
                throw CUsageError(
                    Utf8(QCoreApplication::translate("CommandLine",
                                                     "%1 需要选项 %2 %3（qarvex --help 说明用法）。")
                             .arg(commandName, QLatin1String(option.m_name),
                                  QCoreApplication::translate("CommandLine", option.m_valueName))));
            }
        }
        for (std::size_t row = 0; row < options.size(); ++row) {
            if (options[row].m_stage == stage && given[row]) {
                options[row].m_store(request, *given[row]);
            }
        }
    }
}

} // namespace

const std::vector<COption>& Options() {
    // What --command takes: the commands' words, "on|off|vga|hdmi".
    static const std::string commandWords = [] {
        std::string words;
        for (const CCommandRow& command : kCommands) {
            words += (words.empty() ? "" : "|") + std::string(command.cliWord);
        }
        return words;
    }();
    static const std::vector<COption> options = {
        {"--brand", true, kImage | kWrite | kTry | kExport | kCheck | kHistory | kRestore,
         kImage | kWrite | kRestore, QT_TRANSLATE_NOOP("CommandLine", "品牌"), COptionStage::Model,
         StoreBrand},
        {"--model", true, kImage | kWrite | kTry | kHistory | kRestore, kImage | kWrite | kRestore,
         QT_TRANSLATE_NOOP("CommandLine", "型号"), COptionStage::Model, StoreModel},
        {"--delay", true, kImage | kWrite, 0, "M:SS", COptionStage::Model, StoreDelay},
        {"--port", true, kWrite | kTry, kWrite | kTry, QT_TRANSLATE_NOOP("CommandLine", "设备路径"),
         COptionStage::Port, StorePort},
        {"--protocol", true, kWrite, 0, "1.0|2.0", COptionStage::Port, StoreProtocol},
        {"--link-baud", true, kWrite, 0, "115200|9600", COptionStage::Port, StoreLinkBaud},
        {"--show", false, kHex, 0, "", COptionStage::Model, StoreShow},
        {"--last", true, kLog, 0, "N", COptionStage::Model, StoreLast},
        {"--command", true, kTry, 0, commandWords.c_str(), COptionStage::Model, StoreTryCommand},
        {"--bytes", true, kTry, 0, QT_TRANSLATE_NOOP("CommandLine", "代码"), COptionStage::Model,
         StoreTryBytes},
        {"--baud", true, kTry, 0, "N", COptionStage::Port, StoreTryBaud},
        {"--parity", true, kTry, 0, "0..4", COptionStage::Port, StoreTryParity},
        {"--wait", true, kTry, 0, "MS", COptionStage::Port, StoreTryWait},
        // import.
        {"--dry-run", false, kImport, 0, "", COptionStage::Model, StoreDryRun},
        {"--replace", false, kImport, 0, "", COptionStage::Model, StoreReplace},
        {"--skip-bad", false, kImport, 0, "", COptionStage::Model, StoreSkipBad},
        {"--encoding", true, kImport, 0, "utf-8|gbk", COptionStage::Model, StoreEncoding},
        // samples.
        {"--add", false, kSamples, kSamples, "", COptionStage::Model, StoreAdd},
        // The team library.
        {"--team", false, kLog, 0, "", COptionStage::Model, StoreTeamLog},
        {"--to", true, kRestore, kRestore, QT_TRANSLATE_NOOP("CommandLine", "版本"), COptionStage::Model,
         StoreRevision},
    };
    return options;
}

void ReadArguments(const CCommandEntry& command, const QStringList& arguments, CCommandRequest& request) {
    if (command.m_arguments == CArguments::Brand) {
        ReadBrandArgument(command, arguments, request);
    } else if (command.m_arguments == CArguments::Team) {
        ReadTeamArguments(arguments, request);
    } else {
        ReadOptions(command, arguments, request);
    }
}

} // namespace cli

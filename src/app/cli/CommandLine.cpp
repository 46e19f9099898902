#include "CommandLine.h"

#include "CAboutDlg.h"
#include "CMSComm.h"
#include "CodeLibrary.h"
#include "Download.h"
#include "Lists.h"
#include "ModelCheck.h"
#include "ModelFile.h"
#include "ModelLoad.h"
#include "PortLine.h"
#include "ReceivePath.h"
#include "Text.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <csignal>
#include <filesystem>
#include <ostream>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#include <vector>

namespace {

const char kProgram[] = "qarvex";

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

QString Quoted(const QString& text) {
    return QStringLiteral("“") + text + QStringLiteral("”");
}

// ---- reading the command line ----

// The options of each command; every one takes a value.
bool TakesOption(CCommand command, const QString& name) {
    static const QStringList image = {"--brand", "--model", "--delay"};
    static const QStringList write = {"--brand", "--model", "--delay", "--port", "--protocol", "--link-baud"};
    switch (command) {
    case CCommand::Image:
        return image.contains(name);
    case CCommand::Write:
        return write.contains(name);
    default:
        return false;
    }
}

QString CommandName(CCommand command) {
    switch (command) {
    case CCommand::List:
        return QStringLiteral("list");
    case CCommand::Image:
        return QStringLiteral("image");
    case CCommand::Write:
        return QStringLiteral("write");
    default:
        return QString();
    }
}

// A brand or model is a name of the library, never a path to somewhere else.
void CheckName(const QString& what, const QString& name) {
    if (name.isEmpty()) {
        throw CUsageError(Utf8(what + QStringLiteral("名称是空的。")));
    }
    bool isPath =
        name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..");
#ifdef Q_OS_WIN
    isPath = isPath || name.contains(QLatin1Char('\\'));
#endif
    if (isPath) {
        throw CUsageError(Utf8(what + QStringLiteral("应是代码库中的名称，不能是路径：") + name));
    }
}

void Require(const CCommandRequest& request, const QHash<QString, QString>& given, const char* option,
             const char* example) {
    if (!given.contains(QLatin1String(option))) {
        throw CUsageError(Utf8(CommandName(request.m_command) + QStringLiteral(" 需要选项 ") +
                               QLatin1String(option) + QLatin1Char(' ') + QString::fromUtf8(example) +
                               QStringLiteral("（qarvex --help 说明用法）。")));
    }
}

// ---- the code library ----

[[noreturn]] void Refuse(const QString& reason) {
    throw CUsageError(Utf8(reason));
}

void CheckLibraryRoot() {
    std::error_code ec;
    if (!std::filesystem::is_directory(kCodeLibraryRoot, ec)) {
        Refuse(QStringLiteral("当前文件夹中没有代码库 232Code。请在包含 232Code 的文件夹中运行 qarvex。"));
    }
}

// The names as the dialog's sorted lists show them, in their order, each with its bytes.
struct CListedName {
    QString m_strText;
    std::string m_strBytes;
};

std::vector<CListedName> SortedNames(const std::vector<std::string>& names) {
    std::vector<CListedName> sorted;
    QStringList texts;
    for (const std::string& bytes : names) {
        const QString text = FromNameBytes(bytes);
        const int position = SortedInsertPosition(texts, text);
        texts.insert(position, text);
        sorted.insert(sorted.begin() + position, CListedName{text, bytes});
    }
    return sorted;
}

std::vector<CListedName> ListedBrands() {
    std::vector<std::string> names;
    ListBrandFolders(kCodeLibraryRoot, names);
    return SortedNames(names);
}

std::vector<CListedName> ListedModels(const std::string& brandBytes) {
    std::vector<std::string> names;
    ListModelFiles(BrandPath(brandBytes), names);
    return SortedNames(names);
}

// The bytes of the listed name the user meant: the same bytes, or else the same text (a GBK name of a
// library copied from Windows, typed in UTF-8); nullptr when there is none.
const CListedName* FindListed(const std::vector<CListedName>& names, const QString& wanted) {
    const std::string bytes = wanted.toUtf8().toStdString();
    for (const CListedName& name : names) {
        if (name.m_strBytes == bytes) {
            return &name;
        }
    }
    for (const CListedName& name : names) {
        if (name.m_strText == wanted) {
            return &name;
        }
    }
    return nullptr;
}

std::string BrandBytes(const QString& brand) {
    CheckLibraryRoot();
    const std::vector<CListedName> brands = ListedBrands();
    const CListedName* found = FindListed(brands, brand);
    if (!found) {
        Refuse(QStringLiteral("代码库中没有品牌 %1（qarvex list 列出品牌）。").arg(Quoted(brand)));
    }
    return found->m_strBytes;
}

// A model as a download sends it, after the check that the dialog makes too; a model that fails the check
// is refused before any port is touched.
CCheckedModel LoadNamedModel(const QString& brand, const QString& model) {
    const std::string brandBytes = BrandBytes(brand);
    const std::vector<CListedName> models = ListedModels(brandBytes);
    const CListedName* found = FindListed(models, model);
    const std::string path = found ? ModelPath(BrandPath(brandBytes), found->m_strBytes) : std::string();
    std::error_code ec;
    if (!found || !std::filesystem::is_regular_file(path, ec)) {
        Refuse(QStringLiteral("品牌 %1 中没有型号 %2（qarvex list %3 列出型号）。")
                   .arg(Quoted(brand), Quoted(model), brand));
    }
    CModelLoad load;
    try {
        load = ::LoadModel(BrandPath(brandBytes), found->m_strBytes, Utf8(found->m_strText));
    } catch (const CFileError& error) {
        Refuse(FromUtf8(error.what()));
    }
    if (!load.problem.empty()) {
        Refuse(FromUtf8(load.problem));
    }
    return load.checked;
}

CCodeTexts CodesOf(const CCheckedModel& model) {
    return CCodeTexts{model.open, model.close, model.rgb, model.define};
}

// A listed name on one line of its own: control characters are shown escaped, never passed to the
// terminal.
std::string ListedLine(const QString& name) {
    QString line;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F)) {
            line += QStringLiteral("\\x") +
                    QStringLiteral("%1").arg(unsigned{u}, 2, 16, QLatin1Char('0')).toUpper();
        } else {
            line += c;
        }
    }
    return Utf8(line);
}

// ---- the commands ----

int RunList(const CCommandRequest& request, std::ostream& out) {
    CheckLibraryRoot();
    const std::vector<CListedName> names =
        request.m_strBrand.isNull() ? ListedBrands() : ListedModels(BrandBytes(request.m_strBrand));
    for (const CListedName& name : names) {
        out << ListedLine(name.m_strText) << '\n';
    }
    out.flush();
    return kExitDone;
}

int RunImage(const CCommandRequest& request, std::ostream& out) {
    const CCheckedModel model = LoadNamedModel(request.m_strBrand, request.m_strModel);
    // What the download builds after its pause, from the same values.
    const std::vector<std::uint8_t> image =
        BuildConfigImage(model.baudRate, model.parity, request.m_nDelaySeconds, CodesOf(model));
    QStringList bytes;
    for (std::uint8_t byte : image) {
        bytes << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    out << Utf8(bytes.join(QLatin1Char(' '))) << '\n';
    out.flush();
    return kExitDone;
}

// Ctrl-C during a download asks the sender to stop, as the dialog's cancel button does: it sends CAN and
// the outcome is the user's cancel. A second Ctrl-C ends the program at once.
volatile std::sig_atomic_t g_bInterrupted = 0;

extern "C" void OnInterrupt(int) {
    g_bInterrupted = 1;
#ifdef Q_OS_UNIX
    static const char note[] = "正在取消…（再按 Ctrl-C 立即退出）\n";
    if (::write(STDERR_FILENO, note, sizeof note - 1) < 0) {
        // Nothing to do about a lost note.
    }
#else
    std::signal(SIGINT, SIG_DFL);
#endif
}

class CInterruptScope {
public:
    CInterruptScope() {
        g_bInterrupted = 0;
#ifdef Q_OS_UNIX
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previous);
#else
        m_previous = std::signal(SIGINT, OnInterrupt);
#endif
    }
    ~CInterruptScope() {
#ifdef Q_OS_UNIX
        sigaction(SIGINT, &m_previous, nullptr);
#else
        std::signal(SIGINT, m_previous);
#endif
    }
    CInterruptScope(const CInterruptScope&) = delete;
    CInterruptScope& operator=(const CInterruptScope&) = delete;

private:
#ifdef Q_OS_UNIX
    struct sigaction m_previous {};
#else
    void (*m_previous)(int) = SIG_DFL;
#endif
};

bool IsOutcomeMessage(const std::string& text) {
    for (CTransferOutcome outcome :
         {CTransferOutcome::Completed, CTransferOutcome::NoAnswer, CTransferOutcome::UnitCancelledAtStart,
          CTransferOutcome::UnitCancelledInBlocks, CTransferOutcome::RetriesExceeded,
          CTransferOutcome::UserCancelled}) {
        if (text == OutcomeMessage(outcome)) {
            return true;
        }
    }
    return false;
}

// The line of a download from the command line: progress and passing messages go to err, the outcome
// is printed by the caller, and Ctrl-C cancels. A line that goes away ends the download with its reason
// (CPortSenderLine).
class CConsoleSenderLine : public CPortSenderLine {
public:
    CConsoleSenderLine(CMSComm& comm, std::ostream& err) : CPortSenderLine(comm), m_err(err) {
        m_onMessage = [this](const QString& text) {
            if (!IsOutcomeMessage(Utf8(text))) {
                m_err << Utf8(text) << std::endl;
            }
        };
    }

    void Pause(std::uint32_t ms) override {
        m_err << Utf8(QStringLiteral("已发送准备命令，等待 %1 毫秒…").arg(ms)) << std::endl;
        CPortSenderLine::Pause(ms);
    }

    void Progress(CTransferPhase phase, int count, int total) override {
        QString text;
        switch (phase) {
        case CTransferPhase::WaitingForUnit:
            text = QStringLiteral("等待一体机应答：第 %1 次，共 %2 次");
            break;
        case CTransferPhase::SendingBlock:
            text = QStringLiteral("发送数据块：第 %1 块，共 %2 块");
            break;
        case CTransferPhase::Ending:
            text = QStringLiteral("结束传输：第 %1 次，共 %2 次");
            break;
        }
        m_err << Utf8(text.arg(count).arg(total)) << std::endl;
    }

    bool CancelRequested() override { return g_bInterrupted != 0; }

private:
    std::ostream& m_err;
};

// Opens the port exactly as the dialog's 打开串口 does.
void OpenPort(CMSComm& comm, const CCommandRequest& request) {
    comm.SetPortName(request.m_strPort);
    OpenLinkPort(comm, request.m_strLinkBaud);
}

// The last bytes (the answer to the unit's cancel, the CANs of a cancel) leave before the program ends.
void DrainOutput(const CMSComm& comm) {
    QElapsedTimer timer;
    timer.start();
    while (comm.GetPortOpen() && comm.Port().bytesToWrite() > 0 && timer.elapsed() < 1000) {
        PumpEventsFor(10);
    }
}

int RunWrite(const CCommandRequest& request, std::ostream& out, std::ostream& err) {
    const CCheckedModel model = LoadNamedModel(request.m_strBrand, request.m_strModel);

    CMSComm comm;
    CConsoleSenderLine line(comm, err);
    QObject::connect(&comm, &CMSComm::OnComm, &comm, [&comm] {
        if (comm.GetCommEvent() == kComEvReceive) {
            StoreReceiveChunk(comm.GetInput());
        }
    });
    try {
        OpenPort(comm, request);
    } catch (const CCommError& error) {
        Refuse(FromUtf8(error.what()));
    }
    err << Utf8(QStringLiteral("已打开串口 %1，速率 %2").arg(request.m_strPort, request.m_strLinkBaud))
        << std::endl;

    CDownloadSettings settings;
    settings.m_nProtocol = request.m_nProtocol;
    settings.m_strBaud = std::to_string(model.baudRate);
    settings.m_strParity = std::to_string(model.parity);
    settings.m_nDelaySeconds = request.m_nDelaySeconds;

    CInterruptScope interrupts;
    CDownloadResult result;
    try {
        result = RunDownload(line, settings, [&model] { return CodesOf(model); });
    } catch (const CCodeTooLongError& error) {
        Refuse(FromUtf8(error.what()));
    } catch (const std::exception& error) {
        // The line failed during the download; nothing more was sent.
        err << kProgram << ": " << error.what() << std::endl;
        return kExitTransferFailed;
    }
    DrainOutput(comm);
    out << result.m_transfer.m_strMessage << '\n';
    out.flush();
    return result.m_transfer.m_outcome == CTransferOutcome::Completed ? kExitDone : kExitTransferFailed;
}

} // namespace

bool WantsDialog(const QStringList& args, QStringList& ports) {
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
        throw CUsageError(
            Utf8(QStringLiteral("延迟关机时间 %1 无效：应为 M:SS，从 0:00 到 3:59。").arg(Quoted(text))));
    }
    return static_cast<std::uint32_t>(match.captured(1).toInt() * 60 + match.captured(2).toInt());
}

CCommandRequest ParseCommandLine(const QStringList& args) {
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
            throw CUsageError("--version 后面不能再有参数。");
        }
        request.m_command = CCommand::Version;
        return request;
    }
    if (first == QLatin1String("list")) {
        request.m_command = CCommand::List;
    } else if (first == QLatin1String("image")) {
        request.m_command = CCommand::Image;
    } else if (first == QLatin1String("write")) {
        request.m_command = CCommand::Write;
    } else if (first == QLatin1String("--port") || first.startsWith(QLatin1String("--port="))) {
        throw CUsageError(
            "--port 后面应是设备路径；只给 --port 时打开对话框，命令 write 的 --port 写在命令之后。");
    } else if (first.startsWith(QLatin1Char('-'))) {
        throw CUsageError(
            Utf8(QStringLiteral("未知选项 %1；命令是 list、image 或 write（qarvex --help 说明用法）。")
                     .arg(Quoted(first))));
    } else {
        throw CUsageError(
            Utf8(QStringLiteral("未知命令 %1；命令是 list、image 或 write（qarvex --help 说明用法）。")
                     .arg(Quoted(first))));
    }

    // The options given, by name, each once.
    QHash<QString, QString> given;
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString arg = args[i];
        if (request.m_command == CCommand::List) {
            if (arg.startsWith(QLatin1String("--"))) {
                throw CUsageError(
                    Utf8(QStringLiteral("list 没有选项 %1；用法：qarvex list [品牌]。").arg(Quoted(arg))));
            }
            if (!request.m_strBrand.isNull()) {
                throw CUsageError(
                    Utf8(QStringLiteral("list 只接受一个品牌，多余的参数：%1。").arg(Quoted(arg))));
            }
            CheckName(QStringLiteral("品牌"), arg);
            request.m_strBrand = arg;
            continue;
        }
        QString value;
        bool hasValue = false;
        if (const qsizetype equals = arg.indexOf(QLatin1Char('='));
            arg.startsWith(QLatin1String("--")) && equals > 0) {
            value = arg.mid(equals + 1);
            arg = arg.left(equals);
            hasValue = true;
        }
        if (!TakesOption(request.m_command, arg)) {
            throw CUsageError(Utf8(QStringLiteral("%1 没有选项 %2（qarvex --help 说明用法）。")
                                       .arg(CommandName(request.m_command), Quoted(arg))));
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                throw CUsageError(Utf8(QStringLiteral("选项 %1 缺少值。").arg(arg)));
            }
            value = args[++i];
        }
        if (given.contains(arg)) {
            throw CUsageError(Utf8(QStringLiteral("选项 %1 给了两次。").arg(arg)));
        }
        given.insert(arg, value);
    }

    if (request.m_command == CCommand::List) {
        return request;
    }
    Require(request, given, "--brand", "品牌");
    Require(request, given, "--model", "型号");
    request.m_strBrand = given.value(QStringLiteral("--brand"));
    request.m_strModel = given.value(QStringLiteral("--model"));
    CheckName(QStringLiteral("品牌"), request.m_strBrand);
    CheckName(QStringLiteral("型号"), request.m_strModel);
    if (given.contains(QStringLiteral("--delay"))) {
        request.m_nDelaySeconds = ParseDelay(given.value(QStringLiteral("--delay")));
    }
    if (request.m_command == CCommand::Write) {
        Require(request, given, "--port", "设备路径");
        request.m_strPort = given.value(QStringLiteral("--port"));
        if (request.m_strPort.isEmpty()) {
            throw CUsageError("--port 的设备路径是空的。");
        }
        const QString protocol = given.value(QStringLiteral("--protocol"), QStringLiteral("2.0"));
        if (protocol == QLatin1String("2.0")) {
            request.m_nProtocol = 1;
        } else if (protocol == QLatin1String("1.0")) {
            request.m_nProtocol = 0;
        } else {
            throw CUsageError(
                Utf8(QStringLiteral("协议版本 %1 无效：应为 1.0 或 2.0。").arg(Quoted(protocol))));
        }
        const QString linkBaud = given.value(QStringLiteral("--link-baud"));
        if (!given.contains(QStringLiteral("--link-baud"))) {
            // As in the dialog: choosing V1.0 selects the link rate 115200, V2.0 keeps 9600.
            request.m_strLinkBaud =
                request.m_nProtocol == 0 ? QStringLiteral("115200") : QStringLiteral("9600");
        } else if (linkBaud == QLatin1String("115200") || linkBaud == QLatin1String("9600")) {
            request.m_strLinkBaud = linkBaud;
        } else {
            throw CUsageError(
                Utf8(QStringLiteral("连接速率 %1 无效：应为 115200 或 9600。").arg(Quoted(linkBaud))));
        }
    }
    return request;
}

QString CommandLineHelp() {
    return QStringLiteral(
        "用法：\n"
        "  qarvex [--port 设备路径]...\n"
        "      打开主对话框；每个 --port 把一个设备加入串口列表。\n"
        "  qarvex list [品牌]\n"
        "      列出代码库中的品牌，或某个品牌的型号，每行一个，顺序与对话框相同。\n"
        "  qarvex image --brand 品牌 --model 型号 [--delay M:SS]\n"
        "      打印下载时将发送的配置数据（十六进制字节，以空格分开），什么也不发送。\n"
        "  qarvex write --brand 品牌 --model 型号 --port 设备路径\n"
        "               [--protocol 1.0|2.0] [--link-baud 115200|9600] [--delay M:SS]\n"
        "      打开串口，把型号的代码写入一体机，与对话框中的“写入一体机”相同。\n"
        "      进度显示在标准错误上，结果显示在标准输出上；Ctrl-C 取消传输。\n"
        "  qarvex --help | --version\n"
        "\n"
        "命令使用当前文件夹中的代码库 232Code，不打开窗口，也不需要显示器。\n"
        "默认值与对话框启动时相同：协议 V2.0，连接速率 9600（--protocol 1.0 时为 115200），\n"
        "投影机延迟关机时间 1:00（0:00 到 3:59）。\n"
        "\n"
        "退出状态：0 数据正确传输完成（list、image 完成）；1 传输以其他结果结束；\n"
        "2 传输前被拒绝（选项错误、品牌或型号不存在、型号文件的值有误、串口无法打开）。\n");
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
        case CCommand::List:
            return RunList(request, out);
        case CCommand::Image:
            return RunImage(request, out);
        case CCommand::Write:
            return RunWrite(request, out, err);
        }
    } catch (const CUsageError& error) {
        err << kProgram << ": " << error.what() << std::endl;
        return kExitRefused;
    } catch (const std::exception& error) {
        err << kProgram << ": " << error.what() << std::endl;
        return kExitRefused;
    }
    return kExitRefused;
}

#include "TryPanel.h"

#include "CodeText.h"
#include "HandlerGuard.h"
#include "MessageBoxes.h"
#include "ReceivePath.h"
#include "SerialControl.h"
#include "Text.h"
#include "TryExchange.h"
#include "TryPort.h"

#include <QCoreApplication>
#include <QTime>
#include <stdexcept>

namespace {

const char kNoModel[] =
    QT_TRANSLATE_NOOP("TryPanel", "还没有载入型号。请先在“品牌”和“型号”列表中选择要测试的型号。");
const char kDownloadRunning[] =
    QT_TRANSLATE_NOOP("TryPanel", "正在写入一体机。写入结束后才能打开投影机测试。");
const char kCannotTest[] = QT_TRANSLATE_NOOP("TryPanel", "\n这个型号的命令不能发送给投影机。");
const char kNothingToSend[] = QT_TRANSLATE_NOOP("TryPanel", "没有要发送的字节：请在“其他字节”中输入代码。");
const char kNoCommand[] = QT_TRANSLATE_NOOP("TryPanel", "（没有命令）");

QString Tr(const char* text) {
    return QCoreApplication::translate("TryPanel", text);
}

// The milliseconds since midnight of the local time: when a log line happened.
std::uint32_t MsOfDayNow() {
    return static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay());
}

// A command of the model as its bytes (the check has left only hex pairs in it).
std::vector<std::uint8_t> CommandBytes(const CCheckedModel& model, Command command) {
    const CCodeParse parse = ParseCodeText(model.codes[command]);
    return parse.ok ? parse.bytes : std::vector<std::uint8_t>();
}

// The bytes waiting on the receive path, taken without waiting.
std::vector<std::uint8_t> TakePending(CReceivePath& path) {
    std::vector<std::uint8_t> bytes;
    while (path.ReplyReady()) {
        std::uint8_t timedOut = 0;
        bytes.push_back(path.WaitForReply(1, timedOut));
    }
    return bytes;
}

} // namespace

CTryPanel::CTryPanel(CTryHost& host, CTryView& view) : m_host(host), m_view(view) {}

CTryPanel::~CTryPanel() {
    try {
        GiveBack();
    } catch (...) {
    }
}

bool CTryPanel::TakeOver() {
    if (m_holding) {
        return true;
    }
    QWidget* owner = m_host.HostWindow();
    if (m_host.DownloadRunning()) {
        QarvexMessageBox(owner, Tr(kDownloadRunning), MbButtons::Ok, MbIcon::Exclamation);
        return false;
    }
    const CModelLoad* load = m_host.LoadedModel();
    if (!load) {
        QarvexMessageBox(owner, Tr(kNoModel), MbButtons::Ok, MbIcon::Exclamation);
        return false;
    }
    if (!load->problem.empty()) {
        QarvexMessageBox(owner, FromUtf8(load->problem) + Tr(kCannotTest), MbButtons::Ok,
                         MbIcon::Exclamation);
        return false;
    }
    m_model = load->checked;
    const int baud = static_cast<int>(m_model.baudRate);
    const int parity = static_cast<int>(m_model.parity);

    CSerialControl& comm = m_host.Port().Comm();
    m_wasOpen = m_host.PortShownOpen() && comm.GetPortOpen();
    m_lineFailed = false;
    m_failureInExchange.clear();
    try {
        m_portName = m_wasOpen ? comm.PortName() : m_host.ChosenPort();
        // The link's settings come back when the scope ends, also after a refusal here.
        m_linkSettings = std::make_unique<CTrySettingsScope>(comm, baud, parity);
        if (!m_wasOpen) {
            comm.SetPortName(m_portName);
            OpenTryPort(comm, baud, parity);
        }
    } catch (const std::exception& e) {
        // The port stays as it was.
        if (!m_wasOpen) {
            comm.SetPortOpen(false);
        }
        m_linkSettings.reset();
        QarvexMessageBox(owner, QString::fromUtf8(e.what()), MbButtons::Ok, MbIcon::Exclamation);
        return false;
    }

    m_holding = true;
    m_host.LockPort(true);
    m_host.Port().DropPendingReplies();
    m_sentTick = WaitEnvironment().TickCount();
    m_commConnection = QObject::connect(&comm, &CSerialControl::OnComm,
                                        [this] { RunGuarded(m_view.Window(), [this] { OnComm(); }); });
    m_failConnection =
        QObject::connect(&comm, &CSerialControl::LineFailed, [this](const QString& description) {
            RunGuarded(m_view.Window(), [this, description] { OnLineFailed(description); });
        });

    m_view.SetTitle(
        QCoreApplication::translate("TryPanel", "投影机测试 - %1").arg(FromUtf8(m_host.ModelTitle())));
    for (const CCommandRow& row : kCommands) {
        const Command command = row.command;
        const std::vector<std::uint8_t> bytes = CommandBytes(m_model, command);
        const QString shown = bytes.empty() ? Tr(kNoCommand) : FromUtf8(BothForms(bytes));
        m_view.ShowCommand(command, shown, !bytes.empty());
    }
    m_view.EnableSending(true);
    Append(FromUtf8(ClockText(MsOfDayNow())) +
           QCoreApplication::translate("TryPanel", " 串口 %1：%2").arg(m_portName, comm.GetSettings()));
    return true;
}

void CTryPanel::GiveBack() {
    if (!m_holding) {
        return;
    }
    QObject::disconnect(m_commConnection);
    QObject::disconnect(m_failConnection);
    m_holding = false;
    m_host.LockPort(false);
    m_view.EnableSending(false);

    CSerialControl& comm = m_host.Port().Comm();
    m_host.Port().DropPendingReplies();
    // Open as the dialog holds it, at the link rate again; else closed. After the line failed under the
    // window the dialog shows it closed, so closed it stays.
    if (!m_wasOpen || m_lineFailed) {
        comm.SetPortOpen(false);
    }
    m_linkSettings.reset();
}

void CTryPanel::OnCommand(Command command) {
    Send(CommandBytes(m_model, command));
}

void CTryPanel::OnSendOther() {
    const QString typed = m_view.OtherBytesText();
    const CCodeParse parse = ParseCodeText(typed.toUtf8().toStdString());
    if (!parse.ok) {
        // Every character before the refused piece is ASCII: its position counts characters.
        const CCodeRefusal& refusal = parse.refusal;
        m_view.MarkOtherBytes(static_cast<int>(refusal.position) - 1, FromUtf8(refusal.piece).size());
        throw std::runtime_error(QCoreApplication::translate("TryPanel", "其他字节无法读懂：%1")
                                     .arg(FromUtf8(DescribeRefusal(refusal)))
                                     .toStdString());
    }
    if (parse.bytes.empty()) {
        throw std::runtime_error(Tr(kNothingToSend).toStdString());
    }
    Send(parse.bytes);
}

void CTryPanel::OnCopy() {
    m_view.PutOnClipboard(m_log.isEmpty() ? QString() : m_log.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void CTryPanel::OnClear() {
    m_log.clear();
    m_view.ClearLog();
}

std::uint32_t CTryPanel::WaitMs() const {
    const QString typed = m_view.WaitText().trimmed();
    bool ok = false;
    const uint value = typed.toUInt(&ok);
    bool digitsOnly = !typed.isEmpty();
    for (QChar c : typed) {
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    if (!ok || !digitsOnly || value < 1 || value > kMaxTryWaitMs) {
        throw std::runtime_error(
            QCoreApplication::translate("TryPanel", "等待应答的时间应是 1 到 %1 之间的毫秒数，而不是“%2”。")
                .arg(kMaxTryWaitMs)
                .arg(typed)
                .toStdString());
    }
    return value;
}

void CTryPanel::ReopenIfClosed() {
    CSerialControl& comm = m_host.Port().Comm();
    if (comm.GetPortOpen()) {
        return;
    }
    // The line went away under the window: the device may be back.
    comm.SetPortName(m_portName);
    OpenTryPort(comm, static_cast<int>(m_model.baudRate), static_cast<int>(m_model.parity));
    Append(
        FromUtf8(ClockText(MsOfDayNow())) +
        QCoreApplication::translate("TryPanel", " 串口 %1 重新打开：%2").arg(m_portName, comm.GetSettings()));
}

void CTryPanel::Send(const std::vector<std::uint8_t>& bytes) {
    if (!m_holding || m_exchanging || bytes.empty()) {
        return;
    }
    const std::uint32_t waitMs = WaitMs();
    ReopenIfClosed();

    struct CExchangeScope {
        CTryPanel& panel;
        explicit CExchangeScope(CTryPanel& p) : panel(p) {
            panel.m_exchanging = true;
            panel.m_view.EnableSending(false);
        }
        ~CExchangeScope() {
            panel.m_exchanging = false;
            panel.m_view.EnableSending(panel.m_holding);
        }
    };
    CTryOutcome outcome;
    std::uint32_t sentMsOfDay = 0;
    {
        CExchangeScope scope(*this);
        // What came since the last exchange is shown as late before this one begins.
        WaitEnvironment().ProcessEvents(0);
        ShowLate(TakePending(m_host.Port()));
        sentMsOfDay = MsOfDayNow();
        m_sentTick = WaitEnvironment().TickCount();
        outcome = RunTryExchange(m_host.Port(), bytes, waitMs);
    }
    for (const std::string& line : TryLogLines(outcome, sentMsOfDay)) {
        Append(FromUtf8(line));
    }
    // A line that went away is told once: by the outcome's line when the exchange saw it, else here.
    const QString failure = FromUtf8(outcome.lineFailure);
    if (failure.isEmpty() && !m_failureInExchange.isEmpty()) {
        Append(FromUtf8(LineFailureLogLine(MsOfDayNow(), m_failureInExchange.toStdString())));
    }
    const QString told = failure.isEmpty() ? m_failureInExchange : failure;
    m_failureInExchange.clear();
    if (!told.isEmpty()) {
        m_lineFailed = true;
        QarvexMessageBox(m_view.Window(), told, MbButtons::Ok, MbIcon::Exclamation);
    }
}

void CTryPanel::Append(const QString& line) {
    m_log << line;
    m_view.AppendLog(line);
}

void CTryPanel::OnComm() {
    // During an exchange its line takes the bytes.
    if (!m_holding || m_exchanging) {
        return;
    }
    ShowLate(TakePending(m_host.Port()));
}

void CTryPanel::ShowLate(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        return;
    }
    const std::uint32_t afterMs = WaitEnvironment().TickCount() - m_sentTick;
    Append(FromUtf8(LateLogLine(MsOfDayNow(), afterMs, bytes)));
}

void CTryPanel::OnLineFailed(const QString& description) {
    if (!m_holding) {
        return;
    }
    if (m_exchanging) {
        // The exchange ends with it; Send tells it.
        m_failureInExchange = description;
        return;
    }
    m_lineFailed = true;
    Append(FromUtf8(LineFailureLogLine(MsOfDayNow(), description.toStdString())));
    QarvexMessageBox(m_view.Window(), description, MbButtons::Ok, MbIcon::Exclamation);
}

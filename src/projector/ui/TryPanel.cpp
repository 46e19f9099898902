/*
 * Sends a loaded model's command codes, or bytes typed by hand, over the dialog's serial port and
 * logs what comes back. TakeOver has to succeed first: it copies the checked model, takes the port
 * and locks the dialog's controls, until GiveBack ends the hold. Both ways of sending end in Send,
 * which runs one exchange at a time. Events are still handled meanwhile, so m_holding and
 * m_exchanging decide what the receive and failure callbacks may do. Input that cannot be sent is
 * thrown as an exception carrying the user's message.
 */
#include "TryPanel.h"

#include "CodeText.h"
#include "HandlerGuard.h"
#include "MessageBoxes.h"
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
const char kHoldsPort[] =
    QT_TRANSLATE_NOOP("TryPanel", "投影机测试窗口正在使用串口。请先关闭投影机测试窗口。");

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
    // A refused code becomes an empty list, which TakeOver shows as no command and Send ignores.
    return parse.ok ? parse.bytes : std::vector<std::uint8_t>();
}

} // namespace

CTryPanel::CTryPanel(CTryHost& host, CTryView& view) : m_host(host), m_view(view) {}

CTryPanel::~CTryPanel() {
    // An exception leaving a destructor would end the program, so a failure to hand the port back
    // is swallowed.
    try {
        GiveBack();
    } catch (...) {
    }
}

bool CTryPanel::TakeOver() {
    if (m_holding) {
        return true;
    }
    QWidget* owner = m_host.OwnerWindow();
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

    if (!m_port) {
        m_port = std::make_unique<CTryPortHold>(m_host.Port());
    }
    // Both the dialog's state and the port itself must say open. Only when the port is not kept is
    // ChosenPort asked, since it throws when nothing is chosen; that throw lands in the catch
    // below.
    const bool keepOpen = m_host.PortShownOpen() && m_port->IsOpen();
    m_lineFailed = false;
    m_failureInExchange.clear();
    try {
        m_port->Take(
            keepOpen, keepOpen ? QString() : m_host.ChosenPort(), baud, parity,
            [this] { RunGuarded(m_view.OwnerWindow(), [this] { OnComm(); }); },
            [this](const QString& description) {
                RunGuarded(m_view.OwnerWindow(), [this, description] { OnLineFailed(description); });
            });
    } catch (const std::exception& e) {
        QarvexMessageBox(owner, QString::fromUtf8(e.what()), MbButtons::Ok, MbIcon::Exclamation);
        return false;
    }

    // Set only once Take has succeeded: after any refusal above, GiveBack and the destructor find
    // nothing to undo.
    m_holding = true;
    m_lock.Lock(m_host.LockedControls());
    // Bytes can arrive before the first send; their delay is then counted from the take-over.
    m_sentTick = CTryPortHold::TickCount();

    m_view.SetTitle(
        QCoreApplication::translate("TryPanel", "投影机测试 - %1").arg(FromUtf8(m_host.ModelTitle())));
    for (const CCommandRow& row : kCommands) {
        const Command command = row.command;
        const std::vector<std::uint8_t> bytes = CommandBytes(m_model, command);
        const QString shown = bytes.empty() ? Tr(kNoCommand) : FromUtf8(BothForms(bytes));
        m_view.ShowCommand(command, shown, !bytes.empty());
    }
    // Has to follow the loop: the window enables a command button only if ShowCommand has marked
    // it as having a code.
    m_view.EnableSending(true);
    Append(
        FromUtf8(ClockText(MsOfDayNow())) +
        QCoreApplication::translate("TryPanel", " 串口 %1：%2").arg(m_port->PortName(), m_port->Settings()));
    return true;
}

void CTryPanel::GiveBack() {
    if (!m_holding) {
        return;
    }
    // Cleared first, so that a receive or failure callback arriving during the hand-back returns
    // at once, and a second call does nothing.
    m_holding = false;
    m_lock.Release();
    m_view.EnableSending(false);
    // Open as the dialog holds it, at the link rate again; else closed. After the line failed under the
    // window the dialog shows it closed, so closed it stays.
    m_port->GiveBack(m_lineFailed);
}

void CTryPanel::RefuseWhileHolding() const {
    if (m_holding) {
        throw std::runtime_error(Tr(kHoldsPort).toStdString());
    }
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
        // The refusal counts from 1 and the field from 0: position 4 selects from index 3. The
        // length is taken after conversion from UTF-8, so a Chinese character of three bytes
        // counts as one.
        m_view.MarkOtherBytes(static_cast<int>(refusal.position) - 1, FromUtf8(refusal.piece).size());
        throw std::runtime_error(QCoreApplication::translate("TryPanel", "其他字节无法读懂：%1")
                                     .arg(FromUtf8(DescribeRefusal(refusal)))
                                     .toStdString());
    }
    // Send would drop an empty list silently, so the user is told here.
    if (parse.bytes.empty()) {
        throw std::runtime_error(Tr(kNothingToSend).toStdString());
    }
    Send(parse.bytes);
}

void CTryPanel::OnCopy() {
    // Every line ends in a newline, the last included: "a" and "b" give "a\nb\n", while an empty
    // log gives empty text.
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
    // Both limits are allowed: 1 and 60000 pass, 0 and 60001 do not. A number too large for uint
    // clears ok, and "+5" fails the digit test.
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
    // The line went away under the window: the device may be back.
    if (!m_port->ReopenIfClosed()) {
        return;
    }
    // m_lineFailed stays set after a reopening, because the dialog has shown the port closed since
    // the failure and GiveBack still has to know.
    Append(FromUtf8(ClockText(MsOfDayNow())) +
           QCoreApplication::translate("TryPanel", " 串口 %1 重新打开：%2")
               .arg(m_port->PortName(), m_port->Settings()));
}

void CTryPanel::Send(const std::vector<std::uint8_t>& bytes) {
    if (!m_holding || m_exchanging || bytes.empty()) {
        return;
    }
    // May throw, so it comes before the port is reopened or the buttons are switched off.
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
            // Runs also when the exchange throws. Sending comes back only if the panel still holds
            // the port.
            panel.m_view.EnableSending(panel.m_holding);
        }
    };
    CTryOutcome outcome;
    std::uint32_t sentMsOfDay = 0;
    {
        CExchangeScope scope(*this);
        // What came since the last exchange is shown as late before this one begins.
        CTryPortHold::ProcessEvents();
        // OnComm leaves bytes alone while m_exchanging is set, so they are collected here. This
        // must precede the new m_sentTick, as their delay counts from the previous send.
        ShowLate(m_port->TakePending());
        sentMsOfDay = MsOfDayNow();
        m_sentTick = CTryPortHold::TickCount();
        outcome = m_port->Exchange(bytes, waitMs);
    }
    // The scope has ended by now, so bytes arriving while the box below is open are logged as late
    // by OnComm.
    for (const std::string& line : TryLogLines(outcome, sentMsOfDay)) {
        Append(FromUtf8(line));
    }
    // A line that went away is told once: by the outcome's line when the exchange saw it, else here.
    const QString failure = FromUtf8(outcome.lineFailure);
    if (failure.isEmpty() && !m_failureInExchange.isEmpty()) {
        Append(FromUtf8(LineFailureLogLine(MsOfDayNow(), m_failureInExchange.toStdString())));
    }
    const QString told = failure.isEmpty() ? m_failureInExchange : failure;
    // Cleared once copied into told, or the next exchange would report the same failure again.
    m_failureInExchange.clear();
    if (!told.isEmpty()) {
        m_lineFailed = true;
        QarvexMessageBox(m_view.OwnerWindow(), told, MbButtons::Ok, MbIcon::Exclamation);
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
    ShowLate(m_port->TakePending());
}

void CTryPanel::ShowLate(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        return;
    }
    // Unsigned subtraction survives a wrap of the counter: sent at 0xFFFFFFF0 and now 0x10 gives
    // 32 ms.
    const std::uint32_t afterMs = CTryPortHold::TickCount() - m_sentTick;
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
    // Set before the box opens, so a GiveBack that runs while it is showing already sees the
    // failure.
    m_lineFailed = true;
    Append(FromUtf8(LineFailureLogLine(MsOfDayNow(), description.toStdString())));
    QarvexMessageBox(m_view.OwnerWindow(), description, MbButtons::Ok, MbIcon::Exclamation);
}

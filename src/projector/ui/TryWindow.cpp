#include "TryWindow.h"

#include "Chrome.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "HandlerGuard.h"
#include "TryExchange.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace {

// The window's template, in template order (the tab order).
const CControlTemplate kTryTemplate[] = {
    {IDC_TRY_COMMANDS, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "命令"), 7, 5, 386, 86},
    {IDC_TRY_POWER_ON, CtlKind::PushButton, QT_TRANSLATE_NOOP("DialogTemplate", "开机"), 14, 18, 48, 14},
    {IDC_TRY_POWER_ON_CODE, CtlKind::ReadOnlyEdit, "", 68, 19, 318, 12, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "开机命令")},
    {IDC_TRY_POWER_OFF, CtlKind::PushButton, QT_TRANSLATE_NOOP("DialogTemplate", "关机"), 14, 35, 48, 14},
    {IDC_TRY_POWER_OFF_CODE, CtlKind::ReadOnlyEdit, "", 68, 36, 318, 12, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "关机命令")},
    {IDC_TRY_VGA, CtlKind::PushButton, "VGA", 14, 52, 48, 14},
    {IDC_TRY_VGA_CODE, CtlKind::ReadOnlyEdit, "", 68, 53, 318, 12, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "VGA命令")},
    {IDC_TRY_HDMI, CtlKind::PushButton, "HDMI", 14, 69, 48, 14},
    {IDC_TRY_HDMI_CODE, CtlKind::ReadOnlyEdit, "", 68, 70, 318, 12, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "HDMI命令")},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "其他字节"), 7, 96, 386, 34, IDC_TRY_OTHER},
    {IDC_TRY_OTHER, CtlKind::Edit, "", 14, 110, 318, 12},
    {IDC_TRY_SEND, CtlKind::PushButton, QT_TRANSLATE_NOOP("DialogTemplate", "发送"), 338, 109, 48, 14},
    {-1, CtlKind::Static, QT_TRANSLATE_NOOP("DialogTemplate", "等待应答（毫秒）"), 10, 140, 66, 8,
     IDC_TRY_WAIT},
    {IDC_TRY_WAIT, CtlKind::Edit, "", 78, 138, 36, 12},
    {IDC_TRY_COPY, CtlKind::PushButton, QT_TRANSLATE_NOOP("DialogTemplate", "复制"), 290, 137, 48, 14},
    {IDC_TRY_CLEAR, CtlKind::PushButton, QT_TRANSLATE_NOOP("DialogTemplate", "清除"), 345, 137, 48, 14},
    {IDC_TRY_LOG, CtlKind::ReadOnlyText, "", 7, 157, 386, 136, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "通信记录")},
};

constexpr int kTryWidth = 400;
constexpr int kTryHeight = 300;

// The command buttons and the fields showing their codes, in the order of kCommands.
constexpr int kCommandButtons[kCommandCount] = {IDC_TRY_POWER_ON, IDC_TRY_POWER_OFF, IDC_TRY_VGA,
                                                IDC_TRY_HDMI};
constexpr int kCommandCodes[kCommandCount] = {IDC_TRY_POWER_ON_CODE, IDC_TRY_POWER_OFF_CODE, IDC_TRY_VGA_CODE,
                                              IDC_TRY_HDMI_CODE};

} // namespace

CTryWindow::CTryWindow(CTryHost& host, QWidget* parent) : QDialog(parent), m_panel(host, *this) {
    UseDialogPalette(*this);
    setWindowIcon(ApplicationIcon());
    setWindowTitle(QCoreApplication::translate("TryWindow", "投影机测试"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    const QSize templateSize(kTryWidth, kTryHeight);
    const double dpi = ScreenLogicalDpi();
    m_units = std::make_unique<CDialogUnits>(FitDialogUnits(templateSize, dpi, ScreenAvailableSize()));
    setFont(DialogFont(9, m_units->Scale96() / dpi));
    setFixedSize(m_units->Size(templateSize));
    m_items = CreateTemplateControls(*this, *m_units, kTryTemplate);
    // Where even 100 % does not fit the screen, the client area scrolls.
    ScrollClientAreaWhereItDoesNotFit(*this, ScreenAvailableSize());

    m_log = static_cast<QPlainTextEdit*>(m_items.value(IDC_TRY_LOG));
    m_other = static_cast<QLineEdit*>(m_items.value(IDC_TRY_OTHER));
    m_wait = static_cast<QLineEdit*>(m_items.value(IDC_TRY_WAIT));
    m_wait->setText(QString::number(kDefaultTryWaitMs));
    m_wait->setMaxLength(5);

    for (const CCommandRow& row : kCommands) {
        const Command command = row.command;
        connect(static_cast<QPushButton*>(m_items.value(kCommandButtons[CommandIndex(command)])),
                &QPushButton::clicked, this,
                [this, command] { Route([this, command] { m_panel.OnCommand(command); }); });
    }
    // A button disabled for an exchange passes the focus on to its code field, which selects its text and
    // scrolls to its end; the focus goes back to the button at the end of the exchange.
    for (int id : kCommandCodes) {
        m_items.value(id)->installEventFilter(this);
    }
    connect(static_cast<QPushButton*>(m_items.value(IDC_TRY_SEND)), &QPushButton::clicked, this,
            [this] { Route([this] { m_panel.OnSendOther(); }); });
    connect(static_cast<QPushButton*>(m_items.value(IDC_TRY_COPY)), &QPushButton::clicked, this,
            [this] { Route([this] { m_panel.OnCopy(); }); });
    connect(static_cast<QPushButton*>(m_items.value(IDC_TRY_CLEAR)), &QPushButton::clicked, this,
            [this] { Route([this] { m_panel.OnClear(); }); });
    EnableSending(false);
}

CTryWindow::~CTryWindow() = default;

bool CTryWindow::Open() {
    if (!m_panel.TakeOver()) {
        return false;
    }
    PlaceBesideOwner();
    show();
    raise();
    activateWindow();
    // The first command the model has, else the field for other bytes.
    QWidget* first = m_other;
    for (int id : kCommandButtons) {
        if (m_items.value(id)->isEnabled()) {
            first = m_items.value(id);
            break;
        }
    }
    first->setFocus();
    return true;
}

void CTryWindow::PlaceBesideOwner() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : nullptr;
    if (!owner || !owner->isVisible() || !screen) {
        return;
    }
    // The frame of the owner as the window manager drew it; before it has, the room a frame takes.
    QRect ownerFrame = owner->frameGeometry();
    const QRect ownerClient = owner->geometry();
    QMargins frame(ownerClient.left() - ownerFrame.left(), ownerClient.top() - ownerFrame.top(),
                   ownerFrame.right() - ownerClient.right(), ownerFrame.bottom() - ownerClient.bottom());
    if (ownerFrame == ownerClient) {
        const int side = kFrameAllowance.width() / 2;
        frame = QMargins(side, kFrameAllowance.height() - side, side, side);
        ownerFrame = ownerClient.marginsAdded(frame);
    }
    // A window's position is that of its frame.
    move(BesidePosition(ownerFrame, size().grownBy(frame), screen->availableGeometry()));
}

template <class F> void CTryWindow::Route(F handler) {
    RunGuarded(this, handler);
    if (m_closeWhenDone && !m_panel.Exchanging()) {
        m_closeWhenDone = false;
        close();
    }
}

void CTryWindow::closeEvent(QCloseEvent* event) {
    if (m_panel.Exchanging()) {
        // The exchange waits inside a handler; the window closes when it has ended.
        m_closeWhenDone = true;
        event->ignore();
        return;
    }
    RunGuarded(this, [this] { m_panel.GiveBack(); });
    // Not QDialog's own close, which would reject the dialog and so close it again.
    event->accept();
}

bool CTryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (auto* code = qobject_cast<QLineEdit*>(watched)) {
            code->setCursorPosition(0);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CTryWindow::reject() {
    close();
}

void CTryWindow::keyPressEvent(QKeyEvent* event) {
    // Enter in the other-bytes field sends them; anywhere else but on a button it does nothing.
    const bool handled = HandleDialogKeys(*this, event, [this] {
        if (focusWidget() == m_other) {
            Route([this] { m_panel.OnSendOther(); });
        }
    });
    if (!handled) {
        QDialog::keyPressEvent(event);
    }
}

void CTryWindow::ShowCommand(Command command, const QString& shown, bool enabled) {
    const std::size_t i = CommandIndex(command);
    auto* code = static_cast<QLineEdit*>(m_items.value(kCommandCodes[i]));
    code->setText(shown);
    code->setCursorPosition(0);
    m_items.value(kCommandButtons[i])->setProperty("hasCode", enabled);
}

QString CTryWindow::OtherBytesText() const {
    return m_other->text();
}

QString CTryWindow::WaitText() const {
    return m_wait->text();
}

void CTryWindow::MarkOtherBytes(int start, int length) {
    m_other->setFocus();
    m_other->setSelection(start, length);
}

void CTryWindow::AppendLog(const QString& line) {
    m_log->appendPlainText(line);
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

void CTryWindow::ClearLog() {
    m_log->clear();
}

void CTryWindow::PutOnClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

void CTryWindow::EnableSending(bool enable) {
    // A button pressed keeps the focus over the exchange: disabled, it would pass it on to the next
    // control.
    if (!enable) {
        m_focusBeforeExchange = focusWidget();
    }
    for (int id : kCommandButtons) {
        QWidget* button = m_items.value(id);
        button->setEnabled(enable && button->property("hasCode").toBool());
    }
    m_items.value(IDC_TRY_SEND)->setEnabled(enable);
    if (enable && m_focusBeforeExchange && m_focusBeforeExchange->isEnabled()) {
        m_focusBeforeExchange->setFocus();
    }
}

// Opening and closing the port from the main dialog, the port list, and the receive event.
#include "CQarvexDlg.h"
#include "MessageBoxes.h"
#include "PortList.h"
#include "Text.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <stdexcept>

namespace {

const char kOpenText[] = "打开串口";
const char kCloseText[] = "关闭串口";

// The port the user chose: the selected entry, or an entry the text typed into the field names, or else
// the typed text itself as a device path.
QString ChosenPort(const CComboBox& combo) {
    const int selected = combo.GetCurSel();
    const QString typed = combo.GetWindowText().trimmed();
    if (selected >= 0 && (typed.isEmpty() || typed == combo.Widget()->itemText(selected))) {
        return FromNameBytes(combo.GetLBText(selected));
    }
    const int named = combo.FindStringExact(typed);
    if (named >= 0) {
        return FromNameBytes(combo.GetLBText(named));
    }
    if (!typed.isEmpty()) {
        return typed;
    }
    throw std::runtime_error("没有选择串口。请在“Serial ID”列表中选择串口，或者输入设备的路径"
                             "（例如 /dev/ttyUSB0）；接上的 USB 串口在列表展开时出现。");
}

void ShowPortState(CQarvexDlg& dlg, bool open) {
    dlg.m_staticPortLamp->setPixmap(open ? dlg.m_hBmpPortOpen : dlg.m_hBmpPortClosed);
    dlg.m_btnPort->setText(QString::fromUtf8(open ? kCloseText : kOpenText));
}

} // namespace

void CQarvexDlg::OnOpenClosePort() {
    const QString port = ChosenPort(m_comboPort);
#ifdef Q_OS_WIN
    const short portNumber = PortNumberFromEntry(ToNameBytes(port));
#endif

    if (m_bPortOpen) {
        if (m_comm.GetPortOpen()) {
            m_comm.SetPortOpen(false);
        }
        ShowPortState(*this, false);
        m_bPortOpen = false;
        return;
    }

#ifdef Q_OS_WIN
    m_comm.SetCommPort(portNumber);
#else
    m_comm.SetPortName(port);
#endif
    if (m_comm.GetPortOpen()) {
        // Open already (nothing of ours leaves it so): show it as it is, so the next press closes it.
        m_bPortOpen = true;
        ShowPortState(*this, true);
        return;
    }
    const QString rate = FromNameBytes(m_comboLinkBaud.GetLBText(m_comboLinkBaud.GetCurSel()));
    OpenLinkPort(m_comm, rate);
    // Only an open port counts as open: after a refused open the next press tries again.
    m_bPortOpen = true;
    ShowPortState(*this, true);

#ifdef Q_OS_WIN
    const QString where = QString::number(portNumber);
#else
    const QString where = port;
#endif
    QarvexMessageBox(this, QStringLiteral("Successfully open the serial port %1:bard:%2").arg(where, rate));
}

void CQarvexDlg::OnLinkSelChange() {
    if (!m_bPortOpen) {
        return;
    }
    m_comm.SetPortOpen(false);
    m_bPortOpen = false;
    ShowPortState(*this, false);
}

void CQarvexDlg::OnProtocolV1() {
    m_nProtocol = 0;
    m_comboLinkBaud.SetCurSel(0);
}

void CQarvexDlg::OnProtocolV2() {
    m_nProtocol = 1;
    m_comboLinkBaud.SetCurSel(1);
}

void CQarvexDlg::OnCommEvent() {
    if (m_comm.GetCommEvent() != kComEvReceive) {
        return;
    }
    // The bytes themselves go to the receive path, which listens to m_comm on its own.
}

void CQarvexDlg::OnLineFailed(const QString& description) {
    m_bPortOpen = false;
    ShowPortState(*this, false);
    if (IsDownloading()) {
        // The download's own line has the reason too and ends with it, so it is told once.
        return;
    }
    throw CCommError(description.toStdString());
}

void CQarvexDlg::RefreshPortList() {
    const int selected = m_comboPort.GetCurSel();
    const QString typed = m_comboPort.GetWindowText();
    const QString selectedText = selected >= 0 ? m_comboPort.Widget()->itemText(selected) : QString();
    const bool typedOnly = selected < 0 || typed != selectedText;

    QStringList ports = EnumeratePorts(m_extraPorts);
    // The open port stays listed even if the system no longer lists it.
    if (m_bPortOpen && selected >= 0 && !typedOnly && !ports.contains(selectedText)) {
        ports << selectedText;
    }
    m_comboPort.ResetContent();
    for (const QString& name : ports) {
        m_comboPort.AddString(ToNameBytes(name));
    }

    if (typedOnly && !typed.trimmed().isEmpty()) {
        // Text typed into the field stays as typed.
        m_comboPort.SetCurSel(-1);
        m_comboPort.Widget()->setEditText(typed);
        return;
    }
    const int again = selectedText.isEmpty() ? -1 : m_comboPort.FindStringExact(selectedText);
    m_comboPort.SetCurSel(again >= 0 ? again : (m_comboPort.GetCount() > 0 ? 0 : -1));
}

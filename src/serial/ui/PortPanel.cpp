// Opening and closing the port, the link rate and protocol, the port list, and the receive event.
#include "PortPanel.h"

#include "DialogUnits.h"
#include "MessageBoxes.h"
#include "PortList.h"
#include "PortNames.h"
#include "ReceivePath.h"
#include "Text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

const char kOpenText[] = QT_TRANSLATE_NOOP("PortPanel", "打开串口");
const char kCloseText[] = QT_TRANSLATE_NOOP("PortPanel", "关闭串口");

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
    throw std::runtime_error(
        QCoreApplication::translate("PortPanel", "没有选择串口。请在“Serial ID”列表中选择串口，或者输入串口的"
                                                 "名称或路径（例如 %1）；接上的 USB 串口在列表展开时出现。")
            .arg(QString::fromStdString(PortNameExample()))
            .toStdString());
}

} // namespace

CPortPanel::CPortPanel(CPortView& view, QStringList extraPorts)
    : m_view(view), m_extraPorts(std::move(extraPorts)) {}

void CPortPanel::ShowPortState(bool open) {
    m_view.ShowPortLamp(LampPicture(open), open);
    m_view.ShowPortButtonText(QCoreApplication::translate("PortPanel", open ? kCloseText : kOpenText));
}

void CPortPanel::OnInitDialog() {
    CComboBox& linkRate = m_view.LinkRateCombo();
    linkRate.AddString("9600");
    linkRate.AddString("115200");
    linkRate.SetCurSel(1);

    m_hBmpPortClosed = DialogPicture(QStringLiteral(":/res/lamp-closed.png"));
    m_hBmpPortOpen = DialogPicture(QStringLiteral(":/res/lamp-open.png"));
    ShowPortState(false);
    m_bPortOpen = false;
}

void CPortPanel::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        m_nProtocol = m_view.CheckedProtocol();
    } else {
        m_view.CheckProtocol(m_nProtocol);
    }
}

void CPortPanel::OnOpenClosePort() {
    const QString port = ChosenPort(m_view.PortCombo());

    if (m_bPortOpen) {
        if (m_comm.GetPortOpen()) {
            m_comm.SetPortOpen(false);
        }
        ShowPortState(false);
        m_bPortOpen = false;
        return;
    }

    m_comm.SetPortName(port);
    if (m_comm.GetPortOpen()) {
        // Open already (nothing of ours leaves it so): show it as it is, so the next press closes it.
        m_bPortOpen = true;
        ShowPortState(true);
        return;
    }
    const CComboBox& linkRate = m_view.LinkRateCombo();
    const QString rate = FromNameBytes(linkRate.GetLBText(linkRate.GetCurSel()));
    OpenLinkPort(m_comm, rate);
    // Only an open port counts as open: after a refused open the next press tries again.
    m_bPortOpen = true;
    ShowPortState(true);

    const QString where = QString::fromStdString(PortOpenedName(port.toStdString()));
    QarvexMessageBox(m_view.OwnerWindow(),
                     QStringLiteral("Successfully open the serial port %1:bard:%2").arg(where, rate));
}

void CPortPanel::OnLinkSelChange() {
    if (!m_bPortOpen) {
        return;
    }
    m_comm.SetPortOpen(false);
    m_bPortOpen = false;
    ShowPortState(false);
}

void CPortPanel::OnProtocolV1() {
    m_nProtocol = 0;
    m_view.LinkRateCombo().SetCurSel(0);
}

void CPortPanel::OnProtocolV2() {
    m_nProtocol = 1;
    m_view.LinkRateCombo().SetCurSel(1);
}

void CPortPanel::OnCommEvent() {
    if (m_comm.GetCommEvent() != kComEvReceive) {
        return;
    }
    // The bytes themselves go to the receive path, which listens to m_comm on its own.
}

void CPortPanel::OnLineFailed(const QString& description) {
    m_bPortOpen = false;
    ShowPortState(false);
    if (m_view.DownloadRunning()) {
        // The download's own line has the reason too and ends with it, so it is told once.
        return;
    }
    throw CCommError(description.toStdString());
}

QString CPortPanel::ChosenPortName() const {
    return ChosenPort(m_view.PortCombo());
}

void CPortPanel::RefreshPortList() {
    CComboBox& portCombo = m_view.PortCombo();
    const int selected = portCombo.GetCurSel();
    const QString typed = portCombo.GetWindowText();
    const QString selectedText = selected >= 0 ? portCombo.Widget()->itemText(selected) : QString();
    const bool typedOnly = selected < 0 || typed != selectedText;

    QStringList ports = EnumeratePorts(m_extraPorts);
    // The open port stays listed even if the system no longer lists it.
    if (m_bPortOpen && selected >= 0 && !typedOnly && !ports.contains(selectedText)) {
        ports << selectedText;
    }
    portCombo.ResetContent();
    for (const QString& name : ports) {
        portCombo.AddString(ToNameBytes(name));
    }

    if (typedOnly && !typed.trimmed().isEmpty()) {
        // Text typed into the field stays as typed.
        portCombo.SetCurSel(-1);
        portCombo.Widget()->setEditText(typed);
        return;
    }
    const int again = selectedText.isEmpty() ? -1 : portCombo.FindStringExact(selectedText);
    portCombo.SetCurSel(again >= 0 ? again : (portCombo.GetCount() > 0 ? 0 : -1));
}

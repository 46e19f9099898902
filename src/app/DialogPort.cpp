// The main dialog's side of the port panel: its serial handlers call into the panel, and the panel sees
// the port list, the link-rate list, the open button, the lamp and the protocol radios through here.
#include "CQarvexDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

void CQarvexDlg::OnOpenClosePort() {
    if (TryHoldsPort()) {
        throw std::runtime_error(QCoreApplication::translate("TryPanel", kTryHoldsPort).toStdString());
    }
    m_port.OnOpenClosePort();
}

void CQarvexDlg::OnLinkSelChange() {
    m_port.OnLinkSelChange();
}

void CQarvexDlg::OnProtocolV1() {
    m_port.OnProtocolV1();
}

void CQarvexDlg::OnProtocolV2() {
    m_port.OnProtocolV2();
}

void CQarvexDlg::OnCommEvent() {
    m_port.OnCommEvent();
}

void CQarvexDlg::OnLineFailed(const QString& description) {
    m_port.OnLineFailed(description);
}

void CQarvexDlg::RefreshPortList() {
    m_port.RefreshPortList();
}

CComboBox& CQarvexDlg::PortCombo() {
    return m_comboPort;
}

CComboBox& CQarvexDlg::LinkRateCombo() {
    return m_comboLinkBaud;
}

void CQarvexDlg::ShowPortButtonText(const QString& text) {
    m_btnPort->setText(text);
}

void CQarvexDlg::ShowPortLamp(const QPixmap& picture, bool open) {
    m_staticPortLamp->setPixmap(picture);
    // A screen reader says what the lamp shows.
    m_staticPortLamp->setAccessibleName(open ? QCoreApplication::translate("CQarvexDlg", "串口已打开")
                                             : QCoreApplication::translate("CQarvexDlg", "串口已关闭"));
}

int CQarvexDlg::CheckedProtocol() const {
    return m_radioV1->isChecked() ? 0 : (m_radioV2->isChecked() ? 1 : -1);
}

void CQarvexDlg::CheckProtocol(int protocol) {
    m_radioV1->setChecked(protocol == 0);
    m_radioV2->setChecked(protocol == 1);
}

bool CQarvexDlg::DownloadRunning() const {
    // The test window tells a line failure under it itself, as a download does.
    return IsDownloading() || TryHoldsPort();
}

QWidget* CQarvexDlg::OwnerWindow() {
    return this;
}

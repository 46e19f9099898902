// The main dialog's side of the port panel: the open button asks the port's holder first, and the panel
// sees the port list, the link-rate list, the open button, the lamp and the protocol radios through here.
#include "CQarvexDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

void CQarvexDlg::OnOpenClosePort() {
    m_holder.RefuseWhileTryHolds();
    m_port.OnOpenClosePort();
}

CComboBox& CQarvexDlg::CPortViewOfDialog::PortCombo() {
    return m_dlg.m_comboPort;
}

CComboBox& CQarvexDlg::CPortViewOfDialog::LinkRateCombo() {
    return m_dlg.m_comboLinkBaud;
}

void CQarvexDlg::CPortViewOfDialog::ShowPortButtonText(const QString& text) {
    m_dlg.m_btnPort->setText(text);
}

void CQarvexDlg::CPortViewOfDialog::ShowPortLamp(const QPixmap& picture, bool open) {
    QLabel* lamp = m_dlg.m_staticPortLamp;
    lamp->setPixmap(picture);
    // A screen reader says what the lamp shows.
    lamp->setAccessibleName(open ? QCoreApplication::translate("CQarvexDlg", "串口已打开")
                                 : QCoreApplication::translate("CQarvexDlg", "串口已关闭"));
}

int CQarvexDlg::CPortViewOfDialog::CheckedProtocol() const {
    return m_dlg.m_radioV1->isChecked() ? 0 : (m_dlg.m_radioV2->isChecked() ? 1 : -1);
}

void CQarvexDlg::CPortViewOfDialog::CheckProtocol(int protocol) {
    m_dlg.m_radioV1->setChecked(protocol == 0);
    m_dlg.m_radioV2->setChecked(protocol == 1);
}

bool CQarvexDlg::CPortViewOfDialog::DownloadRunning() const {
    // The test window tells a line failure under it itself, as a download does.
    return m_dlg.m_holder.Downloading() || m_dlg.m_holder.TryHolds();
}

// The main dialog's side of the test window 投影机测试: its entry (the context menu and Ctrl+T), and the
// dialog as the window sees it: the port, the loaded model, the lock against downloads.
#include "CQarvexDlg.h"

#include "HandlerGuard.h"
#include "Lists.h"
#include "TryWindow.h"

#include <QShortcut>

void CQarvexDlg::CTryHostOfDialog::LockPort(bool locked) {
    if (!locked) {
        for (QWidget* control : m_locked) {
            control->setEnabled(true);
        }
        m_locked.clear();
        return;
    }
    for (int id :
         {IDC_WRITE_UNIT, IDC_OPEN_PORT, IDC_PORT, IDC_LINK_BAUD, IDC_PROTOCOL_V1, IDC_PROTOCOL_V2}) {
        QWidget* control = m_dlg.GetDlgItem(id);
        if (control && control->isEnabled()) {
            control->setEnabled(false);
            m_locked.push_back(control);
        }
    }
}

std::string CQarvexDlg::CTryHostOfDialog::ModelTitle() const {
    const auto shown = [](const CListBox& list) {
        const int selected = list.GetCurSel();
        return selected >= 0 ? list.GetDisplayText(selected).toStdString() : std::string();
    };
    return shown(m_dlg.m_listBrand) + " " + shown(m_dlg.m_listModel);
}

void CQarvexDlg::ConnectTryEntry() {
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(key, &QShortcut::activated, this, [this] { RunGuarded(this, [this] { OnTryProjector(); }); });
}

void CQarvexDlg::OnTryProjector() {
    if (m_tryWindow && m_tryWindow->Panel().HoldsPort()) {
        m_tryWindow->raise();
        m_tryWindow->activateWindow();
        return;
    }
    RefuseUnselectedModel();
    // A window closed before is made anew for the model loaded now.
    m_tryWindow.reset();
    auto window = std::make_unique<CTryWindow>(m_tryHost, this);
    if (window->Open()) {
        m_tryWindow = std::move(window);
    }
}

bool CQarvexDlg::TryHoldsPort() const {
    return m_tryWindow && m_tryWindow->Panel().HoldsPort();
}

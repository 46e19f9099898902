// The main dialog's side of the test window 投影机测试: its entry (the context menu and Ctrl+T), and the
// dialog as the window sees it: the port, the loaded model, what the window locks while it holds the port.
#include "CQarvexDlg.h"

#include "HandlerGuard.h"
#include "Lists.h"
#include "TryWindow.h"

#include <QShortcut>

std::vector<QWidget*> CQarvexDlg::CTryHostOfDialog::LockedControls() {
    return m_dlg.Items(
        {IDC_WRITE_UNIT, IDC_OPEN_PORT, IDC_PORT, IDC_LINK_BAUD, IDC_PROTOCOL_V1, IDC_PROTOCOL_V2});
}

std::string CQarvexDlg::CTryHostOfDialog::ModelTitle() const {
    return SelectedName(m_dlg.m_listBrand) + " " + SelectedName(m_dlg.m_listModel);
}

void CQarvexDlg::ConnectTryEntry() {
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(key, &QShortcut::activated, this, [this] { RunGuarded(this, [this] { OnTryProjector(); }); });
}

void CQarvexDlg::OnTryProjector() {
    if (TryHoldsPort()) {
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

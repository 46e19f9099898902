// The window itself: the About entry, the picture background, closing.
#include "CAboutDlg.h"
#include "CQarvexDlg.h"
#include "HandlerGuard.h"
#include "ProcessExit.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>

void CQarvexDlg::ApplyChrome() {}

void CQarvexDlg::OnSysCommand(unsigned nID) {
    if ((nID & 0xFFF0) == kIdmAboutBox) {
        CAboutDlg about(this);
        about.exec();
    }
}

void CQarvexDlg::OnTimer(int) {}

QPoint CQarvexDlg::MinimisedIconPosition(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    return QPoint((clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2);
}

void CQarvexDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* about = menu.addAction(QStringLiteral("关于 Qarvex(&A)..."));
    if (menu.exec(event->globalPos()) == about) {
        RunGuarded(this, [this] { OnSysCommand(kIdmAboutBox); });
    }
}

void CQarvexDlg::closeEvent(QCloseEvent* event) {
    // Closing the window ends the program at once, also in the middle of a download.
    event->accept();
    ExitProcess(0);
}

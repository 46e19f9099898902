// How the program ends when its window is closed.
#include "CQarvexDlg.h"
#include "ProcessExit.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Opens the dialog's port on a pseudo-terminal with the open button.
void OpenPort(CQarvexDlg& dlg, const std::string& path) {
    const int entry = dlg.m_comboPort.Widget()->findText(QString::fromStdString(path));
    ASSERT_GE(entry, 0);
    dlg.m_comboPort.SetCurSel(entry);
    dlg.m_btnPort->click();
    ASSERT_TRUE(dlg.m_comm.GetPortOpen());
}

// The window system's close (a click on the frame's close button, Alt+F4, the window menu's Close).
void CloseFromTheWindowSystem(CQarvexDlg& dlg) {
    ASSERT_NE(dlg.windowHandle(), nullptr);
    dlg.windowHandle()->close();
}

// Records the exit status instead of ending the test program.
class CRecordedExit {
public:
    CRecordedExit() {
        SetProcessExit([this](int status) { m_statuses.push_back(status); });
    }
    ~CRecordedExit() { SetProcessExit({}); }
    CRecordedExit(const CRecordedExit&) = delete;
    CRecordedExit& operator=(const CRecordedExit&) = delete;

    std::vector<int> m_statuses;
};

TEST(Closing, EndsTheProgramWithStatusZeroWithoutClosingThePort) {
    CTempWorkingFolder folder;
    CScriptedMessageBoxes boxes;
    CRecordedExit exits;
    CPty pty;
    CQarvexDlg dlg(nullptr, {QString::fromStdString(pty.SlavePath())});
    ASSERT_NO_FATAL_FAILURE(OpenPort(dlg, pty.SlavePath()));
    dlg.show();
    const std::size_t boxesBefore = boxes.shown.size();

    CloseFromTheWindowSystem(dlg);

    EXPECT_EQ(exits.m_statuses, std::vector<int>{0});
    // The program ends with the port as it was: no closing step first.
    EXPECT_TRUE(dlg.m_comm.GetPortOpen());
    EXPECT_TRUE(dlg.m_bPortOpen);
    // Closing asks nothing.
    EXPECT_EQ(boxes.shown.size(), boxesBefore);
}

// In a process of its own: opens the port, starts a download and closes the window while the download
// pauses after its first frame. Comes back only if the close did not end the process.
void CloseInTheMiddleOfADownload() {
    CScriptedMessageBoxes boxes;
    CPty pty;
    CQarvexDlg dlg(nullptr, {QString::fromStdString(pty.SlavePath())});
    OpenPort(dlg, pty.SlavePath());
    dlg.m_strPowerOn = "AA 55 01";
    dlg.m_strPowerOff = "AA 55 02";
    dlg.m_strVga = "AA 55 03";
    dlg.m_strHdmi = "AA 55 04";
    dlg.UpdateData(false);
    dlg.show();

    QByteArray sent;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &dlg, [&] {
        sent += pty.Read(1);
        if (sent.isEmpty() || !dlg.IsDownloading()) {
            return;
        }
        watch.stop();
        std::fprintf(stderr, "download running, port open, sent %s\n", sent.toHex(' ').constData());
        CloseFromTheWindowSystem(dlg);
        // Still here: the close did not end the process. Fail at once rather than wait for the unit.
        std::fprintf(stderr, "still running after the close\n");
        std::_Exit(3);
    });
    watch.start();
    dlg.m_btnWriteUnit->click();
    std::fprintf(stderr, "the download ended before the close\n");
}

TEST(Closing, EndsTheProcessAtOnceInTheMiddleOfADownload) {
    // The child starts afresh (its own application and event loop) instead of forking this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CloseInTheMiddleOfADownload(), ::testing::ExitedWithCode(0),
                "download running, port open, sent fa 07 04 03");
}

} // namespace

// How the program ends when its window is closed.
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "FakeEventClock.h"
#include "RecordedExit.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Opens the dialog's port on a pseudo-terminal with the open button.
void OpenPort(CQarvexDlg& dlg, const std::string& path) {
    const int entry = ComboOf(dlg, IDC_PORT).Widget()->findText(QString::fromStdString(path));
    ASSERT_GE(entry, 0);
    ComboOf(dlg, IDC_PORT).SetCurSel(entry);
    ButtonOf(dlg, IDC_OPEN_PORT)->click();
    ASSERT_TRUE(dlg.Port().Comm().GetPortOpen());
}

// The window system's close (a click on the frame's close button, Alt+F4, the window menu's Close).
void CloseFromTheWindowSystem(CQarvexDlg& dlg) {
    ASSERT_NE(dlg.windowHandle(), nullptr);
    dlg.windowHandle()->close();
}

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
    EXPECT_TRUE(dlg.Port().Comm().GetPortOpen());
    EXPECT_TRUE(dlg.Port().IsOpen());
    // Closing asks nothing.
    EXPECT_EQ(boxes.shown.size(), boxesBefore);
}

// The line of the download in the child below, read when the process ends.
const CPty* g_downloadLine = nullptr;

void PrintWhatTheLineCarries() {
    std::fprintf(stderr, "the process ends, the line carries %s\n",
                 g_downloadLine->Read(200).toHex(' ').constData());
}

// In a process of its own: opens the port, starts a download and closes the window while the tool waits
// for the unit. The download is cancelled and the process ends through the program's own exit; it comes
// back here only if it does not.
void CloseInTheMiddleOfADownload() {
    CScriptedMessageBoxes boxes;
    CFakeEventClock clock;
    CPty pty;
    g_downloadLine = &pty;
    std::atexit(PrintWhatTheLineCarries);
    CQarvexDlg dlg(nullptr, {QString::fromStdString(pty.SlavePath())});
    OpenPort(dlg, pty.SlavePath());
    clock.Watch(dlg.ReceivePath());
    for (const auto& [id, code] : {std::pair{IDC_POWER_ON, "AA 55 01"}, std::pair{IDC_POWER_OFF, "AA 55 02"},
                                   std::pair{IDC_VGA, "AA 55 03"}, std::pair{IDC_HDMI, "AA 55 04"}}) {
        EditOf(dlg, id)->setText(QString::fromLatin1(code));
    }
    dlg.show();

    bool closed = false;
    clock.m_onLook = [&] {
        if (!closed && LabelOf(dlg, IDC_STATUS)->text().startsWith("等待一体机应答")) {
            closed = true;
            CloseFromTheWindowSystem(dlg);
            std::fprintf(stderr, "closed, the download %s\n", dlg.IsDownloading() ? "winds down" : "ended");
        }
    };
    ButtonOf(dlg, IDC_WRITE_UNIT)->click();
    std::fprintf(stderr, "still running after the download\n");
    std::_Exit(3);
}

TEST(Closing, EndsTheProcessWithStatusZeroOnceTheDownloadItCancelledHasEnded) {
    // The child starts afresh (its own application and event loop) instead of forking this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The two frames, then three CAN: cancelled as the cancel button cancels.
    EXPECT_EXIT(CloseInTheMiddleOfADownload(), ::testing::ExitedWithCode(0),
                "closed, the download winds down\n"
                "the process ends, the line carries fa 07 04 03 fa 01 00 01 18 18 18\n");
}

} // namespace

// How the program ends when its window is closed.
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "FakeEventClock.h"
#include "RecordedExit.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include "HandlerGuard.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <vector>

#if QARVEX_TEST_XCB
#include <xcb/xcb.h>
#endif

namespace {

// Each close below happens with the port open on a pseudo-terminal (CPty; under Wine one linked as a COM
// port).

// Opens the dialog's port on a pseudo-terminal with the open button.
void OpenPort(CQarvexDlg& dlg, const std::string& path) {
    ListThePorts(dlg);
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

TEST(Closing, ThatComesWhileTheUnplugMessageIsOpenEndsTheProgram) {
#ifdef _WIN32
    GTEST_SKIP() << "under Wine a closed far end is no error of the port: no unplug message comes up";
#endif
    CTempWorkingFolder folder;
    CScriptedMessageBoxes boxes;
    CRecordedExit exits;
    CPty pty;
    CQarvexDlg dlg(nullptr, {QString::fromStdString(pty.SlavePath())});
    ASSERT_NO_FATAL_FAILURE(OpenPort(dlg, pty.SlavePath()));
    dlg.show();
    // The user closes the window while the box is up (the box's own event loop runs the close).
    std::vector<std::size_t> exitsWhileShown;
    boxes.onShow = [&](const CShownMessage&) {
        CloseFromTheWindowSystem(dlg);
        exitsWhileShown.push_back(exits.m_statuses.size());
    };
    const std::size_t boxesBefore = boxes.shown.size();

    pty.CloseMaster();
    ASSERT_TRUE(PumpUntil([&] { return boxes.shown.size() > boxesBefore; }));

    ASSERT_EQ(boxes.shown.size(), boxesBefore + 1);
    EXPECT_TRUE(boxes.shown.back().text.contains("断开")) << boxes.shown.back().text.toStdString();
    // The program ends from inside the box, at once, with status 0.
    EXPECT_EQ(exitsWhileShown, std::vector<std::size_t>{1});
    EXPECT_EQ(exits.m_statuses, std::vector<int>{0});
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

#if QARVEX_TEST_XCB

// An X server of the test's own (Xvfb), for what only a real window system does; none where Xvfb is not
// installed.
class CXServer {
public:
    CXServer() {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1024x768x24")});
        m_server.start();
        if (!m_server.waitForStarted(5000)) {
            return;
        }
        while (!m_server.canReadLine() && m_server.waitForReadyRead(5000)) {
        }
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty()) {
            m_display = ":" + number;
        }
    }
    ~CXServer() {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    CXServer(const CXServer&) = delete;
    CXServer& operator=(const CXServer&) = delete;

    // ":<number>", or empty when the server did not start.
    const QByteArray& Display() const { return m_display; }

private:
    QProcess m_server;
    QByteArray m_display;
};

// Sets an environment variable while it lives.
class CEnvironment {
public:
    CEnvironment(const char* name, const QByteArray& value)
        : m_name(name),
          m_previous(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        qputenv(name, value);
    }
    ~CEnvironment() {
        if (m_previous) {
            qputenv(m_name, *m_previous);
        } else {
            qunsetenv(m_name);
        }
    }
    CEnvironment(const CEnvironment&) = delete;
    CEnvironment& operator=(const CEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

// What the window manager sends when the user clicks the close button of a window's frame.
void SendDeleteWindow(WId window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        xcb_atom_t value = XCB_ATOM_NONE;
        if (reply) {
            value = reply->atom;
        }
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    xcb_disconnect(connection);
}

// In a process of its own on the X server: the unplug message shows (a real box, from the handler guard,
// as the line failure shows it) and the user closes the main window by its frame meanwhile. The program
// ends through its own exit; it comes back here only if it does not.
bool s_closeSent = false;

void CloseWhileTheUnplugMessageIsOpen() {
    CTempWorkingFolder folder;
    CQarvexDlg dlg;
    dlg.show();
    QTimer::singleShot(0, &dlg, [&dlg] {
        RunGuarded(&dlg, [] { throw std::runtime_error("串口 /dev/ttyUSB0 的连接已断开。串口已关闭。"); });
        std::fprintf(stderr, "the box was answered\n");
    });
    QTimer waitForTheBox;
    QObject::connect(&waitForTheBox, &QTimer::timeout, &dlg, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            // As a user would, the close is given again every half second while the box stays: the first
            // can come before the window system has put the box up. Without the mend no close ever ends it.
            waitForTheBox.setInterval(500);
            SendDeleteWindow(dlg.winId());
            if (!s_closeSent) {
                s_closeSent = true;
                std::fprintf(stderr, "closed while the box is open\n");
            }
        }
    });
    waitForTheBox.start(10);
    // A safety net, not a measure: a loaded machine can take seconds to bring up the window and the box.
    QTimer::singleShot(30000, [] {
        std::fprintf(stderr, "still running\n");
        std::_Exit(3);
    });
    dlg.exec();
    std::fprintf(stderr, "the dialog ended without ending the program\n");
    std::_Exit(4);
}

TEST(Closing, EndsTheProgramAlsoWhileAMessageBoxIsOpen) {
    // The process the death test starts runs this test again: it uses the server of the one that started
    // it, named in the environment.
    const char kGivenServer[] = "QARVEX_TEST_X_DISPLAY";
    std::optional<CXServer> server;
    std::optional<CEnvironment> given;
    std::optional<CEnvironment> display;
    std::optional<CEnvironment> platform;
    if (!qEnvironmentVariableIsSet(kGivenServer)) {
        server.emplace();
        if (server->Display().isEmpty()) {
            GTEST_SKIP() << "no Xvfb to run the window system's close on";
        }
        given.emplace(kGivenServer, server->Display());
        display.emplace("DISPLAY", server->Display());
        platform.emplace("QT_QPA_PLATFORM", "xcb");
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CloseWhileTheUnplugMessageIsOpen(), ::testing::ExitedWithCode(0),
                "closed while the box is open\n$");
}

#endif

} // namespace

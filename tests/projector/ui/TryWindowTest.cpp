// 投影机测试 from the main dialog, the way a user does it: a model loaded, the window opened, a button
// pressed. The projector is played from the test's event loop on a pseudo-terminal; the waits that run
// out run on the fake clock.
#include "TryWindow.h"
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "FakeEventClock.h"
#include "ScriptedMessageBoxes.h"
#include "ScriptedPeer.h"
#include "TestSupport.h"
#include "UnitProcess.h"

#include "AccessibleControls.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

// A projector on 19200 baud without a VGA command (pseudo-terminals take no parity).
const char kModel[] = "BaudRate=19200\r\nParity=0\r\nOpen=25 31 50 4F 57 52 20 31 0D\r\n"
                      "Close=25 31 50 4F 57 52 20 30 0D\r\nRgb=\r\nDefine=02 48 44 4D 49 03\r\n";

using CScriptedProjector = CScriptedPeer;

// Selects a model of the brand selected, as a click on it does.
void SelectModel(const CQarvexDlg& dlg, const char* name) {
    // An exact match keeps a name that is part of another from being picked, and asking for one
    // hit catches a list that was not filled. The ASSERT leaves this helper alone, not the test
    // that called it, so a caller that depends on the selection has to check what came of it, as
    // LoadModel does.
    QListWidget* models = ListOf(dlg, IDC_MODEL).Widget();
    const QList<QListWidgetItem*> found = models->findItems(QString::fromUtf8(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    models->setCurrentItem(found[0]);
}

// Fixture for the tests that play the far end of the line themselves: a working folder with three
// models, scripted message boxes, a pseudo-terminal and a dialog that has it as its port. A test
// starts with the port selected but closed, the brand selected and no model loaded.
class TryWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three models differ in how far they get. Worked can be sent. Broken has a rate that
        // is no number and fails the check when the window is asked for. Even is well formed but
        // wants a line of 4800 with even parity, which the pseudo-terminal refuses. They are
        // written before the brand is selected below, because that selection fills the model list.
        m_folder.Write("232Code/Demo/Worked.ini", kModel);
        m_folder.Write("232Code/Demo/Broken.ini", "BaudRate=fast\r\nParity=0\r\nOpen=01\r\n");
        m_folder.Write("232Code/Demo/Even.ini", "BaudRate=4800\r\nParity=2\r\nOpen=01\r\n");
        m_port = QString::fromStdString(m_pty.SlavePath());
        m_dlg = std::make_unique<CQarvexDlg>(nullptr, QStringList{m_port});
        m_dlg->show();
        ListThePorts(*m_dlg);
        // The port is chosen by its text, so the test does not depend on where the dialog puts it
        // in the list.
        ComboOf(*m_dlg, IDC_PORT).SetCurSel(ComboOf(*m_dlg, IDC_PORT).FindStringExact(m_port));
        ListOf(*m_dlg, IDC_BRAND).Widget()->setCurrentRow(0);
    }

    void LoadModel(const char* name) {
        // This passes for the Broken model too: a file with an unusable rate still loads, and the
        // refusal comes later, from OnTryProjector.
        SelectModel(*m_dlg, name);
        ASSERT_NE(m_dlg->Library().Loaded(), nullptr);
    }

    void OpenPortInDialog() {
        // The same button opens and closes the port, so this must be called with the port closed;
        // a test that opens it and loops clicks the button again at the end of the pass. The boxes
        // are emptied so that a later count of them starts at zero.
        ButtonOf(*m_dlg, IDC_OPEN_PORT)->click();
        ASSERT_TRUE(m_dlg->Port().IsOpen());
        m_boxes.shown.clear();
    }

    // Opens the test window for the Worked model; nullptr when it was refused.
    CTryWindow* OpenWindow() {
        // A refusal shows up as a missing window or as one that exists but is hidden, so both are
        // looked at. ASSERT macros work only in functions that return void; hence the recorded
        // failure and the nullptr, which the callers assert on before they use the window.
        m_dlg->OnTryProjector();
        CTryWindow* window = m_dlg->TryWindow();
        if (!window || !window->isVisible()) {
            ADD_FAILURE() << "no window: " << m_boxes.Texts().join('|').toStdString();
            return nullptr;
        }
        return window;
    }

    // The cast gives nullptr when the id belongs to another kind of control. The tests use the
    // result unchecked, so an id has to go with the right one of these helpers.
    static QPushButton* Button(CTryWindow& window, int id) {
        return qobject_cast<QPushButton*>(window.GetDlgItem(id));
    }
    static QLineEdit* Edit(CTryWindow& window, int id) {
        return qobject_cast<QLineEdit*>(window.GetDlgItem(id));
    }
    // The log has one line per entry, the first being the line about the port. The tests rely on
    // that when they split the text at line breaks and count or filter the pieces.
    static QString LogText(CTryWindow& window) {
        return qobject_cast<QPlainTextEdit*>(window.GetDlgItem(IDC_TRY_LOG))->toPlainText();
    }

    // What a download or a change of the port would start from.
    QStringList EnabledPortControls() const {
        // The ids come back as text in the order of the list below. The comparison with
        // kAllPortControls depends on that order, so a control added here needs its number at the
        // same place there.
        QStringList enabled;
        for (int id :
             {IDC_WRITE_UNIT, IDC_OPEN_PORT, IDC_PORT, IDC_LINK_BAUD, IDC_PROTOCOL_V1, IDC_PROTOCOL_V2}) {
            if (m_dlg->GetDlgItem(id)->isEnabled()) {
                enabled << QString::number(id);
            }
        }
        return enabled;
    }

    // Members are destroyed in reverse order: the dialog goes first, while its pseudo-terminal,
    // the message box script and the folder still exist. Moving m_dlg up would have it close its
    // port and windows after those had gone.
    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
    CPty m_pty;
    QString m_port;
    std::unique_ptr<CQarvexDlg> m_dlg;
};

// The numbers of the six ids in EnabledPortControls, in the same order. The full list means that
// the port is free to use; while the test window holds the port the list is empty.
const QStringList kAllPortControls = {"1007", "1073", "1058", "1014", "1070", "1071"};

TEST_F(TryWindowTest, OpensFromTheContextMenuAndFromCtrlT) {
    LoadModel("Worked");
    m_dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    // Both ways run through the same checks below, one after the other on the same dialog, so the
    // second also shows that the window opens again after having been closed.
    const std::function<void()> ways[] = {
        [this] {
            // The timer is queued before the event is sent, because sendEvent does not come back
            // until the menu is done with. The choice is therefore made from inside the loop that
            // runs while the menu is up; a line after sendEvent would come too late.
            QTimer::singleShot(0, m_dlg.get(), [this] {
                auto* menu = m_dlg->findChild<QMenu*>();
                ASSERT_NE(menu, nullptr);
                for (QAction* action : menu->actions()) {
                    if (action->text() == "投影机测试(&T)...") {
                        // Return triggers whichever entry is active, so the entry is made active
                        // by its text first. Its place in the menu may change without breaking the
                        // test; its text, with the mnemonic, may not.
                        menu->setActiveAction(action);
                    }
                }
                QTest::keyClick(menu, Qt::Key_Return);
            });
            const QPoint at(5, 5);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_dlg->mapToGlobal(at));
            QApplication::sendEvent(m_dlg.get(), &event);
        },
        [this] { QTest::keyClick(m_dlg->GetDlgItem(IDC_BRAND), Qt::Key_T, Qt::ControlModifier); },
    };
    for (const auto& open : ways) {
        open();
        CTryWindow* window = m_dlg->TryWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(window->windowTitle(), "投影机测试 - Demo Worked");
        EXPECT_TRUE(m_dlg->TryHoldsPort());
        // Nothing pumps events between the key and the two checks, so hiding the window and giving
        // the port back must both have happened by the time the key press returns.
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(m_dlg->TryHoldsPort());
        // Ctrl+T is a shortcut of the dialog and reaches it only in the active window. With the
        // test window just closed, the activation has to be waited for before the next way is
        // tried.
        m_dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    }
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
}

TEST_F(TryWindowTest, EveryControlIsNamedForAScreenReader) {
    using R = QAccessible::Role;
    // What a screen reader is to say for each control. A code field carries the name of its button
    // with 命令 added, such as 开机 and 开机命令, so that the two can be told apart by ear.
    const CAccessibleExpectation expected[] = {
        {IDC_TRY_COMMANDS, "命令", R::Grouping},
        {IDC_TRY_POWER_ON, "开机", R::Button},
        {IDC_TRY_POWER_ON_CODE, "开机命令", R::EditableText},
        {IDC_TRY_POWER_OFF, "关机", R::Button},
        {IDC_TRY_POWER_OFF_CODE, "关机命令", R::EditableText},
        {IDC_TRY_VGA, "VGA", R::Button},
        {IDC_TRY_VGA_CODE, "VGA命令", R::EditableText},
        {IDC_TRY_HDMI, "HDMI", R::Button},
        {IDC_TRY_HDMI_CODE, "HDMI命令", R::EditableText},
        {IDC_TRY_OTHER, "其他字节", R::EditableText},
        {IDC_TRY_SEND, "发送", R::Button},
        {IDC_TRY_WAIT, "等待应答（毫秒）", R::EditableText, "等待应答（毫秒）"},
        {IDC_TRY_COPY, "复制", R::Button},
        {IDC_TRY_CLEAR, "清除", R::Button},
        {IDC_TRY_LOG, "通信记录", R::EditableText},
    };
    LoadModel("Worked");
    CTryWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    for (const CAccessibleExpectation& e : expected) {
        ExpectAccessible(window->GetDlgItem(e.id), e);
    }
    // Read-only fields have the same role as those one can type in, EditableText, so the state is
    // what tells a listener that typing does nothing here.
    for (int id : {IDC_TRY_POWER_ON_CODE, IDC_TRY_LOG}) {
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(window->GetDlgItem(id))->state().readOnly) << id;
    }
}

TEST_F(TryWindowTest, TakesThePortAtTheModelsLineAndGivesItBackAsItWas) {
    // The open case comes first and closes the port at its end, which gives the second pass its
    // closed port. Both passes use the same dialog, so anything the first left behind would show
    // in the second.
    for (const bool openBefore : {true, false}) {
        SCOPED_TRACE(openBefore ? "the dialog held the port open" : "the port was closed");
        LoadModel("Worked");
        if (openBefore) {
            OpenPortInDialog();
            ASSERT_EQ(m_pty.SlaveBaudRate(), 9600u);
        }
        CTryWindow* window = OpenWindow();
        ASSERT_NE(window, nullptr) << m_boxes.Texts().join('|').toStdString();
        // The reference is kept past the closing of the window: the dialog owns the port and the
        // window borrows it, so the same object is looked at before and after.
        const QSerialPort& line = m_dlg->Port().Comm().Port();
        EXPECT_TRUE(line.isOpen());
        // The rate is checked from both ends. The pseudo-terminal tells what reached the line,
        // GetSettings what the dialog's port believes. The expected text comes from the model:
        // BaudRate=19200 and Parity=0 give "19200,n,8,1".
        EXPECT_EQ(m_pty.SlaveBaudRate(), 19200u);
        EXPECT_EQ(m_dlg->Port().Comm().GetSettings(), "19200,n,8,1");
        EXPECT_EQ(line.dataBits(), QSerialPort::Data8);
        EXPECT_EQ(line.stopBits(), QSerialPort::OneStop);
        EXPECT_TRUE(LogText(*window).contains(m_port + "：19200,n,8,1")) << LogText(*window).toStdString();

        // Asked for again, the open window comes to the front; the port stays taken once.
        m_dlg->OnTryProjector();
        EXPECT_EQ(m_dlg->TryWindow(), window);

        // Nothing starts a download or changes the port meanwhile.
        EXPECT_EQ(EnabledPortControls(), QStringList());
        // The handlers are called directly, past the disabled buttons, because they must refuse by
        // themselves as well. They throw before anything is written, which the empty read below
        // confirms.
        EXPECT_THROW(m_dlg->OnWriteUnit(), std::runtime_error);
        EXPECT_THROW(m_dlg->OnOpenClosePort(), std::runtime_error);
        EXPECT_TRUE(m_pty.Read(50).isEmpty()) << "nothing went to the unit";
        // The model list is not among the locked controls: choosing a model touches neither the
        // port nor the unit.
        EXPECT_TRUE(m_dlg->GetDlgItem(IDC_MODEL)->isEnabled());

        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(m_dlg->TryHoldsPort());
        EXPECT_EQ(EnabledPortControls(), kAllPortControls);
        // Given back as it was means open or closed as before, and the dialog's own 9600 in both
        // cases. The settings are restored on a closed port too, or the dialog would next open it
        // at the model's 19200.
        EXPECT_EQ(line.isOpen(), openBefore);
        EXPECT_EQ(m_dlg->Port().IsOpen(), openBefore);
        EXPECT_EQ(m_dlg->Port().Comm().GetSettings(), "9600,n,8,1");
        if (openBefore) {
            EXPECT_EQ(m_pty.SlaveBaudRate(), 9600u);
            EXPECT_EQ(line.parity(), QSerialPort::NoParity);
            ButtonOf(*m_dlg, IDC_OPEN_PORT)->click(); // closed again for the next case
        }
        EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
    }
}

TEST_F(TryWindowTest, IsRefusedWithoutAModelItCanSendOrAPortItCanOpen) {
    // The order of the cases matters: the first needs a dialog in which no model has been loaded
    // yet, and there is no step that unloads one. The last loads Worked over Broken, so that the
    // port is the one thing left to object to.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* said;
    } const cases[] = {
        {"no model loaded", [] {}, "还没有载入型号"},
        {"a model that fails the check", [this] { LoadModel("Broken"); }, "fast"},
        {"a port that is not there",
         [this] {
             LoadModel("Worked");
             // The selection is dropped before the path is typed, so that the port asked for is
             // the text in the field and not the pseudo-terminal still selected in the list.
             ComboOf(*m_dlg, IDC_PORT).SetCurSel(-1);
             ControlOf<QComboBox>(*m_dlg, IDC_PORT)->setEditText(QString::fromStdString(MissingPortPath()));
         },
         "无法打开串口"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied before the preparation, not after it, so the single box counted below also
        // proves that loading the Broken model says nothing by itself.
        m_boxes.shown.clear();
        c.prepare();
        m_dlg->OnTryProjector();
        ASSERT_EQ(m_boxes.shown.size(), 1u) << m_boxes.Texts().join('|').toStdString();
        EXPECT_TRUE(m_boxes.shown[0].text.contains(c.said)) << m_boxes.shown[0].text.toStdString();
        EXPECT_FALSE(m_dlg->TryHoldsPort());
        EXPECT_FALSE(m_dlg->Port().Comm().GetPortOpen());
        EXPECT_EQ(EnabledPortControls(), kAllPortControls);
    }
}

// A pseudo-terminal refuses parity: the model's even parity reaches the port, and the port stays as it was.
TEST_F(TryWindowTest, ALineThePortRefusesLeavesThePortAsItWas) {
    if (RunningUnderWine()) {
        GTEST_SKIP() << "under Wine a parity the pseudo-terminal cannot keep is taken (even) or spoils the "
                        "line for every setting after it (odd, mark, space: Wine reads the half-kept parity "
                        "back as none it knows): no refused line leaves the port as it was";
    }
    // Loaded once for both passes: a refused line does not unload the model.
    LoadModel("Even");
    for (const bool openBefore : {true, false}) {
        SCOPED_TRACE(openBefore ? "the dialog held the port open" : "the port was closed");
        if (openBefore) {
            OpenPortInDialog();
        }
        m_boxes.shown.clear();
        m_dlg->OnTryProjector();
        ASSERT_EQ(m_boxes.shown.size(), 1u) << m_boxes.Texts().join('|').toStdString();
        // The message names the line that was refused, built from the model: BaudRate=4800 and
        // Parity=2 give "4800,e,8,1".
        EXPECT_TRUE(m_boxes.shown[0].text.contains("4800,e,8,1")) << m_boxes.shown[0].text.toStdString();
        EXPECT_FALSE(m_dlg->TryHoldsPort());
        EXPECT_EQ(m_dlg->Port().Comm().GetPortOpen(), openBefore);
        EXPECT_EQ(m_dlg->Port().Comm().GetSettings(), "9600,n,8,1");
        EXPECT_EQ(EnabledPortControls(), kAllPortControls);
        if (openBefore) {
            // By the time the parity is refused the model's 4800 may already have been set, so the
            // far end is asked too whether the dialog's 9600 is back on the line.
            EXPECT_EQ(m_pty.SlaveBaudRate(), 9600u);
            ButtonOf(*m_dlg, IDC_OPEN_PORT)->click();
        }
    }
}

TEST_F(TryWindowTest, DoesNotOpenWhileADownloadRuns) {
    LoadModel("Worked");
    OpenPortInDialog();
    CFakeEventClock clock;
    clock.Watch(m_dlg->ReceivePath());
    bool tried = false;
    // The hook runs while the download waits, inside the click on the write button further down.
    // It can run many times, so the flag lets the request and the cancel happen once. The cancel
    // is what ends the download and lets the click return.
    clock.m_onLook = [&] {
        // The unit stays silent; while the download waits for it, the window is asked for, then the
        // download is cancelled.
        if (!tried && m_dlg->IsDownloading()) {
            tried = true;
            m_dlg->OnTryProjector();
            m_dlg->Download().Cancel();
        }
    };
    ButtonOf(*m_dlg, IDC_WRITE_UNIT)->click();

    ASSERT_TRUE(tried);
    // Two boxes in a fixed order: the refusal, shown while the download was still running, then
    // the download's own report that it was cancelled. The count is an ASSERT because both entries
    // are read by index next.
    ASSERT_EQ(m_boxes.shown.size(), 2u) << m_boxes.Texts().join('|').toStdString();
    EXPECT_TRUE(m_boxes.shown[0].text.contains("正在写入一体机")) << m_boxes.shown[0].text.toStdString();
    EXPECT_EQ(m_boxes.shown[1].text, "用户取消传输");
    EXPECT_EQ(m_dlg->TryWindow(), nullptr);
    EXPECT_EQ(m_dlg->Port().Comm().GetSettings(), "9600,n,8,1");
}

TEST_F(TryWindowTest, ACommandButtonSendsTheModelsCodeAndShowsTheReplyInBothForms) {
    LoadModel("Worked");
    CTryWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // Short waits: each exchange ends a quiet gap after the reply, and the late window after that.
    Edit(*window, IDC_TRY_WAIT)->setText("200");
    CScriptedProjector projector(m_pty);
    // The far end answers once a whole code has arrived, told by its last byte: 0D for the two
    // power commands, 03 for HDMI. Received() holds all that came since the start, so a code that
    // arrives in two reads still gets one answer.
    projector.m_onReceived = [](CScriptedProjector& p) {
        if (p.Received().endsWith('\r') || p.Received().endsWith('\x03')) {
            p.Send("OK\r");
        }
    };

    EXPECT_FALSE(Button(*window, IDC_TRY_VGA)->isEnabled()) << "the model has no VGA command";
    EXPECT_EQ(Edit(*window, IDC_TRY_VGA_CODE)->text(), "（没有命令）");
    EXPECT_EQ(Edit(*window, IDC_TRY_POWER_ON_CODE)->text(), "25 31 50 4F 57 52 20 31 0D | \"%1POWR 1\"<CR>");
    // The strings hold the raw bytes. A hex escape in C++ takes in all hex digits that follow it,
    // so "\x02HDMI" works because H is not one; a code going on with A to F or a digit would need
    // its literal split.
    struct Case {
        int button;
        QByteArray code;
        const char* sentLine;
    } const cases[] = {
        {IDC_TRY_POWER_ON, "%1POWR 1\r", "发送 25 31 50 4F 57 52 20 31 0D | \"%1POWR 1\"<CR>"},
        {IDC_TRY_POWER_OFF, "%1POWR 0\r", "发送 25 31 50 4F 57 52 20 30 0D | \"%1POWR 0\"<CR>"},
        {IDC_TRY_HDMI, "\x02HDMI\x03", "发送 02 48 44 4D 49 03 | <STX>\"HDMI\"<ETX>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentLine);
        // The bytes add up over the cases, so what is new begins where the last case ended: at 0,
        // then 9 after the nine bytes of the power-on code, then 18.
        const qsizetype before = projector.Received().size();
        // click() does not move the focus, so it is set first. A control that is disabled loses
        // the focus, so a window that locks its buttons during an exchange has to hand it back
        // afterwards for keyboard users.
        Button(*window, c.button)->setFocus();
        Button(*window, c.button)->click();
        EXPECT_EQ(projector.Received().mid(before), c.code);
        EXPECT_EQ(window->focusWidget(), Button(*window, c.button)) << "the button keeps the focus";
        // The first line, about the port, is left out. The codes for on and off differ in one
        // byte, 31 against 30, so each expected line can match one entry alone.
        const QStringList lines = LogText(*window).split('\n').mid(1).filter(c.sentLine);
        EXPECT_EQ(lines.size(), 1) << LogText(*window).toStdString();
    }
    // The filter also takes in the lines that say 没有回复（, since they contain the same characters.
    // Three lines by themselves would prove little; the ending checked in the loop shows that all
    // three are replies.
    const QStringList replies = LogText(*window).split('\n').filter("回复（");
    ASSERT_EQ(replies.size(), 3) << LogText(*window).toStdString();
    for (const QString& reply : replies) {
        EXPECT_TRUE(reply.endsWith("）4F 4B 0D | \"OK\"<CR>")) << reply.toStdString();
        EXPECT_FALSE(reply.contains("迟到")) << reply.toStdString();
    }
    // QARVEX_SHOTS=<folder> keeps a picture of the window with its log.
    if (const QString shots = qEnvironmentVariable("QARVEX_SHOTS"); !shots.isEmpty()) {
        // Typed for the picture alone and never sent. It comes after the checks, so setting the
        // variable does not change what the test proves.
        Edit(*window, IDC_TRY_OTHER)->setText("\"PWR ON\" 0D");
        window->grab().save(QDir(shots).filePath("try-window.png"));
    }
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
}

TEST_F(TryWindowTest, EachCodeFieldKeepsItsStartInViewAfterItsCommandWasSent) {
    // Codes longer than their fields in every font (a Hitachi's frame twice: Noto CJK's small size holds
    // one), sent by a click on their buttons as a user does it.
    m_folder.Write(
        "232Code/Demo/Long.ini",
        "BaudRate=19200\r\nParity=0\r\n"
        "Open=BE EF 03 06 00 BA D2 01 00 00 60 01 00 BE EF 03 06 00 BA D2 01 00 00 60 01 00\r\n"
        "Close=BE EF 03 06 00 2A D3 01 00 00 60 00 00 BE EF 03 06 00 2A D3 01 00 00 60 00 00\r\n"
        "Rgb=BE EF 03 06 00 FE D2 01 00 00 20 00 00 BE EF 03 06 00 FE D2 01 00 00 20 00 00\r\n"
        "Define=BE EF 03 06 00 0E D2 01 00 00 20 03 00 BE EF 03 06 00 0E D2 01 00 00 20 03 00\r\n");
    // Selecting the row that is already current changes nothing and would not read the folder
    // again. Going through no selection makes the second call a real change, which lists the model
    // file written just now.
    ListOf(*m_dlg, IDC_BRAND).Widget()->setCurrentRow(-1);
    ListOf(*m_dlg, IDC_BRAND).Widget()->setCurrentRow(0);
    LoadModel("Long");
    CTryWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Edit(*window, IDC_TRY_WAIT)->setText("20");
    CScriptedProjector projector(m_pty);
    // The character at the left edge of a field's text, as the field is drawn (drawing scrolls it).
    const auto firstShown = [](QLineEdit* field) {
        field->grab();
        return field->cursorPositionAt(QPoint(field->contentsRect().left() + 2, field->height() / 2));
    };
    const int buttons[] = {IDC_TRY_POWER_ON, IDC_TRY_POWER_OFF, IDC_TRY_VGA, IDC_TRY_HDMI};
    const int codes[] = {IDC_TRY_POWER_ON_CODE, IDC_TRY_POWER_OFF_CODE, IDC_TRY_VGA_CODE, IDC_TRY_HDMI_CODE};
    for (int code : codes) {
        QLineEdit* field = Edit(*window, code);
        ASSERT_TRUE(field->text().startsWith("BE EF 03 06")) << field->text().toStdString();
        // Guards the test itself: 26 bytes take 77 characters in hex alone, before the text form
        // is added. If the field could show it all, the position would be 0 whatever the window
        // did.
        ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), field->width())
            << "nothing to scroll";
    }
    for (int button : buttons) {
        // A mouse click, unlike click(), also moves the focus as a user's press does, and it is
        // the focus passing through a field that can scroll it. All four fields are looked at
        // after each press, since the focus may have touched another one than the button's own.
        QTest::mouseClick(Button(*window, button), Qt::LeftButton);
        for (int code : codes) {
            EXPECT_EQ(firstShown(Edit(*window, code)), 0) << "field " << code << " after button " << button;
        }
    }
    // Tabbing through a field and on leaves it at its start too.
    QLineEdit* field = Edit(*window, IDC_TRY_POWER_ON_CODE);
    // A line edit that gets the focus by Tab selects all its text, which puts the cursor at the
    // end and scrolls there. This is the harder case for keeping the start in view.
    field->setFocus(Qt::TabFocusReason);
    Button(*window, IDC_TRY_POWER_OFF)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(firstShown(field), 0);
}

TEST_F(TryWindowTest, AReplySplitOverChunksIsOneReply) {
    LoadModel("Worked");
    CTryWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CFakeEventClock clock;
    clock.Watch(m_dlg->ReceivePath());
    const QByteArray chunks[] = {"%1PO", "WR", "=OK\r"};
    int look = 0;
    // One piece is stored at each of the first three looks, straight into the receive path, so the
    // cuts fall exactly where the array has them; through the pseudo-terminal the pieces could
    // arrive joined. Later looks bring nothing, and that silence ends the reply. "%1PO", "WR" and
    // "=OK\r" make the ten bytes expected below.
    clock.m_onLook = [&] {
        if (look < 3) {
            m_dlg->ReceivePath().StoreChunk(chunks[look]);
        }
        ++look;
    };
    Button(*window, IDC_TRY_POWER_ON)->click();

    EXPECT_GE(look, 3);
    const QStringList replies = LogText(*window).split('\n').filter("回复");
    ASSERT_EQ(replies.size(), 1) << LogText(*window).toStdString();
    EXPECT_TRUE(replies[0].endsWith("25 31 50 4F 57 52 3D 4F 4B 0D | \"%1POWR=OK\"<CR>"))
        << replies[0].toStdString();
}

// A reply of mostly control bytes has a text form many times as long as its hex: the log still shows the
// start of each line, the hex first, however long the line is.
TEST_F(TryWindowTest, ALongReplyOfControlBytesShowsItsHexFirst) {
    LoadModel("Worked");
    CTryWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->show();
    CFakeEventClock clock;
    clock.Watch(m_dlg->ReceivePath());
    bool replied = false;
    clock.m_onLook = [&] {
        if (!replied) {
            replied = true;
            // The length is given because the reply is full of zero bytes: taken as a C string it
            // would end after the first character. That first byte is a quotation mark, 22 in hex,
            // and so also tries the quoted text form.
            m_dlg->ReceivePath().StoreChunk(
                QByteArray("\"\0\1\0\0#\0\1\0\0\2\3\0\0\1\0\0\0\0\0\1\0\0\0", 24));
        }
    };
    // The user has clicked into the log, at its end.
    auto* log = qobject_cast<QPlainTextEdit*>(window->GetDlgItem(IDC_TRY_LOG));
    log->moveCursor(QTextCursor::End);
    Button(*window, IDC_TRY_POWER_ON)->click();

    const QStringList replies = LogText(*window).split('\n').filter("回复");
    ASSERT_EQ(replies.size(), 1) << LogText(*window).toStdString();
    EXPECT_TRUE(replies[0].contains("）22 00 01 00 00 23 00 01 ")) << replies[0].toStdString();
    // Without something to scroll, the position 0 checked next would hold for any behaviour.
    ASSERT_GT(log->horizontalScrollBar()->maximum(), 0) << "the line is longer than the log is wide";
    EXPECT_EQ(log->horizontalScrollBar()->value(), 0) << "the log shows the start of the lines";
}

TEST_F(TryWindowTest, NoReplyWithinTheWaitIsSaidAndLaterBytesAreShownLate) {
    LoadModel("Worked");
    CTryWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CFakeEventClock clock;
    clock.Watch(m_dlg->ReceivePath());
    // The longest wait the field takes is a wait like any other.
    for (const char* wait : {"2000", "60000", "750"}) {
        SCOPED_TRACE(wait);
        Edit(*window, IDC_TRY_WAIT)->setText(wait);
        // The ticks are unsigned 32-bit numbers, so the difference stays right even if the counter
        // wraps between the two readings.
        const std::uint32_t before = clock.TickCount();
        Button(*window, IDC_TRY_POWER_ON)->click();
        EXPECT_GE(clock.TickCount() - before, QString(wait).toUInt()) << "the whole wait ran out";
        EXPECT_TRUE(LogText(*window).endsWith(QStringLiteral("没有回复（%1 ms 内）").arg(wait)))
            << LogText(*window).toStdString();
        // Takes the code just sent out of the pseudo-terminal, so it does not pile up there from
        // pass to pass.
        m_pty.Read(50);
    }

    // The window keeps listening: what the projector says afterwards is shown, marked late.
    m_pty.Write("LATE\r");
    EXPECT_TRUE(PumpUntil([&] { return LogText(*window).contains("4C 41 54 45 0D | \"LATE\"<CR>"); }))
        << LogText(*window).toStdString();
    EXPECT_TRUE(LogText(*window).split('\n').last().contains("迟到")) << LogText(*window).toStdString();

    // Bytes that came just before a send belong to what went before: late, not the new reply. Under Wine
    // they reach the port a moment later (through the relay and Wine's own read), so the press waits until
    // the window has them.
    m_pty.Write("EARLY\r");
    if (RunningUnderWine()) {
        EXPECT_TRUE(PumpUntil([&] { return LogText(*window).contains("\"EARLY\""); }))
            << LogText(*window).toStdString();
    }
    Button(*window, IDC_TRY_POWER_OFF)->click();
    // Cuts out the last three lines: a text with n line breaks has n + 1 lines, so starting at n -
    // 2 leaves three. With 9 breaks there are ten lines, and 7, 8 and 9 remain.
    const QStringList last = LogText(*window).split('\n').mid(LogText(*window).count('\n') - 2);
    ASSERT_EQ(last.size(), 3) << LogText(*window).toStdString();
    EXPECT_TRUE(last[0].contains("45 41 52 4C 59 0D | \"EARLY\"<CR>") && last[0].contains("迟到"))
        << last[0].toStdString();
    EXPECT_TRUE(last[1].contains("发送 25 31 50 4F 57 52 20 30 0D")) << last[1].toStdString();
    EXPECT_TRUE(last[2].endsWith("没有回复（750 ms 内）")) << last[2].toStdString();
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
}

TEST_F(TryWindowTest, OtherBytesAreReadAsCodesAreAndARefusalShowsWhere) {
    LoadModel("Worked");
    CTryWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    Edit(*window, IDC_TRY_WAIT)->setText("100");
    // An empty sent stands for a refusal and decides which checks run. The third case shows how
    // the place is counted: in "02 0x 03" the piece that cannot be read starts at the fourth
    // character, counted from one with the space included.
    struct Case {
        const char* typed;
        QByteArray sent;    // empty: refused
        const char* marked; // the piece the field marks
        const char* said;
    } const cases[] = {
        {"\"PWR ON\" 0D", "PWR ON\r", "", ""},
        {"<STX>PON<ETX>", "\x02PON\x03", "", ""},
        {"02 0x 03", "", "0x", "第 4 个字符“0x”"},
        {"  ", "", "", "没有要发送的字节"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_boxes.shown.clear();
        Edit(*window, IDC_TRY_OTHER)->setText(c.typed);
        // Clears any selection, so that what is selected after the press was marked by the refusal
        // and not left from an earlier case.
        Edit(*window, IDC_TRY_OTHER)->deselect();
        Button(*window, IDC_TRY_SEND)->click();
        // Nobody answers here and the clock is the real one, so an accepted case runs out its 100
        // ms. The read also empties the pseudo-terminal for the next case.
        EXPECT_EQ(m_pty.Read(100), c.sent);
        EXPECT_EQ(Edit(*window, IDC_TRY_OTHER)->selectedText(), c.marked);
        if (c.sent.isEmpty()) {
            ASSERT_EQ(m_boxes.shown.size(), 1u);
            EXPECT_TRUE(m_boxes.shown[0].text.contains(c.said)) << m_boxes.shown[0].text.toStdString();
        } else {
            EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
        }
    }

    // Enter in the field sends as 发送 does.
    Edit(*window, IDC_TRY_OTHER)->setText("AA 0D");
    Edit(*window, IDC_TRY_OTHER)->setFocus();
    QTest::keyClick(Edit(*window, IDC_TRY_OTHER), Qt::Key_Return);
    EXPECT_EQ(m_pty.Read(100), QByteArray("\xAA\r"));
}

TEST_F(TryWindowTest, AWaitThatIsNoNumberOfMillisecondsIsRefusedBeforeSending) {
    LoadModel("Worked");
    CTryWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The values lie just outside the range on both sides, 0 and 60001, or are no plain number at
    // all. The bounds are refused before the command goes out, which the empty read at the end of
    // each pass shows.
    for (const char* wait : {"", "0", "60001", "2s", "-5"}) {
        SCOPED_TRACE(wait);
        m_boxes.shown.clear();
        Edit(*window, IDC_TRY_WAIT)->setText(wait);
        Button(*window, IDC_TRY_POWER_ON)->click();
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_TRUE(m_boxes.shown[0].text.contains("1 到 60000")) << m_boxes.shown[0].text.toStdString();
        EXPECT_TRUE(m_pty.Read(50).isEmpty());
    }
}

TEST_F(TryWindowTest, TheLogIsCopiedAndCleared) {
    LoadModel("Worked");
    CTryWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CFakeEventClock clock;
    Button(*window, IDC_TRY_POWER_ON)->click();
    ASSERT_EQ(window->Panel().Log().size(), 3) << "the port line, the send, no reply";

    Button(*window, IDC_TRY_COPY)->click();
    // The copy ends its last line with a line break too, where the field's own text has none:
    // "a\nb" on the screen becomes "a\nb\n" on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), LogText(*window) + "\n");
    Button(*window, IDC_TRY_CLEAR)->click();
    EXPECT_TRUE(LogText(*window).isEmpty());
    // Copying an empty log must replace the clipboard with nothing. If it did nothing instead, the
    // log copied before the clearing would still be there to be pasted.
    Button(*window, IDC_TRY_COPY)->click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(TryWindowTest, ACloseDuringAnExchangeWaitsForItsEnd) {
    LoadModel("Worked");
    OpenPortInDialog();
    CTryWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CFakeEventClock clock;
    bool closedWhileWaiting = true;
    // Asks for the close at every look during the wait. The flag is joined by "and", so one look
    // at which the window had gone or the port was free fails the test. The hook is the only place
    // that closes the window, so finding it hidden later also proves that the hook ran and the
    // close was remembered.
    clock.m_onLook = [&] {
        window->close();
        closedWhileWaiting = closedWhileWaiting && m_dlg->TryHoldsPort() && window->isVisible();
    };
    Button(*window, IDC_TRY_POWER_ON)->click();

    EXPECT_TRUE(closedWhileWaiting) << "the port stays with the exchange until it has ended";
    // The exchange ends in the usual way, after the whole 2000 ms that the field holds when nobody
    // changes it; the requests to close do not cut it short.
    EXPECT_TRUE(LogText(*window).endsWith("没有回复（2000 ms 内）")) << LogText(*window).toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(m_dlg->TryHoldsPort());
    EXPECT_EQ(m_pty.SlaveBaudRate(), 9600u);
    EXPECT_EQ(EnabledPortControls(), kAllPortControls);
}

// The port goes away between exchanges or during one (the parameter).
class TryWindowVanish : public TryWindowTest, public ::testing::WithParamInterface<bool> {};

// This test uses a port and a dialog of its own, because the device must be able to go and come
// back under one name. From the fixture it takes the model files and the message box script; the
// fixture's own dialog stays idle on its own port.
TEST_P(TryWindowVanish, AVanishedPortIsReportedOnceAndTheWindowStaysUsable) {
    const bool duringExchange = GetParam();
    if (duringExchange && RunningUnderWine()) {
        GTEST_SKIP() << "under Wine a far end that goes away while the port writes is reported only now "
                        "and then: Wine stops watching a line that hangs up, and the read waiting on it "
                        "may never end";
    }
#ifdef _WIN32
    // A COM port keeps its name: the device comes back under it. The name is this process's own, above
    // those the other tests' lines take (from COM10 up), so that no other line takes it meanwhile.
    const QString port = QStringLiteral("COM%1").arg(200 + ::getpid() % 50);
    auto pty = std::make_unique<CPty>(false, port.toStdString());
#else
    // The port is a link to the pseudo-terminal, as /dev/serial/by-id/... is to an adapter: it goes
    // when the device goes and comes back with it (a pseudo-terminal's own number may be taken by
    // another program meanwhile). Its name is the folder's, unique as the port's lock file needs it.
    const std::filesystem::path link =
        m_folder.Path() / (m_folder.Path().filename().string() + (duringExchange ? "-b" : "-a"));
    auto pty = std::make_unique<CPty>();
    std::filesystem::create_symlink(pty->SlavePath(), link);
    const QString port = QString::fromStdString(link.string());
#endif
    CQarvexDlg dlg(nullptr, {port});
    dlg.show();
    ListThePorts(dlg);
    ComboOf(dlg, IDC_PORT).SetCurSel(ComboOf(dlg, IDC_PORT).FindStringExact(port));
    ListOf(dlg, IDC_BRAND).Widget()->setCurrentRow(0);
    SelectModel(dlg, "Worked");
    ButtonOf(dlg, IDC_OPEN_PORT)->click();
    // Opening the port may have shown boxes of its own; the count of one further down is to cover
    // the failure alone.
    m_boxes.shown.clear();
    dlg.OnTryProjector();
    CTryWindow* window = dlg.TryWindow();
    ASSERT_TRUE(window && window->isVisible()) << m_boxes.Texts().join('|').toStdString();
    // Long enough that the exchange is still waiting for its answer when the port goes. The click
    // then has to return because of the failure and not because the wait ran out.
    Edit(*window, IDC_TRY_WAIT)->setText("3000");

    {
        // The projector works on the pseudo-terminal it was given, so its block ends before that
        // one is replaced further down.
        CScriptedProjector projector(*pty);
        if (duringExchange) {
            projector.m_onReceived = [](CScriptedProjector& p) { p.Vanish(); };
            Button(*window, IDC_TRY_POWER_ON)->click();
        } else {
            projector.Vanish();
            ASSERT_TRUE(PumpUntil([&] { return !m_boxes.shown.empty(); }));
        }
#ifndef _WIN32
        // The name must go with the device, or the next press would not find the port missing in
        // the way an unplugged adapter is. It also makes room: create_symlink throws when the link
        // already exists.
        std::filesystem::remove(link);
#endif
        // Gives a second report of the same failure time to turn up, so that the count of one that
        // follows means once and not merely once so far.
        PumpEvents(100);
    }

    ASSERT_EQ(m_boxes.shown.size(), 1u) << m_boxes.Texts().join('|').toStdString();
    EXPECT_TRUE(m_boxes.shown[0].text.contains("断开")) << m_boxes.shown[0].text.toStdString();
    EXPECT_EQ(LogText(*window).count("断开"), 1) << LogText(*window).toStdString();
    EXPECT_FALSE(dlg.Port().IsOpen()) << "the dialog shows the port closed";

    // The window stays: a button tries the port again and says why it cannot,
    m_boxes.shown.clear();
    EXPECT_TRUE(Button(*window, IDC_TRY_POWER_OFF)->isEnabled());
    // The press finds no open port and tries to open it first, so the message is the one for a
    // port that cannot be opened, not a second one about the lost connection.
    Button(*window, IDC_TRY_POWER_OFF)->click();
    ASSERT_EQ(m_boxes.shown.size(), 1u) << m_boxes.Texts().join('|').toStdString();
    EXPECT_TRUE(m_boxes.shown[0].text.contains("无法打开串口")) << m_boxes.shown[0].text.toStdString();

    // and once the device is back, sends on the model's line again.
    m_boxes.shown.clear();
#ifdef _WIN32
    // The old line is let go before the new one asks for the same COM name. A plain assignment
    // would build the new one first, while the name was still taken.
    pty.reset();
    pty = std::make_unique<CPty>(false, port.toStdString());
#else
    // The new pseudo-terminal may have another number than the old one; the link hides that, and
    // the dialog finds the device under the name it has known all along.
    pty = std::make_unique<CPty>();
    std::filesystem::create_symlink(pty->SlavePath(), link);
#endif
    Edit(*window, IDC_TRY_WAIT)->setText("100");
    // The window was not closed in between: this press opens the port again, sets the model's line
    // and sends, and the log gets an entry for the reopening.
    Button(*window, IDC_TRY_POWER_OFF)->click();
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
    EXPECT_EQ(pty->Read(), "%1POWR 0\r");
    EXPECT_EQ(pty->SlaveBaudRate(), 19200u);
    EXPECT_TRUE(LogText(*window).contains(port + " 重新打开：19200,n,8,1")) << LogText(*window).toStdString();

    // Closed, it gives the port back closed, as the dialog has shown it since the failure.
    window->close();
    EXPECT_FALSE(dlg.TryHoldsPort());
    EXPECT_FALSE(dlg.Port().Comm().GetPortOpen());
    EXPECT_EQ(dlg.Port().Comm().GetSettings(), "9600,n,8,1");
    EXPECT_TRUE(dlg.GetDlgItem(IDC_OPEN_PORT)->isEnabled());
#ifndef _WIN32
    std::filesystem::remove(link);
#endif
}

// The function gives the two runs readable names in place of 0 and 1, so a failure or a test
// filter tells which case is meant.
INSTANTIATE_TEST_SUITE_P(Port, TryWindowVanish, ::testing::Values(false, true), [](const auto& info) {
    return info.param ? "DuringAnExchange" : "BetweenExchanges";
});

// The same window against the simulator playing a projector: what it heard, at which rate, and what it
// answered.
std::string Joined(const std::vector<std::string>& lines) {
    // Puts the report into one string, a line break after each line, so that a single find covers
    // it and a failed check can print it whole.
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

// Fixture for the tests whose far end is a separate simulator process. They run on the real clock,
// so the waits they type in take real time when no answer comes.
class TryWindowOnTheSimulator : public ::testing::Test {
protected:
    // The dialog on the simulator's device with the Worked model loaded.
    std::unique_ptr<CQarvexDlg> DialogOn(const CUnitProcess& unit) {
        // The tests create the unit before the dialog, so the dialog is destroyed first and lets
        // go of the device while the process still runs. The port is returned selected but closed;
        // a test that wants it open clicks the button itself.
        const QString port = QString::fromStdString(unit.Device());
        auto dlg = std::make_unique<CQarvexDlg>(nullptr, QStringList{port});
        dlg->show();
        ListThePorts(*dlg);
        ComboOf(*dlg, IDC_PORT).SetCurSel(ComboOf(*dlg, IDC_PORT).FindStringExact(port));
        ListOf(*dlg, IDC_BRAND).Widget()->setCurrentRow(0);
        SelectModel(*dlg, "Worked");
        return dlg;
    }

    void SetUp() override { m_folder.Write("232Code/Demo/Worked.ini", kModel); }

    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
};

TEST_F(TryWindowOnTheSimulator, HearsTheModelsCodeAtTheModelsRateAndGetsThePortBackAsItWas) {
    for (const bool openBefore : {true, false}) {
        SCOPED_TRACE(openBefore ? "the dialog held the port open" : "the port was closed");
        // A new process for each pass, so its report covers a single press and cannot be satisfied
        // by what the pass before had sent.
        CUnitProcess unit({"--projector"});
        std::unique_ptr<CQarvexDlg> dlg = DialogOn(unit);
        if (openBefore) {
            ButtonOf(*dlg, IDC_OPEN_PORT)->click();
            ASSERT_TRUE(dlg->Port().IsOpen());
        }
        m_boxes.shown.clear();
        dlg->OnTryProjector();
        CTryWindow* window = dlg->TryWindow();
        ASSERT_TRUE(window && window->isVisible()) << m_boxes.Texts().join('|').toStdString();
        qobject_cast<QLineEdit*>(window->GetDlgItem(IDC_TRY_WAIT))->setText("1000");

        qobject_cast<QPushButton*>(window->GetDlgItem(IDC_TRY_POWER_ON))->click();

        const std::string report = Joined(unit.ReadCommandReport());
        // These come from the far end, not from the window's log: the rate the line really had,
        // the bytes that arrived, and the command family the simulator took them for, which also
        // decides how it answers.
        for (const char* heard :
             {"line: 19200 baud, 8 data bits", "heard: 25 31 50 4F 57 52 20 31 0D", "family: PJLink"}) {
            EXPECT_NE(report.find(heard), std::string::npos) << heard << "\n" << report;
        }
        const QString log = qobject_cast<QPlainTextEdit*>(window->GetDlgItem(IDC_TRY_LOG))->toPlainText();
        const QStringList replies = log.split('\n').filter("回复（");
        ASSERT_EQ(replies.size(), 1) << log.toStdString();
        EXPECT_TRUE(replies[0].endsWith("）25 31 50 4F 57 52 3D 4F 4B 0D | \"%1POWR=OK\"<CR>"))
            << log.toStdString();

        window->close();
        EXPECT_EQ(dlg->Port().Comm().GetPortOpen(), openBefore);
        EXPECT_EQ(dlg->Port().IsOpen(), openBefore);
        if (openBefore) {
            // There is no pseudo-terminal of the test's own to ask here, so the rate is read from
            // the serial port object.
            EXPECT_EQ(dlg->Port().Comm().Port().baudRate(), 9600);
        }
        EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
    }
}

TEST_F(TryWindowOnTheSimulator, AnAnswerWrittenInPiecesIsOneReply) {
    // The answer leaves in three pieces 5 ms apart. That gap has to stay shorter than the silence
    // the window takes for the end of a reply, or the pieces would be logged as several.
    CUnitProcess unit({"--projector", "--reply-chunks", "3", "--chunk-gap-ms", "5"});
    std::unique_ptr<CQarvexDlg> dlg = DialogOn(unit);
    dlg->OnTryProjector();
    CTryWindow* window = dlg->TryWindow();
    ASSERT_TRUE(window && window->isVisible()) << m_boxes.Texts().join('|').toStdString();
    qobject_cast<QLineEdit*>(window->GetDlgItem(IDC_TRY_WAIT))->setText("1000");

    qobject_cast<QPushButton*>(window->GetDlgItem(IDC_TRY_HDMI))->click();

    const std::string report = Joined(unit.ReadCommandReport());
    // Checked ahead of the log: if the simulator did not answer at all, the failure shows here and
    // is not mistaken for a reply that the window split or lost.
    EXPECT_NE(report.find("answer: 02 48 44 4D 49 03"), std::string::npos) << report;
    const QString log = qobject_cast<QPlainTextEdit*>(window->GetDlgItem(IDC_TRY_LOG))->toPlainText();
    const QStringList replies = log.split('\n').filter("回复");
    ASSERT_EQ(replies.size(), 1) << log.toStdString();
    EXPECT_TRUE(replies[0].endsWith("）02 48 44 4D 49 03 | <STX>\"HDMI\"<ETX>")) << log.toStdString();
}

} // namespace

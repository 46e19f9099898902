// Opening and closing the port from the main dialog, headless, against pseudo-terminals; the port list;
// the receive event; the port number of an entry.
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "MessageBoxes.h"
#include "PortNames.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

QString PathOf(const CPty& pty) {
    return QString::fromStdString(pty.SlavePath());
}

// Each test gets its own temporary folder, message box recorder and two pseudo-terminals. The
// dialogs are locals of the test bodies, so they are destroyed before these members.
class PortDialog : public ::testing::Test {
protected:
    // The dialog with both pseudo-terminals listed and m_pty selected.
    std::unique_ptr<CQarvexDlg> MakeDialog() {
        auto dlg = std::make_unique<CQarvexDlg>(nullptr, QStringList{PathOf(m_pty), PathOf(m_other)});
        // The list has to be filled before Select, which looks the entry up by its exact text.
        ListThePorts(*dlg);
        Select(*dlg, m_pty);
        return dlg;
    }

    static void Select(CQarvexDlg& dlg, const CPty& pty) {
        const int index = ComboOf(dlg, IDC_PORT).FindStringExact(PathOf(pty));
        // ASSERT_GE is allowed here because the function returns void; on failure it leaves only
        // Select, and the calling test goes on.
        ASSERT_GE(index, 0);
        ComboOf(dlg, IDC_PORT).SetCurSel(index);
    }

    // A choice made by the user, which raises the change notification.
    static void Choose(const CComboBox& combo, int index) { combo.Widget()->setCurrentIndex(index); }
    // click() acts like a real press: it toggles a radio button, emits the signals and does
    // nothing on a disabled button. The cast is unchecked, so the id must belong to a button.
    static void Click(CQarvexDlg& dlg, int id) { static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click(); }
    static bool Checked(CQarvexDlg& dlg, int id) {
        return static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->isChecked();
    }

    // Lamp, button text, flag and port agree on open or closed.
    static void ExpectShown(CQarvexDlg& dlg, bool open, const char* where) {
        // The panel's flag and the control's own state are compared separately, so one that lags
        // behind the other is caught.
        EXPECT_EQ(dlg.Port().IsOpen(), open) << where;
        EXPECT_EQ(dlg.Port().Comm().GetPortOpen(), open) << where;
        // The button text names what the next press will do: "close the port" while it is open,
        // "open the port" while it is closed.
        EXPECT_EQ(ButtonOf(dlg, IDC_OPEN_PORT)->text(), open ? "关闭串口" : "打开串口") << where;
        // Pixmaps have no comparison by content, so both sides are turned into images. The
        // expected picture comes from the panel itself, which checks which lamp is shown, not how
        // it is drawn.
        EXPECT_EQ(LabelOf(dlg, IDC_PORT_LAMP)->pixmap().toImage(), dlg.Port().LampPicture(open).toImage())
            << where;
    }

    // The port as the message names it: on Windows COM12 by its number.
    QString SuccessText(const CPty& pty, const char* rate) const {
        // For /dev/pts/3 at 9600 the text ends in "/dev/pts/3:bard:9600".
        return QStringLiteral("Successfully open the serial port %1:bard:%2")
            .arg(QString::fromStdString(PortOpenedName(pty.SlavePath())), rate);
    }

    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
    CPty m_pty;
    CPty m_other;
};

TEST_F(PortDialog, OpensAtTheChosenRateAndClosesAgain) {
    // Choosing V1.0 gives protocol 0 and presets 115200; V2.0 gives protocol 1 and presets 9600.
    // The last row separates the two: a rate picked by hand afterwards changes the speed to 9600
    // but leaves the protocol at 0.
    struct {
        const char* name;
        std::function<void(CQarvexDlg&)> choose;
        const char* rate;
        int protocol;
    } const cases[] = {
        {"as started", [](CQarvexDlg&) {}, "9600", 1},
        {"V1.0", [](CQarvexDlg& dlg) { Click(dlg, IDC_PROTOCOL_V1); }, "115200", 0},
        {"V1.0 then V2.0",
         [](CQarvexDlg& dlg) {
             Click(dlg, IDC_PROTOCOL_V1);
             Click(dlg, IDC_PROTOCOL_V2);
         },
         "9600", 1},
        {"V1.0 then 9600 by hand",
         [](CQarvexDlg& dlg) {
             Click(dlg, IDC_PROTOCOL_V1);
             // Entry 1 of the rate list is 9600; entry 0 is 115200.
             Choose(ComboOf(dlg, IDC_LINK_BAUD), 1);
         },
         "9600", 0},
    };
    for (const auto& c : cases) {
        // The recorder is shared by all rows, so it is emptied to make the box counts below belong
        // to this row alone. The dialog is built anew for the same reason: radios and rate start
        // from their initial state.
        m_boxes.shown.clear();
        auto dlg = MakeDialog();
        c.choose(*dlg);
        Click(*dlg, IDC_OPEN_PORT);

        ExpectShown(*dlg, true, c.name);
        // Read from the terminal, so this shows the rate reached the device; the next check covers
        // only the settings string kept by the control.
        EXPECT_EQ(m_pty.SlaveBaudRate(), QString(c.rate).toUInt()) << c.name;
        EXPECT_EQ(dlg->Port().Comm().GetSettings(), QString(c.rate) + ",n,8,1") << c.name;
        EXPECT_EQ(dlg->Port().Comm().Port().parity(), QSerialPort::NoParity) << c.name;
        EXPECT_EQ(dlg->Port().Comm().Port().dataBits(), QSerialPort::Data8) << c.name;
        EXPECT_EQ(dlg->Port().Comm().Port().stopBits(), QSerialPort::OneStop) << c.name;
        EXPECT_EQ(dlg->Port().Comm().GetInBufferSize(), 512) << c.name;
        EXPECT_EQ(dlg->Port().Comm().GetOutBufferSize(), 1024) << c.name;
        EXPECT_EQ(dlg->Port().Comm().GetInputMode(), 1) << c.name;
        EXPECT_EQ(dlg->Port().Comm().GetRThreshold(), 1) << c.name;
        EXPECT_EQ(dlg->Port().Protocol(), c.protocol) << c.name;
        EXPECT_EQ(Checked(*dlg, IDC_PROTOCOL_V1), c.protocol == 0)
            << c.name << ": the radios stay as they are";
        // Must stop the test when the box is missing, since the lines below index the first
        // element.
        ASSERT_EQ(m_boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(m_boxes.shown[0].text, SuccessText(m_pty, c.rate)) << c.name;
        EXPECT_EQ(m_boxes.shown[0].caption, ApplicationTitle()) << c.name;
        EXPECT_EQ(m_boxes.shown[0].icon, MbIcon::None) << c.name;
        EXPECT_EQ(m_boxes.shown[0].buttons, MbButtons::Ok) << c.name;

        // The same button closes an open port. The count stays at 1 because only opening shows a
        // message.
        Click(*dlg, IDC_OPEN_PORT);
        ExpectShown(*dlg, false, c.name);
        EXPECT_EQ(m_boxes.shown.size(), 1u) << c.name << ": closing says nothing";
    }
}

TEST_F(PortDialog, ChoosingAnotherPortOrRateClosesAnOpenPortOnly) {
    struct {
        const char* name;
        bool open;
        bool portCombo;
    } const cases[] = {
        {"port while open", true, true},
        {"rate while open", true, false},
        {"port while closed", false, true},
        {"rate while closed", false, false},
    };
    for (const auto& c : cases) {
        m_boxes.shown.clear();
        auto dlg = MakeDialog();
        if (c.open) {
            Click(*dlg, IDC_OPEN_PORT);
            ASSERT_TRUE(dlg->Port().Comm().GetPortOpen()) << c.name;
        }
        // Opening has already shown its success box, so the count is taken afterwards; an equal
        // count later means the change itself was silent.
        const size_t boxes = m_boxes.shown.size();
        if (c.portCombo) {
            Choose(ComboOf(*dlg, IDC_PORT), ComboOf(*dlg, IDC_PORT).FindStringExact(PathOf(m_other)));
        } else {
            // The dialog starts at 9600, so entry 0 (115200) is a real change. Qt raises no change
            // signal when the current index is set again.
            Choose(ComboOf(*dlg, IDC_LINK_BAUD), 0);
        }
        // Closed is right for all four rows: an open port gets closed, and a closed one must not
        // be opened by the choice.
        ExpectShown(*dlg, false, c.name);
        EXPECT_EQ(m_boxes.shown.size(), boxes) << c.name;
    }
}

TEST_F(PortDialog, RadiosWhileOpenOnlyChangeTheRateOfTheNextOpen) {
    auto dlg = MakeDialog();
    Click(*dlg, IDC_OPEN_PORT);
    ASSERT_TRUE(dlg->Port().IsOpen());

    // The radio also moves the rate list to 115200, yet the port stays open and the device stays
    // at 9600. This differs from a rate chosen by the user, which closes the port.
    Click(*dlg, IDC_PROTOCOL_V1);
    ExpectShown(*dlg, true, "after V1.0");
    EXPECT_EQ(m_pty.SlaveBaudRate(), 9600u);
    EXPECT_EQ(ComboOf(*dlg, IDC_LINK_BAUD).GetCurSel(), 0);
    EXPECT_EQ(ComboOf(*dlg, IDC_LINK_BAUD).GetWindowText(), "115200");
    EXPECT_EQ(dlg->Port().Protocol(), 0);

    Click(*dlg, IDC_PROTOCOL_V2);
    ExpectShown(*dlg, true, "after V2.0");
    EXPECT_EQ(ComboOf(*dlg, IDC_LINK_BAUD).GetWindowText(), "9600");
    EXPECT_EQ(dlg->Port().Protocol(), 1);

    Click(*dlg, IDC_PROTOCOL_V1);
    // The first press closes and the second opens again, now picking up the 115200 set by the
    // radio. Closing shows no box, so the last one recorded belongs to the reopening.
    Click(*dlg, IDC_OPEN_PORT);
    Click(*dlg, IDC_OPEN_PORT);
    ExpectShown(*dlg, true, "reopened");
    EXPECT_EQ(m_pty.SlaveBaudRate(), 115200u);
    EXPECT_EQ(m_boxes.shown.back().text, SuccessText(m_pty, "115200"));
}

TEST_F(PortDialog, NoPortChosenIsReportedAndChangesNothing) {
    for (const bool open : {false, true}) {
        m_boxes.shown.clear();
        auto dlg = MakeDialog();
        if (open) {
            Click(*dlg, IDC_OPEN_PORT);
        }
        // Both the selection and the text must go, because typed text alone is enough to name a
        // port.
        ComboOf(*dlg, IDC_PORT).SetCurSel(-1);
        ComboOf(*dlg, IDC_PORT).Widget()->setEditText(QString());
        Click(*dlg, IDC_OPEN_PORT);

        // With a port already open, the press is refused before anything is closed, so the
        // expected state is the one from before the press.
        ExpectShown(*dlg, open, open ? "open" : "closed");
        ASSERT_FALSE(m_boxes.shown.empty());
        // In the open pass the success box comes first, hence the last box is examined and not the
        // first.
        EXPECT_EQ(m_boxes.shown.back().icon, MbIcon::Stop);
        EXPECT_TRUE(m_boxes.shown.back().text.contains("没有选择串口"))
            << m_boxes.shown.back().text.toStdString();
        // The example of a name to type is this system's.
        EXPECT_TRUE(m_boxes.shown.back().text.contains(QStringLiteral("（例如 %1）").arg(PortNameExample())))
            << m_boxes.shown.back().text.toStdString();
    }
}

TEST_F(PortDialog, RefusedOpenLeavesTheToolClosedAndTheNextPressTriesAgain) {
    if (RunningUnderWine()) {
        GTEST_SKIP()
            << "under Wine a COM port that is open opens a second time: no holder refuses the dialog";
    }
    auto dlg = MakeDialog();
    // A second control takes the terminal before the dialog does, so the dialog's own open is
    // refused as busy.
    CSerialControl holder;
    holder.SetPortName(PathOf(m_pty));
    holder.SetPortOpen(true);

    Click(*dlg, IDC_OPEN_PORT);
    ExpectShown(*dlg, false, "busy");
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].icon, MbIcon::Stop);
    EXPECT_TRUE(m_boxes.shown[0].text.contains("使用")) << m_boxes.shown[0].text.toStdString();

    // Once the holder lets go, the same dialog opens with one more press. That makes two boxes in
    // all: the refusal and the success.
    holder.SetPortOpen(false);
    Click(*dlg, IDC_OPEN_PORT);
    ExpectShown(*dlg, true, "freed");
    ASSERT_EQ(m_boxes.shown.size(), 2u);
    EXPECT_EQ(m_boxes.shown[1].text, SuccessText(m_pty, "9600"));
}

TEST_F(PortDialog, TypedTextThatNamesNoEntryIsADevicePath) {
    CPty unlisted;
    auto dlg = MakeDialog();
    // MakeDialog has selected m_pty, so this also shows that typed text wins over the selected
    // entry.
    ComboOf(*dlg, IDC_PORT).Widget()->setEditText(PathOf(unlisted));
    Click(*dlg, IDC_OPEN_PORT);
    ExpectShown(*dlg, true, "typed path");
    EXPECT_EQ(dlg->Port().Comm().PortName(), PathOf(unlisted));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, SuccessText(unlisted, "9600"));
    Click(*dlg, IDC_OPEN_PORT);
    ExpectShown(*dlg, false, "closed again");

    // A path that names nothing: said so, each press tries again.
    ComboOf(*dlg, IDC_PORT).Widget()->setEditText(QString::fromStdString(MissingPortPath()));
    for (int press = 1; press <= 2; ++press) {
        Click(*dlg, IDC_OPEN_PORT);
        ExpectShown(*dlg, false, "missing device");
        // The earlier success accounts for the 1, so the total is 2 after the first press and 3
        // after the second; a press that failed silently would fall short.
        ASSERT_EQ(m_boxes.shown.size(), 1u + press);
        EXPECT_EQ(m_boxes.shown.back().icon, MbIcon::Stop);
        EXPECT_TRUE(m_boxes.shown.back().text.contains("不存在")) << m_boxes.shown.back().text.toStdString();
    }
}

TEST_F(PortDialog, DroppingTheListDownRebuildsItAndKeepsTheChoice) {
    auto dlg = MakeDialog();
    QComboBox* combo = ComboOf(*dlg, IDC_PORT).Widget();
    const auto dropDown = [combo] {
        // Showing the popup sets off the rebuild just as a user's click does; it is hidden at once
        // because only the rebuilt list matters.
        combo->showPopup();
        combo->hidePopup();
    };

    // An open port stays open and chosen; an entry the system no longer lists goes.
    ComboOf(*dlg, IDC_PORT).AddString("ttyQarvexGone");
    Click(*dlg, IDC_OPEN_PORT);
    dropDown();
    ExpectShown(*dlg, true, "open port");
    EXPECT_EQ(combo->currentText(), PathOf(m_pty));
    EXPECT_EQ(ComboOf(*dlg, IDC_PORT).FindStringExact("ttyQarvexGone"), -1);
    EXPECT_GE(ComboOf(*dlg, IDC_PORT).FindStringExact(PathOf(m_other)), 0);
    // Closes the port, so the remaining steps run without an open port whose entry would have to
    // be kept.
    Click(*dlg, IDC_OPEN_PORT);

    // A chosen entry that went away: the first entry is chosen, as at start-up.
    ComboOf(*dlg, IDC_PORT).SetCurSel(ComboOf(*dlg, IDC_PORT).AddString("ttyQarvexGone"));
    dropDown();
    EXPECT_EQ(ComboOf(*dlg, IDC_PORT).GetCurSel(), 0);

    // Typed text stays as typed.
    combo->setEditText("/dev/ttyQarvexTyped");
    dropDown();
    EXPECT_EQ(combo->currentText(), "/dev/ttyQarvexTyped");
    // Typed text belongs to no entry, so nothing may become selected in its place.
    EXPECT_EQ(ComboOf(*dlg, IDC_PORT).GetCurSel(), -1);
    // The one box is from the opening above; rebuilding the list and closing the port add none.
    EXPECT_EQ(m_boxes.shown.size(), 1u);
}

TEST_F(PortDialog, LineFailureIsToldOnceAndShowsThePortClosed) {
    for (const bool downloading : {false, true}) {
        const char* where = downloading ? "during a download" : "idle";
        m_boxes.shown.clear();
        // Each pass needs its own terminal, because closing the master ends it for good.
        CPty pty;
        CQarvexDlg dlg(nullptr, {PathOf(pty)});
        ListThePorts(dlg);
        Select(dlg, pty);
        Click(dlg, IDC_OPEN_PORT);
        ASSERT_TRUE(dlg.Port().IsOpen()) << where;
        // Declared after the dialog, so the scope ends before the dialog whose download panel it
        // was given. It stays empty in the idle pass.
        std::optional<CDownloadPanel::CDownloadScope> download;
        if (downloading) {
            download.emplace(dlg.Download());
        }

        pty.CloseMaster();
        // Waits for the control and the panel's flag both, since they need not change in the same
        // moment. The extra pumping afterwards would bring out a repeated message.
        PumpUntil([&] { return !dlg.Port().Comm().GetPortOpen() && !dlg.Port().IsOpen(); });
        PumpEvents(100);
        ExpectShown(dlg, false, where);
        if (downloading) {
            // No box of its own: the download ends with the reason (see the line-fault tests).
            EXPECT_EQ(m_boxes.shown.size(), 1u) << where;
        } else {
            // The success box from the opening plus one about the broken line; during a download
            // only the first is there.
            ASSERT_EQ(m_boxes.shown.size(), 2u) << where;
            EXPECT_EQ(m_boxes.shown[1].icon, MbIcon::Stop);
            EXPECT_TRUE(m_boxes.shown[1].text.contains("断开")) << m_boxes.shown[1].text.toStdString();
        }
    }
}

TEST_F(PortDialog, ReceivedBytesBecomeThePendingReply) {
    auto dlg = MakeDialog();
    // Bytes that come while the success message is open are kept for the next wait.
    m_boxes.onShow = [this, &dlg](const CShownMessage&) {
        // Runs inside the button press, while the success box counts as open. Pumping until the
        // reply is ready makes sure the byte has arrived before the opening finishes.
        m_pty.Write(QByteArray::fromHex("06"));
        PumpUntil([&] { return dlg->ReceivePath().ReplyReady(); });
    };
    Click(*dlg, IDC_OPEN_PORT);
    // Takes the callback away again, as it refers to the local dlg while m_boxes outlives it.
    m_boxes.onShow = nullptr;
    // Starts at 1, so the 0 expected below proves that the wait really wrote the flag.
    std::uint8_t timedOut = 1;
    EXPECT_EQ(dlg->ReceivePath().WaitForReply(2000, timedOut), 0x06);
    EXPECT_EQ(timedOut, 0);

    // Two bytes are sent and the wait yields the first, 0x15, not the latest.
    m_pty.Write(QByteArray::fromHex("1506"));
    EXPECT_EQ(dlg->ReceivePath().WaitForReply(2000, timedOut), 0x15);
    EXPECT_EQ(timedOut, 0);
}

TEST_F(PortDialog, EventsOtherThanAReceiveChangeNothing) {
    auto dlg = MakeDialog();
    // Makes sure the control does not already report a receive, which would defeat the test. The
    // event is then delivered both by signal and by a direct call, and neither may produce a
    // reply.
    ASSERT_NE(dlg->Port().Comm().GetCommEvent(), kComEvReceive);
    emit dlg->Port().Comm().OnComm();
    dlg->Port().OnCommEvent();
    EXPECT_FALSE(dlg->ReceivePath().ReplyReady());
}

} // namespace

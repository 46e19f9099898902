// 写入一体机 from the dialog, the way a user does it: brand, model, delay, port, open, write. The other end
// is the unit simulator, or lrzsz's rx, an XMODEM receiver that nobody here wrote.
#include "CQarvexDlg.h"
#include "CsvText.h"
#include "DialogControls.h"
#include "DownloadRecord.h"
#include "RxUnit.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"
#include "UnitProcess.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const char kWorkedExampleModel[] =
    "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E 03\r\nClose=02 50 4F 46 03\r\n"
    "Rgb=\r\nDefine=AA\r\n";

// The 39-byte configuration image of that model with 1 minute 30 seconds chosen.
const QByteArray kWorkedExampleImage =
    QByteArray::fromHex("44 33 22 11 80 25 00 00 00 00 00 00 5A 00 00 00 27 00 00 00 "
                        "22 07 02 50 4F 4E 03 23 07 02 50 4F 46 03 25 02 26 03 AA");

// Gives each test a temporary working folder with one brand, Demo, and one model, Worked, and
// records message boxes instead of showing them. The dialogs are locals of the tests, so they are
// destroyed before the folder and the recorder they rely on.
class DownloadEndToEnd : public ::testing::Test {
protected:
    // SetUp runs before the test body builds its dialog, so the model file is on disk by then.
    void SetUp() override { m_folder.Write("232Code/Demo/Worked.ini", kWorkedExampleModel); }

    // Selects brand, model and delay as a user does, picks the port and opens it.
    void PrepareDialog(CQarvexDlg& dlg, const QString& port) {
        // The ASSERT macros below return from the function they stand in, so this helper has to
        // return void.
        dlg.show();
        // The row is set on the Qt widget itself, whose change signal fires as it does for a
        // click.
        ListOf(dlg, IDC_BRAND).Widget()->setCurrentRow(0);
        ASSERT_EQ(ListOf(dlg, IDC_MODEL).GetCount(), 1);
        ListOf(dlg, IDC_MODEL).Widget()->setCurrentRow(0);
        // The power-on code in its field proves that the model has been loaded before anything
        // else is set.
        ASSERT_EQ(EditOf(dlg, IDC_POWER_ON)->text(), "02 50 4F 4E 03");
        // Only the seconds are chosen here: entry 30 is 30 seconds. The minute comes from the
        // selection the dialog starts with, and together they make the 1:30 that the tests expect.
        ComboOf(dlg, IDC_DELAY_SEC).SetCurSel(30);
        ListThePorts(dlg);
        // The port is looked up by its text once the list is filled, so its place in the list does
        // not matter.
        const int index = ComboOf(dlg, IDC_PORT).FindStringExact(port);
        ASSERT_GE(index, 0) << port.toStdString();
        ComboOf(dlg, IDC_PORT).SetCurSel(index);
        ButtonOf(dlg, IDC_OPEN_PORT)->click();
        ASSERT_TRUE(dlg.Port().IsOpen());
        // Boxes from the preparation are forgotten, so that a test can compare the whole list with
        // what its own download showed.
        m_boxes.shown.clear();
    }

    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
};

// Puts the report into one string, so that a search covers all its lines and a failure can print
// it whole. Each line ends in a newline, the last one too.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

TEST_F(DownloadEndToEnd, TheSimulatorDecodesTheSameCodeSet) {
    CUnitProcess unit({"--nak-interval-ms", "50"});
    const QString port = QString::fromStdString(unit.Device());
    CQarvexDlg dlg(nullptr, {port});
    PrepareDialog(dlg, port);

    // The click returns only when the download has ended, so the checks below can look at the
    // outcome directly, without waiting.
    ButtonOf(dlg, IDC_WRITE_UNIT)->click();

    ASSERT_EQ(m_boxes.Texts(), QStringList{"数据正确传输完成"});
    EXPECT_EQ(m_boxes.shown[0].icon, MbIcon::None);
    EXPECT_TRUE(dlg.Port().IsOpen()) << "the port stays open";
    EXPECT_FALSE(dlg.IsDownloading());
    EXPECT_TRUE(ButtonOf(dlg, IDC_OPEN_PORT)->isEnabled());
    EXPECT_EQ(ButtonOf(dlg, IDC_WRITE_UNIT)->text(), "写入一体机");

    const std::string report = Joined(unit.ReadReport());
    // The values stand in the report as the unit decoded them from the bytes it got, so this
    // checks the transfer from the lists to the far end, not just the dialog's own view.
    for (const char* expected : {"V2.0", "9600", "1:30", "02 50 4F 4E 03", "02 50 4F 46 03", "AA", "OK"}) {
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    }

    // One line in the download log: what the lists and the port showed, and the image the unit got.
    const std::string log = m_folder.Read(kDownloadLogPath);
    // rfind with position 0 can match at the start of the text alone, so the byte order mark and
    // the header row have to be the first things in the file.
    EXPECT_EQ(log.rfind(std::string(kUtf8Bom) + JoinSpreadsheetRow(RecordHeader()), 0), 0u) << "the header";
    std::vector<std::vector<std::string>> rows;
    std::string why;
    bool missing = false;
    ASSERT_TRUE(ReadDownloadLog(kDownloadLogPath, rows, why, missing)) << why;
    ASSERT_EQ(rows.size(), 1u) << "one download";
    // The log holds the length and the CRC of the image, not its bytes. Working both out from the
    // worked example ties the row to the exact 39 bytes.
    const std::vector<std::uint8_t> image(kWorkedExampleImage.begin(), kWorkedExampleImage.end());
    const std::vector<std::string> expected = {port.toStdString(), "V2.0", "9600", "Demo",
                                               "Worked",           "1:30", "39",   CrcText(Crc32(image)),
                                               "数据正确传输完成"};
    // Columns 2 to 10 are compared, nine values in the order of the log; the two before them are
    // left out. A new column in this range needs both the list and these bounds changed.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 2, rows[0].begin() + 11), expected);
}

TEST_F(DownloadEndToEnd, TheUnitCancellingIsReportedAndTheDialogStaysUsable) {
    CUnitProcess unit({"--nak-interval-ms", "50", "--cancel-in-sync"});
    const QString port = QString::fromStdString(unit.Device());
    CQarvexDlg dlg(nullptr, {port});
    PrepareDialog(dlg, port);

    ButtonOf(dlg, IDC_WRITE_UNIT)->click();

    EXPECT_EQ(m_boxes.Texts(), QStringList{"远程设备取消传输"});
    // The controls locked for the download have to come back after a cancelled one as well as
    // after a completed one.
    EXPECT_TRUE(dlg.GetDlgItem(IDC_BRAND)->isEnabled());
    EXPECT_TRUE(ButtonOf(dlg, IDC_WRITE_UNIT)->isEnabled());
}

// A unit whose answers come in bursts (a stray byte and the ACK in one write, CAN CAN in one write) is
// heard byte for byte: each download ends in its own outcome at once, not after the waits run out.
TEST_F(DownloadEndToEnd, AUnitAnsweringInBurstsIsHeardByteForByte) {
    struct Case {
        std::vector<std::string> unitArgs;
        const char* message;
        // Compared with the whole last line of the report. For the two cancelling units it also
        // shows that the sender's ACK to their CAN CAN reached them.
        const char* reportEnd;
    } const cases[] = {
        {{}, "数据正确传输完成", "OK"},
        {{"--cancel-in-sync"},
         "远程设备取消传输",
         "CANCELLED: by the unit before the first block (--cancel-in-sync); the sender acknowledged with "
         "ACK"},
        {{"--cancel-at-block", "1"},
         "远程终端结束传输，错误退出",
         "CANCELLED: by the unit at block 1 (--cancel-at-block); the sender acknowledged with ACK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"--bursts", "--nak-interval-ms", "50"};
        args.insert(args.end(), c.unitArgs.begin(), c.unitArgs.end());
        // Each case gets a unit and a dialog of its own, so no bytes or state carry over. The unit
        // comes first because the dialog needs its device name, and it is destroyed last, after
        // the dialog that has its port open.
        CUnitProcess unit(args);
        const QString port = QString::fromStdString(unit.Device());
        CQarvexDlg dlg(nullptr, {port});
        PrepareDialog(dlg, port);

        ButtonOf(dlg, IDC_WRITE_UNIT)->click();

        EXPECT_EQ(m_boxes.Texts(), QStringList{c.message});
        const std::vector<std::string> report = unit.ReadReport();
        // Calling back() on an empty vector is undefined, so an empty report has to end the test
        // here.
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back(), c.reportEnd) << Joined(report);
        EXPECT_TRUE(ButtonOf(dlg, IDC_WRITE_UNIT)->isEnabled());
    }
}

TEST_F(DownloadEndToEnd, WhileItRunsNothingCanReenterItAndTheButtonCancelsIt) {
    // A unit that never answers keeps the download waiting for the start signal, so the test can
    // look at the dialog in the middle of it.
    CUnitProcess unit({"--silent"});
    const QString port = QString::fromStdString(unit.Device());
    CQarvexDlg dlg(nullptr, {port});
    PrepareDialog(dlg, port);

    // Filled by the timer's lambda through references while the click below is still running, and
    // checked after it has returned.
    QStringList lockedDuringDownload;
    QString status;
    bool stillVisibleAfterKeys = false;
    // Once the unit has been waited for a while, look at the dialog and press the button again.
    QTimer::singleShot(1300, &dlg, [&] {
        for (int id : {IDC_OPEN_PORT, IDC_PORT, IDC_LINK_BAUD, IDC_PROTOCOL_V1, IDC_PROTOCOL_V2, IDC_BRAND,
                       IDC_MODEL, IDC_ADD, IDC_DELETE_BRAND, IDC_DELETE_MODEL}) {
            if (!dlg.GetDlgItem(id)->isEnabled()) {
                // The ids are collected rather than counted, so that a failure prints which
                // controls were locked. All ten of the list are expected.
                lockedDuringDownload << QString::number(id);
            }
        }
        // The pause between the frames has to be over by the time the timer fires, because the
        // status is expected to show the wait for the unit.
        status = LabelOf(dlg, IDC_STATUS)->text();
        for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
            ControlOf<QListWidget>(dlg, IDC_BRAND)->setFocus();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // sendEvent delivers the key before it returns, so the visibility read after the loop
            // already shows its effect. By default a QDialog closes on Escape, and Enter presses
            // its default button.
            QCoreApplication::sendEvent(&dlg, &press);
        }
        stillVisibleAfterKeys = dlg.isVisible();
        EXPECT_EQ(ButtonOf(dlg, IDC_WRITE_UNIT)->text(), "取消写入");
        // The same button now cancels. This click runs inside the outer one: it asks first, and
        // the outer click returns once the transfer has wound down.
        ButtonOf(dlg, IDC_WRITE_UNIT)->click();
    });
    // The timer has to be armed before this click, which does not return until the download is
    // over; the timer fires from the events handled meanwhile.
    ButtonOf(dlg, IDC_WRITE_UNIT)->click();

    EXPECT_EQ(lockedDuringDownload.size(), 10) << lockedDuringDownload.join(' ').toStdString();
    EXPECT_TRUE(status.contains("等待一体机应答")) << status.toStdString();
    EXPECT_TRUE(stillVisibleAfterKeys) << "Enter and Escape do not end the dialog during a download";
    // No answer is scripted for the question, and the recorder's default lets the cancel go ahead,
    // as the second box shows.
    EXPECT_EQ(m_boxes.Texts(), (QStringList{"要取消正在进行的写入吗？", "用户取消传输"}));
    EXPECT_TRUE(dlg.GetDlgItem(IDC_BRAND)->isEnabled());
    EXPECT_EQ(ButtonOf(dlg, IDC_WRITE_UNIT)->text(), "写入一体机");
    EXPECT_TRUE(LabelOf(dlg, IDC_STATUS)->text().isEmpty());
}

TEST_F(DownloadEndToEnd, RefusedBeforeAnythingIsSent) {
    // No unit is attached: the test holds the other end of the line itself and can read whatever
    // the tool sends.
    CPty pty(true);
    const QString port = QString::fromStdString(pty.SlavePath());
    CQarvexDlg dlg(nullptr, {port});
    PrepareDialog(dlg, port);

    // The worked example with one of its lines replaced.
    const auto workedExampleWith = [](const std::string& line, const std::string& replacement) {
        std::string model = kWorkedExampleModel;
        // The line has to occur in the model: find would otherwise return npos, and replace throws
        // std::out_of_range for it.
        model.replace(model.find(line), line.size(), replacement);
        return model;
    };
    std::string longCode = "AA";
    // One AA to begin with and 125 more from the loop make 126 bytes, the shortest code over the
    // limit of 125.
    for (int i = 1; i < 126; ++i) {
        longCode += " AA";
    }
    struct Case {
        const char* what;
        std::string model; // the model file loaded before 写入一体机
        // Runs after the model is loaded and the delay is set, for faults that come from the
        // dialog rather than from the file; it does nothing in the other cases.
        std::function<void()> spoil;
        // A part of the expected text that names the setting and quotes its value, so that a
        // refusal for another reason does not pass.
        const char* message;
        MbIcon icon;
    };
    const Case cases[] = {
        {"code over 125 bytes", workedExampleWith("Define=AA", "Define=" + longCode), [] {},
         "型号“Worked”的HDMI 代码（Define=）", MbIcon::Exclamation},
        {"code that is not hex bytes", workedExampleWith("Open=02 50 4F 4E 03", "Open=0O 50"), [] {},
         "开机代码（Open=）“0O 50”", MbIcon::Exclamation},
        {"baud rate with words", workedExampleWith("BaudRate=9600", "BaudRate=9600 baud"), [] {},
         "波特率（BaudRate=）“9600 baud”", MbIcon::Exclamation},
        {"parity out of range", workedExampleWith("Parity=0", "Parity=5"), [] {}, "校验（Parity=）“5”",
         MbIcon::Exclamation},
        {"delay text that names no entry", kWorkedExampleModel,
         [&] {
             // With no entry selected the typed text alone decides, and 7 is not in the list of
             // minutes.
             ComboOf(dlg, IDC_DELAY_MIN).SetCurSel(-1);
             ComboOf(dlg, IDC_DELAY_MIN).Widget()->setEditText("7");
         },
         "7", MbIcon::Stop},
    };
    for (const Case& c : cases) {
        // Loaded again from the file, as a click on the model does; a model that cannot be sent loads.
        m_boxes.shown.clear();
        m_folder.Write("232Code/Demo/Worked.ini", c.model);
        // The selection is dropped first, because setting the row that is already current sends no
        // change signal and the new file would not be loaded.
        ListOf(dlg, IDC_MODEL).SetCurSel(-1);
        ListOf(dlg, IDC_MODEL).Widget()->setCurrentRow(0);
        // Loading has to stay silent even for a faulty model; the refusal belongs to the write
        // button.
        ASSERT_TRUE(m_boxes.shown.empty()) << c.what << ": " << m_boxes.Texts().join('|').toStdString();
        // Puts the minute back before spoil runs, so that a delay spoilt by one case does not
        // reach the next.
        ComboOf(dlg, IDC_DELAY_MIN).SetCurSel(1);
        c.spoil();
        ButtonOf(dlg, IDC_WRITE_UNIT)->click();
        ASSERT_EQ(m_boxes.shown.size(), 1u) << c.what;
        EXPECT_EQ(m_boxes.shown[0].icon, c.icon) << c.what;
        EXPECT_TRUE(m_boxes.shown[0].text.contains(c.message))
            << c.what << ": " << m_boxes.shown[0].text.toStdString();
        // The wait gives late bytes time to arrive. Not even the frames that go ahead of the
        // blocks may be on the line.
        EXPECT_TRUE(pty.Read(50).isEmpty()) << c.what << ": nothing may be sent";
        EXPECT_FALSE(dlg.IsDownloading());
    }
}

TEST_F(DownloadEndToEnd, AModelThatCannotBeWrittenLoadsButIsNeverSent) {
    // Close is the faulty line here, with a comma between its bytes; the Open code is good and has
    // to be shown all the same.
    m_folder.Write("232Code/Demo/Worked.ini", "BaudRate=9600\nParity=0\nOpen=02 50\nClose=01,02\n");
    CPty pty(true);
    const QString port = QString::fromStdString(pty.SlavePath());
    CQarvexDlg dlg(nullptr, {port});
    dlg.show();
    ListOf(dlg, IDC_BRAND).Widget()->setCurrentRow(0);
    ListOf(dlg, IDC_MODEL).Widget()->setCurrentRow(0);
    EXPECT_EQ(EditOf(dlg, IDC_POWER_ON)->text(), "02 50");
    // The fault is reported twice: in the status line when the model is loaded, without a box, and
    // in a box when the user tries to write.
    EXPECT_TRUE(LabelOf(dlg, IDC_STATUS)->text().contains("关机代码（Close=）“01,02”"))
        << LabelOf(dlg, IDC_STATUS)->text().toStdString();
    ListThePorts(dlg);
    ComboOf(dlg, IDC_PORT).SetCurSel(ComboOf(dlg, IDC_PORT).FindStringExact(port));
    ButtonOf(dlg, IDC_OPEN_PORT)->click();
    ASSERT_TRUE(dlg.Port().IsOpen());
    m_boxes.shown.clear();

    ButtonOf(dlg, IDC_WRITE_UNIT)->click();
    ASSERT_EQ(m_boxes.shown.size(), 1u) << m_boxes.Texts().join('|').toStdString();
    EXPECT_TRUE(m_boxes.shown[0].text.contains("“01,02”")) << m_boxes.shown[0].text.toStdString();
    EXPECT_TRUE(m_boxes.shown[0].text.contains("没有向一体机发送任何数据"));
    EXPECT_TRUE(pty.Read(50).isEmpty()) << "not one byte, no frame either";
}

TEST_F(DownloadEndToEnd, WithoutAModelItAsksBeforeClearingTheUnit) {
    CUnitProcess unit({"--nak-interval-ms", "50"});
    const QString port = QString::fromStdString(unit.Device());
    CQarvexDlg dlg(nullptr, {port});
    dlg.show();
    ListThePorts(dlg);
    ComboOf(dlg, IDC_PORT).SetCurSel(ComboOf(dlg, IDC_PORT).FindStringExact(port));
    ButtonOf(dlg, IDC_OPEN_PORT)->click();
    ASSERT_TRUE(dlg.Port().IsOpen());
    m_boxes.shown.clear();

    // No comes first, while the unit has heard nothing, so the report read at the end can show
    // whether the refusal sent a download.
    m_boxes.answers = {kIdNo};
    ButtonOf(dlg, IDC_WRITE_UNIT)->click();
    ASSERT_EQ(m_boxes.shown.size(), 1u) << m_boxes.Texts().join('|').toStdString();
    // No is the default button, so pressing Enter without reading does not clear the unit.
    EXPECT_EQ(m_boxes.shown[0].buttons, MbButtons::YesNoDefaultNo);
    EXPECT_EQ(m_boxes.shown[0].icon, MbIcon::Question);
    EXPECT_TRUE(m_boxes.shown[0].text.contains("清空")) << m_boxes.shown[0].text.toStdString();
    EXPECT_FALSE(dlg.IsDownloading());

    // Emptied so that the question is entry 0 and the outcome entry 1 below.
    m_boxes.shown.clear();
    m_boxes.answers = {kIdYes};
    ButtonOf(dlg, IDC_WRITE_UNIT)->click();
    // value(1) gives an empty string when there is no second box, so a missing outcome fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(m_boxes.Texts().value(1), "数据正确传输完成") << m_boxes.Texts().join('|').toStdString();
    // The first answer was No: the unit heard one download only, at the settings the lists show.
    const std::string report = Joined(unit.ReadReport());
    EXPECT_NE(report.find("download 1"), std::string::npos) << report;
    EXPECT_EQ(report.find("download 2"), std::string::npos) << report;
    EXPECT_NE(report.find("baud: 9600"), std::string::npos) << report;
    EXPECT_NE(report.find("parity: 0"), std::string::npos) << report;
}

TEST_F(DownloadEndToEnd, DelayTypedAsAnEntryIsUsed) {
    CUnitProcess unit({"--nak-interval-ms", "50"});
    const QString port = QString::fromStdString(unit.Device());
    CQarvexDlg dlg(nullptr, {port});
    PrepareDialog(dlg, port);
    // With both selections dropped the delay can come from the typed text alone. Unlike the 7
    // refused above, 3 and 59 name entries of their lists and count as if they had been picked.
    ComboOf(dlg, IDC_DELAY_MIN).SetCurSel(-1);
    ComboOf(dlg, IDC_DELAY_MIN).Widget()->setEditText("3");
    ComboOf(dlg, IDC_DELAY_SEC).SetCurSel(-1);
    ComboOf(dlg, IDC_DELAY_SEC).Widget()->setEditText("59");

    ButtonOf(dlg, IDC_WRITE_UNIT)->click();

    EXPECT_EQ(m_boxes.Texts(), QStringList{"数据正确传输完成"});
    const std::string report = Joined(unit.ReadReport());
    EXPECT_NE(report.find("3:59"), std::string::npos) << report;
}

TEST_F(DownloadEndToEnd, LrzszRxReceivesExactlyTheImage) {
    CRxUnit rx;
    // An empty port name means that the receiver could not be set up on this machine; the test is
    // then skipped, not failed.
    if (rx.Port().isEmpty()) {
        GTEST_SKIP() << "socat or lrzsz's rx is not installed";
    }
    CQarvexDlg dlg(nullptr, {rx.Port()});
    PrepareDialog(dlg, rx.Port());
    ButtonOf(dlg, IDC_WRITE_UNIT)->click();

    // rx answers in real time: on a loaded machine a block's answer can miss its second, and the block
    // goes again after the no-reply message. The outcome and the bytes received stay exact.
    QStringList texts = m_boxes.Texts();
    ASSERT_FALSE(texts.isEmpty());
    // takeLast also removes the outcome, so that the texts left are those that came before it.
    EXPECT_EQ(texts.takeLast(), "数据正确传输完成");
    // The list on the right repeats the no-reply message as often as there are texts left. With
    // none left both sides are empty and equal, which is the usual run.
    EXPECT_EQ(texts, QStringList(texts.size(), "接收端无应答，错误退出"));
    QByteArray bytes;
    std::string errors;
    // Called after the download, to collect the received bytes and the exit status of rx; 0 means
    // that rx too took the transfer as complete.
    EXPECT_EQ(rx.Finish(bytes, errors), 0) << errors;
    EXPECT_TRUE(bytes.startsWith(kWorkedExampleImage)) << bytes.toHex(' ').toStdString();
    // The rest of the block is the padding: one SUB, then zeros.
    EXPECT_EQ(bytes.size(), 128);
    // XMODEM does not carry the length of the data, so rx keeps the padding: 39 bytes of image, 1
    // SUB and 88 zeros fill the block of 128.
    EXPECT_EQ(bytes.mid(39), QByteArray(1, '\x1A') + QByteArray(88, '\0'));
}

} // namespace

// Closing the window while 写入一体机 runs: the download is cancelled as its button cancels it (CAN on the
// line), the window stays until the download has ended, and then the program ends with status 0 without a
// box in the way, also when a box of the download is up at the moment of the close.
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "FakeEventClock.h"
#include "RecordedExit.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

const char kModel[] =
    "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E 03\r\nClose=02 50 4F 46 03\r\nRgb=\r\nDefine=AA\r\n";

constexpr char kNak = 0x15;
constexpr char kAck = 0x06;
const QByteArray kFrames = QByteArray::fromHex("FA070403FA010001");
const QByteArray kThreeCan(3, '\x18');
constexpr int kBlockBytes = 132;

// Where the download stands, by the dialog's status line.
enum class CStage { None, Pause, Sync, Block, Ending };

class CloseDuringDownload : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write("232Code/Demo/Worked.ini", kModel);
        const QString port = QString::fromStdString(m_pty.SlavePath());
        m_dlg = std::make_unique<CQarvexDlg>(nullptr, QStringList{port});
        m_clock.Watch(m_dlg->ReceivePath());
        ShowWithFirstModelAndPortOpen(*m_dlg, port);
        m_boxes.shown.clear();
    }

    CStage Stage() const {
        const QString status = LabelOf(*m_dlg, IDC_STATUS)->text();
        if (status.startsWith("已发送准备命令")) {
            return CStage::Pause;
        }
        if (status.startsWith("等待一体机应答")) {
            return CStage::Sync;
        }
        if (status.startsWith("发送数据块")) {
            return CStage::Block;
        }
        if (status.startsWith("结束传输")) {
            return CStage::Ending;
        }
        return CStage::None;
    }

    // The unit answers each distinct step it is asked to answer once (a resent block is not answered).
    void AnswerOnce(CStage stage, char byte) {
        const QString step = LabelOf(*m_dlg, IDC_STATUS)->text();
        if (Stage() == stage && m_answered.insert(step).second) {
            m_clock.Reply(byte);
        }
    }

    // The window system's close (the frame's close button, Alt+F4).
    void CloseWindow() { m_dlg->windowHandle()->close(); }

    // Everything the tool sent, once count bytes are there (the read's time limit is only a safety net).
    QByteArray Sent(int count) {
        QByteArray sent = m_pty.ReadAtLeast(count);
        sent += m_pty.Read(20); // anything more
        return sent;
    }

    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
    CRecordedExit m_exits;
    CFakeEventClock m_clock;
    CPty m_pty;
    std::unique_ptr<CQarvexDlg> m_dlg;
    std::set<QString> m_answered;
};

TEST_F(CloseDuringDownload, CancelsItAndEndsTheProgramOnceItHasEnded) {
    struct Case {
        const char* what;
        CStage closeAt;
        int size; // of all the line carries: the two frames, any block, three CAN
    };
    const Case cases[] = {
        // The pause is not cut short; the start frame follows and the first wait gives up.
        {"in the pause between the frames", CStage::Pause, 8 + 3},
        {"while the unit is waited for", CStage::Sync, 8 + 3},
        {"while a block waits for its ACK", CStage::Block, 8 + kBlockBytes + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_answered.clear();
        m_exits.m_statuses.clear();
        bool closed = false;
        bool visibleAfterClose = false;
        std::vector<int> exitsAfterClose;
        m_clock.m_onLook = [&] {
            AnswerOnce(CStage::Sync, kNak);
            if (!closed && Stage() == c.closeAt) {
                closed = true;
                CloseWindow();
                // A second close while the download winds down changes nothing.
                CloseWindow();
                visibleAfterClose = m_dlg->isVisible();
                exitsAfterClose = m_exits.m_statuses;
            }
        };

        ButtonOf(*m_dlg, IDC_WRITE_UNIT)->click();

        ASSERT_TRUE(closed);
        EXPECT_TRUE(visibleAfterClose) << "the window stays while the download ends";
        EXPECT_TRUE(exitsAfterClose.empty()) << "the program does not end before the download has";
        EXPECT_EQ(m_exits.m_statuses, std::vector<int>{0});
        EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
        const QByteArray sent = Sent(c.size);
        ASSERT_EQ(sent.size(), c.size) << sent.toHex(' ').toStdString();
        EXPECT_TRUE(sent.startsWith(kFrames)) << sent.toHex(' ').toStdString();
        EXPECT_TRUE(sent.endsWith(kThreeCan)) << sent.toHex(' ').toStdString();
        EXPECT_FALSE(m_dlg->IsDownloading());
    }
}

TEST_F(CloseDuringDownload, ABoxOfTheDownloadThatIsUpGoesWithTheWindow) {
    struct Case {
        const char* what;
        bool unitAcknowledges;
        QString box;     // up when the window is closed
        int size;        // of all the line carries
        QByteArray tail; // how it ends
    };
    const Case cases[] = {
        // The block is sent once more when the box is gone; its wait then gives up.
        {"the unit did not answer a block", false, "接收端无应答，错误退出", 8 + 2 * kBlockBytes + 3,
         kThreeCan},
        // Nothing is left to cancel: the unit has acknowledged the block and the EOT.
        {"the outcome of a completed transfer", true, "数据正确传输完成", 8 + kBlockBytes + 1,
         QByteArray(1, '\x04')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_answered.clear();
        m_exits.m_statuses.clear();
        m_boxes.shown.clear();
        m_clock.m_onLook = [&] {
            AnswerOnce(CStage::Sync, kNak);
            if (c.unitAcknowledges) {
                AnswerOnce(CStage::Block, kAck);
                AnswerOnce(CStage::Ending, kAck);
            }
        };
        QStringList statusAtBox;
        m_boxes.onShow = [&](const CShownMessage&) {
            statusAtBox << LabelOf(*m_dlg, IDC_STATUS)->text();
            CloseWindow();
        };

        ButtonOf(*m_dlg, IDC_WRITE_UNIT)->click();

        EXPECT_EQ(m_boxes.Texts(), QStringList{c.box}) << "no box after the close";
        EXPECT_EQ(statusAtBox, QStringList{c.box}) << "the status line says what the box says";
        EXPECT_EQ(m_exits.m_statuses, std::vector<int>{0});
        const QByteArray sent = Sent(c.size);
        ASSERT_EQ(sent.size(), c.size) << sent.toHex(' ').toStdString();
        EXPECT_TRUE(sent.endsWith(c.tail)) << sent.toHex(' ').toStdString();
    }
}

TEST_F(CloseDuringDownload, ARealBoxThatIsUpIsClosedAndNoOtherComes) {
    SetMessageBoxes(nullptr);
    m_clock.m_onLook = [&] { AnswerOnce(CStage::Sync, kNak); };
    QString boxAtClose;
    bool boxUpAfterClose = false;
    QStringList boxesAfterClose;
    // Looks for a box while it waits for the user: the first is up when the window is closed; any later
    // one should not be there. Each is closed here, so that none waits for a user.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        if (boxAtClose.isEmpty()) {
            boxAtClose = box->text();
            CloseWindow();
            boxUpAfterClose = box->isVisible();
        } else {
            boxesAfterClose << box->text();
        }
        if (box->isVisible()) {
            box->reject();
        }
    });
    watch.start();

    ButtonOf(*m_dlg, IDC_WRITE_UNIT)->click();

    EXPECT_EQ(boxAtClose, "接收端无应答，错误退出");
    EXPECT_FALSE(boxUpAfterClose);
    EXPECT_TRUE(boxesAfterClose.isEmpty()) << boxesAfterClose.join('|').toStdString();
    EXPECT_EQ(m_exits.m_statuses, std::vector<int>{0});
    EXPECT_TRUE(Sent(8 + 2 * kBlockBytes + 3).endsWith(kThreeCan));
}

} // namespace

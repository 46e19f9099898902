// A bad line under a download from the dialog: the unit vanishing in the middle of a block, noise in
// place of replies, a flood of bytes, a unit that answers too early. Each ends with one clear message, no
// hang beyond the limits, the port closed where the line is gone, and a dialog that works afterwards.
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "ScriptedMessageBoxes.h"
#include "ScriptedPeer.h"
#include "TestSupport.h"

#include <QListWidget>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const char kModel[] =
    "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E 03\r\nClose=02 50 4F 46 03\r\nRgb=\r\nDefine=AA\r\n";

using CScriptedUnit = CScriptedPeer;

class LineFault : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write("232Code/Demo/Worked.ini", kModel);
        m_port = QString::fromStdString(m_pty.SlavePath());
        m_dlg = std::make_unique<CQarvexDlg>(nullptr, QStringList{m_port});
        m_dlg->show();
        ListThePorts(*m_dlg);
        ListOf(*m_dlg, IDC_BRAND).Widget()->setCurrentRow(0);
        ListOf(*m_dlg, IDC_MODEL).Widget()->setCurrentRow(0);
        ComboOf(*m_dlg, IDC_PORT).SetCurSel(ComboOf(*m_dlg, IDC_PORT).FindStringExact(m_port));
        ButtonOf(*m_dlg, IDC_OPEN_PORT)->click();
        ASSERT_TRUE(m_dlg->Port().IsOpen());
        m_boxes.shown.clear();
    }

    // The dialog is as usable as before: nothing locked, the write button itself again.
    void ExpectDialogUsable() {
        EXPECT_FALSE(m_dlg->IsDownloading());
        for (int id : {IDC_OPEN_PORT, IDC_PORT, IDC_BRAND, IDC_MODEL, IDC_ADD, IDC_WRITE_UNIT}) {
            EXPECT_TRUE(m_dlg->GetDlgItem(id)->isEnabled()) << id;
        }
        EXPECT_EQ(ButtonOf(*m_dlg, IDC_WRITE_UNIT)->text(), "写入一体机");
    }

    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
    CPty m_pty;
    QString m_port;
    std::unique_ptr<CQarvexDlg> m_dlg;
};

TEST_F(LineFault, UnitVanishingInTheMiddleOfABlockClosesThePortWithOneMessage) {
#ifdef _WIN32
    GTEST_SKIP() << "under Wine a closed far end is no error of the port's reads: the tool first hears no "
                    "reply, and only a later write fails";
#endif
    CScriptedUnit unit(m_pty);
    unit.m_onReceived = [](CScriptedUnit& u) {
        if (u.Received().size() == 8) {
            u.Send(QByteArray(1, '\x15')); // NAK: send the data
        } else if (u.Received().size() > 8) {
            u.Vanish(); // gone while the block is on its way
        }
    };
    ButtonOf(*m_dlg, IDC_WRITE_UNIT)->click();

    ASSERT_EQ(m_boxes.shown.size(), 1u) << m_boxes.Texts().join('|').toStdString();
    EXPECT_TRUE(m_boxes.shown[0].text.contains("断开")) << m_boxes.shown[0].text.toStdString();
    EXPECT_EQ(m_boxes.shown[0].icon, MbIcon::Stop);
    EXPECT_FALSE(m_dlg->Port().IsOpen());
    EXPECT_FALSE(m_dlg->Port().Comm().GetPortOpen());
    EXPECT_EQ(ButtonOf(*m_dlg, IDC_OPEN_PORT)->text(), "打开串口");
    ExpectDialogUsable();
    // The unit counts as failed, with the line's failure; the status line says nothing else meanwhile.
    EXPECT_TRUE(LabelOf(*m_dlg, IDC_STATUS)->text().isEmpty())
        << LabelOf(*m_dlg, IDC_STATUS)->text().toStdString();
    const QString line = LabelOf(*m_dlg, IDC_UNIT_LINE)->text();
    EXPECT_TRUE(
        line.startsWith("第 1 台：Demo Worked，延时 1:00，写入失败（" + m_boxes.shown[0].text + "），"))
        << line.toStdString();
    EXPECT_EQ(LabelOf(*m_dlg, IDC_UNIT_COUNT)->text(), "本次：写入 0 台，失败 1 台");
}

TEST_F(LineFault, NoiseInPlaceOfRepliesEndsInTheUsualOutcomes) {
    struct Case {
        const char* what;
        std::function<void(CScriptedUnit&)> unit;
        const char* outcome;
    };
    CScriptedUnit* current = nullptr;
    QTimer noise;
    noise.setInterval(5);
    QObject::connect(&noise, &QTimer::timeout, [&] { current->Send(QByteArray::fromHex("55AA5A7F")); });
    const Case cases[] = {
        {"noise instead of the start signal",
         [&](CScriptedUnit& u) {
             if (u.Received().size() == 8) {
                 noise.start(); // noise on the line from now on, in place of NAK
             }
         },
         "终端无应答，取消传输"},
        {"noise instead of the block's ACK",
         [](CScriptedUnit& u) {
             if (u.Received().size() == 8) {
                 u.Send(QByteArray(1, '\x15'));
             } else if (u.Received().size() > 8) {
                 u.Send(QByteArray::fromHex("3C00FF")); // not ACK, not CAN: the block goes again
             }
         },
         "Exceeded retry count"},
    };
    for (const Case& c : cases) {
        CScriptedUnit unit(m_pty);
        current = &unit;
        unit.m_onReceived = c.unit;
        m_boxes.shown.clear();
        ButtonOf(*m_dlg, IDC_WRITE_UNIT)->click();
        noise.stop();
        EXPECT_EQ(m_boxes.Texts(), QStringList{c.outcome}) << c.what;
        EXPECT_TRUE(m_dlg->Port().IsOpen()) << c.what;
        ExpectDialogUsable();
        // Three CAN end the transfer; they reach the unit before the next case begins (on Windows the
        // port writes them on its own time, after the outcome).
        EXPECT_TRUE(PumpUntil([&] { return unit.Received().endsWith(QByteArray(3, '\x18')); })) << c.what;
    }
}

TEST_F(LineFault, AFloodOfBytesWhileTheToolWaits) {
    // Megabytes of noise while the tool waits for the start signal: every wait sees noise, the sync
    // phase runs out of attempts at once instead of after 64 s, and nothing piles up.
    const QByteArray chunk(64 * 1024, 'U');
    qint64 sent = 0;
    QSocketNotifier writer(m_pty.Handle(), QSocketNotifier::Write);
    writer.setEnabled(false);
    QObject::connect(&writer, &QSocketNotifier::activated, [&] {
        sent += m_pty.WriteSome(chunk);
        if (sent >= 8 * 1024 * 1024) {
            writer.setEnabled(false);
        }
    });
    CScriptedUnit unit(m_pty);
    unit.m_onReceived = [&](CScriptedUnit& u) {
        if (u.Received().size() >= 8) {
            writer.setEnabled(true);
        }
    };
    ButtonOf(*m_dlg, IDC_WRITE_UNIT)->click();

    EXPECT_EQ(m_boxes.Texts(), QStringList{"终端无应答，取消传输"});
    EXPECT_TRUE(PumpUntil([&] { return unit.Received().endsWith(QByteArray(3, '\x18')); }))
        << "three CAN end the transfer";
    EXPECT_GT(sent, 0);
    ExpectDialogUsable();
}

TEST_F(LineFault, AUnitAnsweringBeforeTheStartFrameStartsTheTransfer) {
    // The NAK comes right after the preparation frame, during the pause; it waits for the first sync wait.
    CScriptedUnit unit(m_pty);
    unit.m_onReceived = [](CScriptedUnit& u) {
        const qsizetype n = u.Received().size();
        if (n == 4) {
            u.Send(QByteArray(1, '\x15'));
        } else if (n == 8 + 132 || n == 8 + 132 + 1) {
            u.Send(QByteArray(1, '\x06')); // ACK the block, then the EOT
        }
    };
    ButtonOf(*m_dlg, IDC_WRITE_UNIT)->click();

    EXPECT_EQ(m_boxes.Texts(), QStringList{"数据正确传输完成"});
    EXPECT_EQ(unit.Received().mid(4, 4), QByteArray::fromHex("FA010001"));
    EXPECT_EQ(unit.Received().size(), 8 + 132 + 1);
    ExpectDialogUsable();
}

} // namespace

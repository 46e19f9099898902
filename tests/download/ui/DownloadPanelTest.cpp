// The download panel on a small view of its own: the port a pseudo-terminal, the waits on the fake clock,
// the unit played from the status line.
#include "DownloadPanel.h"
#include "ConfigImage.h"
#include "DownloadRecord.h"
#include "FakeEventClock.h"
#include "LanguageScope.h"
#include "Lists.h"
#include "ReceivePath.h"
#include "ScriptedMessageBoxes.h"
#include "SerialControl.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What the panel sees: delay lists 0-3 and 0-59 at 1:30, two controls to lock (one of them disabled
// before the download), a model or none, and every status text, button text and enabling recorded.
class CFakeDownloadView : public CDownloadView {
public:
    explicit CFakeDownloadView(CReceivePath& port) : m_port(port) {
        m_minutes.Attach(&m_minutesBox, true);
        m_seconds.Attach(&m_secondsBox, true);
        for (int i = 0; i <= 3; ++i) {
            m_minutes.InsertString(i, std::to_string(i));
        }
        for (int i = 0; i < 60; ++i) {
            m_seconds.InsertString(i, std::to_string(i));
        }
        m_minutes.SetCurSel(1);
        m_seconds.SetCurSel(30);
        m_disabledBefore.setEnabled(false);
    }

    QWidget* OwnerWindow() override { return nullptr; }
    CComboBox& DelayMinutes() override { return m_minutes; }
    CComboBox& DelaySeconds() override { return m_seconds; }
    int Protocol() const override { return 0; }
    const CModelLoad* LoadedModel() const override { return m_load.get(); }
    std::string BrandName() const override { return "松下, \"投影\""; }
    std::string ModelName() const override { return "PT-LB"; }
    CReceivePath& Port() override { return m_port; }
    void SetStatus(const QString& text) override {
        m_statuses << text;
        if (m_onStatus) {
            m_onStatus(text);
        }
    }
    void ClearStatus() override { m_statuses << QString(); }
    std::vector<QWidget*> LockedControls() override { return {&m_enabledBefore, &m_disabledBefore}; }
    void SetWriteButtonText(const QString& text) override { m_buttonTexts << text; }
    void EnableWriteButton(bool enable) override { m_buttonEnabled.push_back(enable); }
    void ShowUnitLine(const CUnitLine& line) override { m_unitLines.push_back(line); }
    void ShowUnitCount(const QString& text) override { m_counts << text; }

    CReceivePath& m_port;
    QComboBox m_minutesBox;
    QComboBox m_secondsBox;
    CComboBox m_minutes;
    CComboBox m_seconds;
    QPushButton m_enabledBefore;
    QPushButton m_disabledBefore;
    std::unique_ptr<CModelLoad> m_load;
    std::function<void(const QString&)> m_onStatus;

    QStringList m_statuses; // an empty entry where the status line was cleared
    QStringList m_buttonTexts;
    std::vector<bool> m_buttonEnabled;
    std::vector<CUnitLine> m_unitLines;
    QStringList m_counts;
};

class DownloadPanel : public ::testing::Test {
protected:
    void SetUp() override {
        m_comm.SetPortName(QString::fromStdString(m_pty.SlavePath()));
        OpenLinkPort(m_comm, QStringLiteral("115200"));
        m_clock.Watch(m_port);
        m_view.m_load = std::make_unique<CModelLoad>();
        m_view.m_load->checked = CCheckedModel{9600, 0, "02 50 4F 4E 03", "02 50 4F 46 03", "", "AA"};
    }

    // The rows of the download log in the working folder, its header left out.
    std::vector<std::vector<std::string>> LogRows() const {
        std::vector<std::vector<std::string>> rows;
        std::string why;
        bool missing = false;
        EXPECT_TRUE(ReadDownloadLog(kDownloadLogPath, rows, why, missing)) << why;
        return rows;
    }

    // The download log is written in the working folder.
    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
    CFakeEventClock m_clock;
    CPty m_pty;
    CSerialControl m_comm;
    CReceivePath m_port{m_comm};
    CFakeDownloadView m_view{m_port};
    CDownloadPanel m_panel{m_view, CDownloadLog(), [] {
                               std::tm t{};
                               t.tm_hour = 10;
                               t.tm_min = 42;
                               t.tm_sec = 13;
                               return t;
                           }};
};

TEST_F(DownloadPanel, ProgressCarriesTheCancelHintAndTheButtonCancels) {
    bool lockedWhileRunning = false;
    m_view.m_onStatus = [&](const QString& text) {
        if (text.startsWith("等待一体机应答")) {
            lockedWhileRunning = m_panel.IsDownloading() && !m_view.m_enabledBefore.isEnabled();
            m_panel.OnWriteUnit(); // the button, pressed again
        }
    };
    m_panel.OnWriteUnit();

    EXPECT_TRUE(lockedWhileRunning);
    EXPECT_EQ(m_view.m_statuses, (QStringList{"已发送准备命令，等待 1000 毫秒…",
                                              "等待一体机应答：第 1 次，共 32 次（按“取消写入”停止）",
                                              "正在取消…", "用户取消传输", QString()}));
    EXPECT_EQ(m_boxes.Texts(), (QStringList{"要取消正在进行的写入吗？", "用户取消传输"}));
    EXPECT_EQ(m_pty.ReadAtLeast(11).toHex(' '), "fa 01 0c 0d fa 01 00 01 18 18 18");
    // Back as it was: the write button pressable again, the control that was disabled before stays so.
    EXPECT_EQ(m_view.m_buttonTexts, (QStringList{"取消写入", "写入一体机"}));
    EXPECT_EQ(m_view.m_buttonEnabled, (std::vector<bool>{false, true}));
    EXPECT_TRUE(m_view.m_enabledBefore.isEnabled());
    EXPECT_FALSE(m_view.m_disabledBefore.isEnabled());
    EXPECT_FALSE(m_panel.IsDownloading());
    EXPECT_FALSE(m_panel.CancelRequested());
}

TEST_F(DownloadPanel, APortThatRefusesTheFirstWriteLeavesThePanelAsItWas) {
    m_comm.SetPortOpen(false);
    EXPECT_THROW(m_panel.OnWriteUnit(), CCommError);
    EXPECT_TRUE(m_boxes.shown.empty());
    // Logged all the same, with the port's refusal as its outcome.
    const auto rows = LogRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0][10].empty());
    EXPECT_EQ(m_view.m_statuses, QStringList{QString()});
    EXPECT_EQ(m_view.m_buttonTexts, (QStringList{"取消写入", "写入一体机"}));
    EXPECT_TRUE(m_view.m_enabledBefore.isEnabled());
    EXPECT_FALSE(m_view.m_disabledBefore.isEnabled());
    EXPECT_FALSE(m_panel.IsDownloading());
    // Nothing reached a unit: it is not counted.
    EXPECT_TRUE(m_view.m_unitLines.empty());
    EXPECT_EQ(m_view.m_counts, QStringList{"本次：写入 0 台，失败 0 台"});
}

TEST_F(DownloadPanel, NothingStartsWhenTheCheckOrTheUserSaysNo) {
    struct {
        const char* what;
        std::function<void()> arrange;
        QString box;
    } const cases[] = {
        {"a model that failed its check",
         [this] { m_view.m_load->problem = "型号“X”的波特率（BaudRate=）是空的"; },
         "型号“X”的波特率（BaudRate=）是空的\n没有向一体机发送任何数据。"},
        {"no model, and the user says no",
         [this] {
             m_view.m_load.reset();
             m_boxes.answers = {kIdNo};
         },
         "还没有选择型号。\n现在写入，一体机中保存的投影机命令（开机、关机、VGA、HDMI）会被清空。\n仍要写入吗"
         "？"},
    };
    for (const auto& c : cases) {
        m_view.m_load = std::make_unique<CModelLoad>();
        m_boxes.shown.clear();
        c.arrange();
        m_panel.OnWriteUnit();
        EXPECT_EQ(m_boxes.Texts(), QStringList{c.box}) << c.what;
        EXPECT_TRUE(m_view.m_buttonTexts.isEmpty()) << c.what;
        EXPECT_TRUE(m_pty.Read(50).isEmpty()) << c.what;
        EXPECT_TRUE(m_view.m_unitLines.empty()) << c.what << ": no unit is counted";
    }
}

// The user cancels at the first wait for the unit: a download of a few looks.
void CancelAtTheFirstWait(CFakeDownloadView& view, CDownloadPanel& panel) {
    view.m_onStatus = [&](const QString& text) {
        if (text.startsWith("等待一体机应答")) {
            panel.OnWriteUnit();
        }
    };
}

TEST_F(DownloadPanel, EachDownloadAppendsOneLineToTheLog) {
    CancelAtTheFirstWait(m_view, m_panel);
    m_panel.OnWriteUnit();
    m_panel.OnWriteUnit();

    const std::string bytes = m_folder.Read(kDownloadLogPath);
    EXPECT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0) << "a byte-order mark starts the file";
    const auto rows = LogRows();
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::uint8_t> image = BuildConfigImage(m_view.m_load->checked, 90);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), RecordHeader().size());
        EXPECT_EQ(row[2], m_pty.SlavePath());
        EXPECT_EQ(row[3], "V1.0");
        EXPECT_EQ(row[4], "115200");
        EXPECT_EQ(row[5], "松下, \"投影\"");
        EXPECT_EQ(row[6], "PT-LB");
        EXPECT_EQ(row[7], "1:30");
        EXPECT_EQ(row[8], std::to_string(image.size()));
        EXPECT_EQ(row[9], CrcText(Crc32(image)));
        EXPECT_EQ(row[10], "用户取消传输");
        // The preparation pause at least, on the fake clock.
        EXPECT_GE(std::stoul(row[11]), 1000u);
    }
}

TEST_F(DownloadPanel, InEnglishTheUserReadsEnglishWhileTheLogKeepsItsChineseOutcome) {
    const CLanguageScope english(UiLanguage::English);
    m_view.m_onStatus = [&](const QString& text) {
        if (text.startsWith("Waiting for the unit")) {
            m_panel.OnWriteUnit();
        }
    };
    m_panel.OnWriteUnit();

    // While the outcome box is up the status line says what the box says.
    EXPECT_EQ(m_view.m_statuses,
              (QStringList{"Prepare command sent, waiting 1000 ms...",
                           "Waiting for the unit: try 1 of 32 (press \"Cancel write\" to stop)",
                           "Cancelling...", "Transfer cancelled by the user", QString()}));
    EXPECT_EQ(m_boxes.Texts(),
              (QStringList{"Cancel the download that is running?", "Transfer cancelled by the user"}));
    EXPECT_EQ(m_view.m_buttonTexts, (QStringList{"Cancel write", "Write to unit"}));
    const auto rows = LogRows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), RecordHeader().size());
    EXPECT_EQ(rows[0][10], "用户取消传输");
}

TEST_F(DownloadPanel, ALogThatCannotBeWrittenIsToldOnceAndChangesNoOutcome) {
    m_folder.Write(kDownloadLogFolder, "a file where the log folder should be");
    CancelAtTheFirstWait(m_view, m_panel);
    m_panel.OnWriteUnit();
    m_panel.OnWriteUnit();

    const QStringList texts = m_boxes.Texts();
    ASSERT_EQ(texts.size(), 5) << texts.join('|').toStdString();
    EXPECT_EQ(texts[1], "用户取消传输");
    EXPECT_EQ(texts[4], "用户取消传输");
    EXPECT_TRUE(texts[2].startsWith("下载记录无法写入")) << texts[2].toStdString();
    EXPECT_FALSE(m_panel.IsDownloading());
}

TEST_F(DownloadPanel, EachUnitGetsItsLineAndTheCountUntilItIsReset) {
    CancelAtTheFirstWait(m_view, m_panel);
    m_panel.OnWriteUnit();
    m_panel.OnWriteUnit();

    // Each download clears the last unit's line once it is on the line, and shows its own at its end.
    ASSERT_EQ(m_view.m_unitLines.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(m_view.m_unitLines[static_cast<std::size_t>(2 * i)].Text().empty());
        const CUnitLine& line = m_view.m_unitLines[static_cast<std::size_t>(2 * i + 1)];
        EXPECT_EQ(line.m_strHead, "第 " + std::to_string(i + 1) + " 台：");
        EXPECT_EQ(line.m_strNames, "松下, \"投影\" PT-LB");
        EXPECT_EQ(line.m_strTail, "，延时 1:30，写入失败（用户取消传输），10:42:13");
        EXPECT_FALSE(line.m_bWritten);
    }
    EXPECT_EQ(m_view.m_counts, (QStringList{"本次：写入 0 台，失败 0 台", "本次：写入 0 台，失败 1 台",
                                            "本次：写入 0 台，失败 2 台"}));

    // A reset clears the line and the count; the next unit is the first again.
    m_panel.ResetCount();
    ASSERT_EQ(m_view.m_unitLines.size(), 5u);
    EXPECT_TRUE(m_view.m_unitLines[4].Text().empty());
    EXPECT_EQ(m_view.m_counts.back(), "本次：写入 0 台，失败 0 台");
    m_panel.OnWriteUnit();
    EXPECT_EQ(m_view.m_unitLines.back().m_strHead, "第 1 台：");

    // While a download runs, a reset changes nothing.
    m_view.m_onStatus = [&](const QString& text) {
        if (text.startsWith("等待一体机应答")) {
            m_panel.ResetCount();
            m_panel.OnWriteUnit();
        }
    };
    const std::size_t before = m_view.m_unitLines.size();
    m_panel.OnWriteUnit();
    ASSERT_EQ(m_view.m_unitLines.size(), before + 2);
    EXPECT_EQ(m_view.m_unitLines.back().m_strHead, "第 2 台：");
    EXPECT_EQ(m_view.m_counts.back(), "本次：写入 0 台，失败 2 台");
}

} // namespace

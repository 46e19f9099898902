// A row of units in one sitting: after each download the line under the status line tells which unit got
// what and whether it worked, the count beside it adds it up, 重新计数 in the dialog's menu starts both
// again; while an outcome's box is up the status line says that outcome and nothing else. The unit is
// played on a pseudo-terminal, the waits run on the fake clock.
#include "Accessibility.h"
#include "CQarvexDlg.h"
#include "Chrome.h"
#include "DialogControls.h"
#include "DialogUnits.h"
#include "DownloadRecord.h"
#include "ElidedLabel.h"
#include "FakeEventClock.h"
#include "HandlerGuard.h"
#include "LanguageScope.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

const char kModel[] =
    "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E 03\r\nClose=02 50 4F 46 03\r\nRgb=\r\nDefine=AA\r\n";

constexpr char kNak = 0x15;
constexpr char kAck = 0x06;
constexpr char kCan = 0x18;

// How the unit (or the user) answers, by the step the status line shows.
enum class CUnitPlay {
    Completes,
    NeverAnswers,
    CancelsAtStart,
    CancelsInBlocks,
    RefusesTheBlock,
    UserCancels
};

class UnitLine : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write("232Code/Demo/Worked.ini", kModel);
        Open();
    }

    void Open() {
        const QString port = QString::fromStdString(m_pty.SlavePath());
        m_dlg = std::make_unique<CQarvexDlg>(nullptr, QStringList{port});
        m_clock.Watch(m_dlg->ReceivePath());
        ShowWithFirstModelAndPortOpen(*m_dlg, port);
        // The open dialog handles what its showing and opening left waiting, as it does before a user's
        // first click. Under Wine a port opened and closed in a shown dialog before its events ever ran (a
        // test's m_dlg.reset()) leaves the next event loop spinning in Wine's ntdll for good.
        QCoreApplication::processEvents();
        m_boxes.shown.clear();
    }

    QString Status() const { return LabelOf(*m_dlg, IDC_STATUS)->text(); }
    CElidedLabel& Line() const { return *static_cast<CElidedLabel*>(LabelOf(*m_dlg, IDC_UNIT_LINE)); }
    QString Count() const { return LabelOf(*m_dlg, IDC_UNIT_COUNT)->text(); }

    // One 写入一体机 with the unit playing play; the status line and the unit line at each box are kept.
    void WriteUnit(CUnitPlay play) {
        std::set<QString> answered;
        const auto once = [&](const char* step, char byte, int times = 1) {
            if (Status().startsWith(QString::fromUtf8(step)) && answered.insert(Status()).second) {
                for (int i = 0; i < times; ++i) {
                    m_clock.Reply(byte);
                }
            }
        };
        m_clock.m_onLook = [&, play] {
            if (m_onLook) {
                m_onLook();
            }
            switch (play) {
            case CUnitPlay::Completes:
                once("等待一体机应答", kNak);
                once("发送数据块", kAck);
                once("结束传输", kAck);
                break;
            case CUnitPlay::NeverAnswers:
                break;
            case CUnitPlay::CancelsAtStart:
                once("等待一体机应答", kCan, 2);
                break;
            case CUnitPlay::CancelsInBlocks:
                once("等待一体机应答", kNak);
                once("发送数据块", kCan, 2);
                break;
            case CUnitPlay::RefusesTheBlock:
                once("等待一体机应答", kNak);
                if (Status().startsWith(QStringLiteral("发送数据块"))) {
                    m_clock.Reply(kNak); // every sending of the block
                }
                break;
            case CUnitPlay::UserCancels:
                if (Status().startsWith(QStringLiteral("等待一体机应答")) &&
                    answered.insert(Status()).second) {
                    ButtonOf(*m_dlg, IDC_WRITE_UNIT)->click();
                }
                break;
            }
        };
        m_statusAtBox.clear();
        m_boxes.shown.clear();
        m_lineAtBox.clear();
        m_countAtBox.clear();
        m_buttonAtBox.clear();
        m_boxes.onShow = [this](const CShownMessage& box) {
            if (box.text == QStringLiteral("要取消正在进行的写入吗？")) {
                return; // the user's question, no outcome
            }
            m_statusAtBox << Status();
            m_lineAtBox << Line().text();
            m_countAtBox << Count();
            m_buttonAtBox << ButtonOf(*m_dlg, IDC_WRITE_UNIT)->text();
            if (m_onBox) {
                m_onBox(box);
            }
        };
        ButtonOf(*m_dlg, IDC_WRITE_UNIT)->click();
        m_clock.m_onLook = nullptr;
        m_pty.Read(20);
    }

    // The line's time is the local time of the outcome: two digits each.
    static bool EndsWithClock(const QString& line) {
        return QRegularExpression(QStringLiteral("，\\d\\d:\\d\\d:\\d\\d$")).match(line).hasMatch();
    }

    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
    CFakeEventClock m_clock;
    CPty m_pty;
    std::unique_ptr<CQarvexDlg> m_dlg;
    QStringList m_statusAtBox;
    QStringList m_lineAtBox;
    QStringList m_countAtBox;
    QStringList m_buttonAtBox;
    std::function<void()> m_onLook;
    std::function<void(const CShownMessage&)> m_onBox;
};

TEST_F(UnitLine, EachOutcomeIsToldOnTheStatusLineWhileItsBoxIsUpAndUnderItAfterwards) {
    EXPECT_TRUE(Line().text().isEmpty());
    EXPECT_EQ(Count(), "本次：写入 0 台，失败 0 台");
    struct Case {
        CUnitPlay play;
        const char* message;
        const char* result; // as the unit line says it
        const char* count;
    };
    const Case cases[] = {
        {CUnitPlay::Completes, "数据正确传输完成", "数据正确传输完成", "本次：写入 1 台，失败 0 台"},
        {CUnitPlay::NeverAnswers, "终端无应答，取消传输", "写入失败（终端无应答，取消传输）",
         "本次：写入 1 台，失败 1 台"},
        {CUnitPlay::CancelsAtStart, "远程设备取消传输", "写入失败（远程设备取消传输）",
         "本次：写入 1 台，失败 2 台"},
        {CUnitPlay::CancelsInBlocks, "远程终端结束传输，错误退出", "写入失败（远程终端结束传输，错误退出）",
         "本次：写入 1 台，失败 3 台"},
        {CUnitPlay::RefusesTheBlock, "Exceeded retry count", "写入失败（Exceeded retry count）",
         "本次：写入 1 台，失败 4 台"},
        {CUnitPlay::UserCancels, "用户取消传输", "写入失败（用户取消传输）", "本次：写入 1 台，失败 5 台"},
        {CUnitPlay::Completes, "数据正确传输完成", "数据正确传输完成", "本次：写入 2 台，失败 5 台"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ++number;
        WriteUnit(c.play);

        QStringList told = m_boxes.Texts();
        told.removeAll(QStringLiteral("要取消正在进行的写入吗？"));
        ASSERT_EQ(told, QStringList{c.message});
        EXPECT_EQ(m_statusAtBox, QStringList{c.message}) << "the status line says what the box says";
        EXPECT_TRUE(Status().isEmpty()) << Status().toStdString();
        const QString line = Line().text();
        // The transfer has ended when its box comes up: the unit is told and counted already, and the
        // button writes the next unit.
        EXPECT_EQ(m_lineAtBox, QStringList{line});
        EXPECT_EQ(m_countAtBox, QStringList{QString::fromUtf8(c.count)});
        EXPECT_EQ(m_buttonAtBox, QStringList{QStringLiteral("写入一体机")});
        const QString expected = QStringLiteral("第 %1 台：Demo Worked，延时 1:00，%2，")
                                     .arg(number)
                                     .arg(QString::fromUtf8(c.result));
        EXPECT_TRUE(line.startsWith(expected)) << line.toStdString();
        EXPECT_TRUE(EndsWithClock(line)) << line.toStdString();
        EXPECT_EQ(line.size(), expected.size() + 8);
        const bool written = c.play == CUnitPlay::Completes;
        EXPECT_EQ(Line().palette().color(QPalette::WindowText), OutcomeTextColour(written));
        EXPECT_EQ(Count(), c.count);
    }
}

TEST_F(UnitLine, TheLogsDurationIsTheTransfersNotTheTimeItsBoxStaysOpen) {
    // Two downloads whose box is closed at once, then the same two while the user reads each outcome for
    // 12 s before closing its box.
    for (const bool reading : {false, true}) {
        if (reading) {
            m_onBox = [this](const CShownMessage&) { m_clock.ProcessEvents(12000); };
        }
        WriteUnit(CUnitPlay::Completes);
        WriteUnit(CUnitPlay::NeverAnswers);
        ASSERT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("终端无应答，取消传输")});
    }
    m_onBox = nullptr;

    std::vector<std::vector<std::string>> rows;
    std::string why;
    bool missing = false;
    ASSERT_TRUE(ReadDownloadLog(kDownloadLogPath, rows, why, missing)) << why;
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::string>& header = RecordHeader();
    const auto column = static_cast<std::size_t>(
        std::find(header.begin(), header.end(), std::string("用时(ms)")) - header.begin());
    const auto duration = [&](std::size_t row) { return std::stoul(rows[row].at(column)); };
    // The same transfers took the same time, however long their box stayed up.
    EXPECT_EQ(duration(2), duration(0));
    EXPECT_EQ(duration(3), duration(1));
    EXPECT_LT(duration(0), 12000u);
}

const char kCancelQuestion[] = "要取消正在进行的写入吗？";

// The ways a user presses the cancel button.
enum class CPress { Click, Space, Enter };

void Press(QPushButton* button, CPress how) {
    switch (how) {
    case CPress::Click:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case CPress::Space:
        QTest::keyClick(button, Qt::Key_Space);
        break;
    case CPress::Enter:
        QTest::keyClick(button, Qt::Key_Return);
        break;
    }
}

TEST_F(UnitLine, EveryPressOnTheCancelButtonAsksFirstWithNoAsItsDefault) {
    for (CPress how : {CPress::Click, CPress::Space, CPress::Enter}) {
        SCOPED_TRACE(static_cast<int>(how));
        // The user presses the button twice while the unit is silent: No, then Yes.
        QPushButton* button = ButtonOf(*m_dlg, IDC_WRITE_UNIT);
        button->setFocus();
        std::set<QString> pressed;
        m_onLook = [&] {
            for (const char* step : {"等待一体机应答：第 2 次", "等待一体机应答：第 3 次"}) {
                if (Status().startsWith(QString::fromUtf8(step)) &&
                    pressed.insert(QString::fromUtf8(step)).second) {
                    Press(button, how);
                }
            }
        };
        m_boxes.answers = {kIdNo, kIdYes};
        WriteUnit(CUnitPlay::NeverAnswers);
        m_onLook = nullptr;
        ASSERT_EQ(m_boxes.shown.size(), 3u) << m_boxes.Texts().join('|').toStdString();
        for (int i : {0, 1}) {
            EXPECT_EQ(m_boxes.shown[i].buttons, MbButtons::YesNoDefaultNo);
            EXPECT_EQ(m_boxes.shown[i].text, kCancelQuestion);
        }
        EXPECT_EQ(m_boxes.shown[2].text, "用户取消传输") << "cancelled at the Yes, not at the No";
    }
    EXPECT_EQ(Count(), "本次：写入 0 台，失败 3 台");
}

// A double-click on 写入一体机: the second click comes while the button has just become 取消写入.
TEST_F(UnitLine, TheSecondClickOfADoubleClickCancelsNothing) {
    QPushButton* button = ButtonOf(*m_dlg, IDC_WRITE_UNIT);
    bool clicked = false;
    std::uint32_t start = m_clock.TickCount();
    std::uint32_t clickedAfter = 0;
    m_onLook = [&] {
        if (!clicked && m_dlg->IsDownloading()) {
            clicked = true;
            clickedAfter = m_clock.TickCount() - start;
            QTest::mouseClick(button, Qt::LeftButton);
        }
    };
    WriteUnit(CUnitPlay::Completes);
    m_onLook = nullptr;
    ASSERT_TRUE(clicked);
    EXPECT_LT(clickedAfter, CDownloadPanel::kCancelGraceMs);
    EXPECT_EQ(m_boxes.Texts(), QStringList{"数据正确传输完成"});
    EXPECT_EQ(Count(), "本次：写入 1 台，失败 0 台");
}

// The question stays up while the user thinks: the transfer goes on meanwhile, and its end takes the
// question away before the outcome is told. A Yes given while it is up cancels.
TEST_F(UnitLine, TheTransferGoesOnWhileTheQuestionIsUp) {
    m_boxes.holdQuestions = true;
    QPushButton* button = ButtonOf(*m_dlg, IDC_WRITE_UNIT);
    struct Case {
        const char* what;
        int answer; // 0: none, the unit answers
        const char* outcome;
        int takenAway;
    };
    const Case cases[] = {
        {"the unit ends the transfer first", 0, "数据正确传输完成", 1},
        {"the user says Yes", kIdYes, "用户取消传输", 0},
        {"the user says No", kIdNo, "终端无应答，取消传输", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.questionsTakenAway = 0;
        int looksWhileAsked = 0;
        bool asked = false;
        m_onLook = [&] {
            // When the unit plays, it starts right after the question has come up.
            if (!asked && Status().startsWith(QString::fromUtf8(c.answer == 0 ? "等待一体机应答"
                                                                              : "等待一体机应答：第 2 次"))) {
                asked = true;
                QTest::mouseClick(button, Qt::LeftButton);
                ASSERT_TRUE(m_boxes.QuestionUp());
            } else if (m_boxes.QuestionUp()) {
                if (++looksWhileAsked == 3 && c.answer != 0) {
                    m_boxes.AnswerQuestion(c.answer);
                }
            }
        };
        WriteUnit(c.answer == 0 ? CUnitPlay::Completes : CUnitPlay::NeverAnswers);
        m_onLook = nullptr;
        EXPECT_GE(looksWhileAsked, 1) << "the transfer waited for the question";
        EXPECT_FALSE(m_boxes.QuestionUp());
        EXPECT_EQ(m_boxes.questionsTakenAway, c.takenAway);
        EXPECT_EQ(m_boxes.Texts(), (QStringList{kCancelQuestion, c.outcome}));
        EXPECT_FALSE(m_dlg->IsDownloading());
    }
}

// However a download ends, the focus is on 写入一体机: the next Enter or Space writes the next unit and a
// digit typed changes no delay.
TEST_F(UnitLine, EveryEndOfADownloadLeavesTheFocusOnTheWriteButton) {
    QPushButton* button = ButtonOf(*m_dlg, IDC_WRITE_UNIT);
    QComboBox* minutes = ControlOf<QComboBox>(*m_dlg, IDC_DELAY_MIN);
    for (CUnitPlay play : {CUnitPlay::Completes, CUnitPlay::NeverAnswers, CUnitPlay::RefusesTheBlock,
                           CUnitPlay::UserCancels}) {
        SCOPED_TRACE(static_cast<int>(play));
        minutes->setFocus();
        WriteUnit(play);
        EXPECT_EQ(QApplication::focusWidget(), button)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "none");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
        EXPECT_EQ(minutes->currentText(), "1");
    }
    // Refused: a delay that is no entry of its list.
    minutes->setFocus();
    minutes->setEditText(QStringLiteral("13"));
    m_boxes.shown.clear();
    button->click();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains("不是列表中的值")) << m_boxes.shown[0].text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), button);
}

TEST_F(UnitLine, AModelTheListsDoNotSelectIsNotSent) {
    m_folder.Write("232Code/Other/Else.ini", kModel);
    m_dlg.reset();
    Open();
    QListWidget* brands = ListOf(*m_dlg, IDC_BRAND).Widget();
    QListWidget* models = ListOf(*m_dlg, IDC_MODEL).Widget();
    ASSERT_EQ(m_dlg->Library().LoadedModel(), "Worked");
    const struct {
        const char* what;
        std::function<void()> away;
    } cases[] = {
        {"another brand clicked", [&] { brands->setCurrentRow(1); }},
        {"the brand's selection gone", [&] { brands->clearSelection(); }},
        {"the model's selection gone", [&] { models->clearSelection(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        brands->setCurrentRow(0);
        models->setCurrentRow(0);
        c.away();
        WriteUnit(CUnitPlay::Completes);
        EXPECT_EQ(m_boxes.Texts(),
                  QStringList{
                      QStringLiteral("请在品牌和型号列表中选择要写入的型号。\n没有向一体机发送任何数据。")});
        EXPECT_TRUE(Line().text().isEmpty()) << Line().text().toStdString();
        EXPECT_EQ(Count(), "本次：写入 0 台，失败 0 台");
        EXPECT_FALSE(m_folder.Exists(kDownloadLogPath)) << "no download, no line in the log";
        // Nor is it tried on the projector under the lists' names.
        m_boxes.shown.clear();
        RunGuarded(m_dlg.get(), [this] { m_dlg->OnTryProjector(); });
        EXPECT_EQ(m_boxes.Texts().size(), 1);
        EXPECT_EQ(m_dlg->TryWindow(), nullptr);
    }
    // Chosen again, it goes out under its own names.
    brands->setCurrentRow(0);
    models->setCurrentRow(0);
    WriteUnit(CUnitPlay::Completes);
    EXPECT_TRUE(Line().text().startsWith(QStringLiteral("第 1 台：Demo Worked，")))
        << Line().text().toStdString();
}

// The context menu of the dialog's background, played with its keys: key is pressed once it is up.
// Returns whether 重新计数 could be chosen.
bool UseContextMenu(CQarvexDlg& dlg, int key) {
    bool enabled = false;
    QTimer::singleShot(0, &dlg, [&] {
        auto* menu = dlg.findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("重新计数(&R)")) {
                enabled = action->isEnabled();
            }
        }
        QTest::keyClick(menu, key);
        if (menu->isVisible()) {
            menu->close(); // the key chose nothing
        }
    });
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, dlg.mapToGlobal(at));
    QApplication::sendEvent(&dlg, &event);
    return enabled;
}

TEST_F(UnitLine, ResetFromTheMenuStartsTheCountAgainButNotDuringADownload) {
    WriteUnit(CUnitPlay::Completes);
    WriteUnit(CUnitPlay::NeverAnswers);
    ASSERT_EQ(Count(), "本次：写入 1 台，失败 1 台");

    // During a download the entry is there but cannot be chosen: the running unit counts where it began.
    bool enabledDuringDownload = true;
    m_onLook = [&] {
        if (Status().startsWith(QStringLiteral("等待一体机应答")) && enabledDuringDownload) {
            enabledDuringDownload = UseContextMenu(*m_dlg, Qt::Key_R);
        }
    };
    WriteUnit(CUnitPlay::Completes);
    m_onLook = nullptr;
    EXPECT_FALSE(enabledDuringDownload);
    EXPECT_TRUE(Line().text().startsWith(QStringLiteral("第 3 台："))) << Line().text().toStdString();
    EXPECT_EQ(Count(), "本次：写入 2 台，失败 1 台");

    // It asks first, No being the default: a No leaves the count.
    m_boxes.shown.clear();
    m_boxes.answers = {kIdNo};
    EXPECT_TRUE(UseContextMenu(*m_dlg, Qt::Key_R));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].buttons, MbButtons::YesNoDefaultNo);
    EXPECT_TRUE(m_boxes.shown[0].text.contains("本次：写入 2 台，失败 1 台"))
        << m_boxes.shown[0].text.toStdString();
    EXPECT_EQ(Count(), "本次：写入 2 台，失败 1 台");
    EXPECT_TRUE(UseContextMenu(*m_dlg, Qt::Key_R));
    EXPECT_TRUE(Line().text().isEmpty());
    EXPECT_TRUE(Line().toolTip().isEmpty());
    EXPECT_EQ(Count(), "本次：写入 0 台，失败 0 台");

    WriteUnit(CUnitPlay::UserCancels);
    EXPECT_TRUE(
        Line().text().startsWith(QStringLiteral("第 1 台：Demo Worked，延时 1:00，写入失败（用户取消传输）")))
        << Line().text().toStdString();
    EXPECT_EQ(Count(), "本次：写入 0 台，失败 1 台");
}

// In English the failure line is longer than its label: the brand and model stay whole, the line loses
// its end.
TEST_F(UnitLine, ALineTooLongIsCutAtItsEndNeverInsideTheNames) {
    CLanguageScope english(UiLanguage::English);
    m_dlg.reset();
    Open();
    WriteUnit(CUnitPlay::NeverAnswers);
    const QString full = Line().text();
    ASSERT_TRUE(full.startsWith(QStringLiteral("Unit 1: Demo Worked, "))) << full.toStdString();
    const QString shown = Line().ShownText();
    EXPECT_LE(Line().fontMetrics().horizontalAdvance(shown), Line().contentsRect().width());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Unit 1: Demo Worked, "))) << shown.toStdString();
    if (shown != full) {
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(full.startsWith(shown.chopped(1))) << shown.toStdString();
    }
    EXPECT_EQ(Line().toolTip(), full);
}

TEST_F(UnitLine, LongNamesAreShortenedInTheLineAndWholeForTheScreenReader) {
    const std::string brand = "这是一个非常非常长的投影机品牌名称";
    const std::string model = "PT-VERY-LONG-MODEL-NAME-WITH-MANY-LETTERS-0123456789";
    m_folder.Write("232Code/" + brand + "/" + model + ".ini", kModel);
    m_dlg.reset();
    Open(); // the long brand sorts after Demo: select it
    ListOf(*m_dlg, IDC_BRAND).Widget()->setCurrentRow(1);
    ListOf(*m_dlg, IDC_MODEL).Widget()->setCurrentRow(0);
    ASSERT_EQ(ListOf(*m_dlg, IDC_BRAND).Widget()->currentItem()->text(), QString::fromStdString(brand));

    std::vector<QString> announced;
    SetAccessibleUpdates([&](QAccessibleEvent& event) {
        if (event.object() == &Line() && event.type() == QAccessible::NameChanged) {
            announced.push_back(event.accessibleInterface()->text(QAccessible::Name));
        }
    });
    WriteUnit(CUnitPlay::Completes);
    SetAccessibleUpdates(nullptr);

    const QString full = Line().text();
    ASSERT_TRUE(full.startsWith(QString::fromStdString("第 1 台：" + brand + " " + model + "，延时 1:00，")))
        << full.toStdString();
    const QString shown = Line().ShownText();
    EXPECT_LE(Line().fontMetrics().horizontalAdvance(shown), Line().contentsRect().width());
    // Names longer than the line: it is cut at its end, as far as it fits.
    EXPECT_TRUE(shown.startsWith(QString::fromStdString("第 1 台：" + brand))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(full.startsWith(shown.chopped(1))) << shown.toStdString();
    // Nothing moved or grew.
    const CDialogUnits units(m_dlg->font());
    EXPECT_EQ(Line().geometry(), units.Rect(14, 401, 240, 10));
    EXPECT_EQ(LabelOf(*m_dlg, IDC_UNIT_COUNT)->geometry(), units.Rect(258, 401, 132, 10));
    // The whole line for whoever cannot read the shortened one.
    EXPECT_EQ(Line().toolTip(), full);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Line())->text(QAccessible::Name), full);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&Line())->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(announced, std::vector<QString>{full});
}

} // namespace

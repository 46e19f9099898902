#include "Accessibility.h"
#include "Chrome.h"
#include "ControlLock.h"
#include "CsvText.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "ElidedLabel.h"
#include "HandlerGuard.h"
#include "Lists.h"
#include "ScriptedMessageBoxes.h"
#include "Text.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A lock gives back only what it took: a control disabled before it stays disabled after it, and two
// locks over the same control (the download's and the test window's) leave it as it was.
TEST(ControlLock, EnablesAgainOnlyWhatItDisabled) {
    QPushButton enabled;
    QPushButton disabled;
    disabled.setEnabled(false);
    {
        CControlLock lock;
        lock.Lock({&enabled, &disabled, nullptr});
        EXPECT_FALSE(enabled.isEnabled());
        {
            CControlLock inner;
            inner.Lock({&enabled});
        }
        EXPECT_FALSE(enabled.isEnabled()) << "the inner lock took nothing";
        lock.Release();
        EXPECT_TRUE(enabled.isEnabled());
        EXPECT_FALSE(disabled.isEnabled());
        lock.Lock({&enabled});
    }
    EXPECT_TRUE(enabled.isEnabled()) << "the lock's end releases it";
    EXPECT_FALSE(disabled.isEnabled());
}

TEST(SortedLists, AddedEntriesGoToTheirPlaceInsertedOnesStay) {
    QListWidget widget;
    CListBox list;
    list.Attach(&widget, true);
    for (const char* name : {"nec", "Epson", "BenQ", "acer", "COM10", "COM2"}) {
        list.AddString(name);
    }
    QStringList texts;
    for (int i = 0; i < widget.count(); ++i) {
        texts << widget.item(i)->text();
    }
    EXPECT_EQ(texts, (QStringList{"acer", "BenQ", "COM10", "COM2", "Epson", "nec"}));
    list.InsertString(0, "zz");
    EXPECT_EQ(widget.item(0)->text(), "zz");
}

TEST(SortedLists, SelectingFromCodeRaisesNoNotification) {
    QListWidget widget;
    CListBox list;
    list.Attach(&widget, true);
    list.AddString("a");
    list.AddString("b");
    QSignalSpy spy(&widget, &QListWidget::itemSelectionChanged);
    list.SetCurSel(1);
    list.DeleteString(0);
    list.ResetContent();
    EXPECT_EQ(spy.count(), 0);

    QComboBox combo;
    combo.setEditable(true);
    CComboBox c;
    c.Attach(&combo, true);
    QSignalSpy comboSpy(&combo, &QComboBox::currentIndexChanged);
    c.AddString("9600");
    c.AddString("115200");
    EXPECT_EQ(c.GetCurSel(), -1) << "adding does not select";
    c.SetCurSel(1);
    EXPECT_EQ(comboSpy.count(), 0);
    EXPECT_EQ(c.GetLBText(c.GetCurSel()), "9600");
}

TEST(SortedLists, ReadingTheSelectionWithNoneSelectedIsAnError) {
    QListWidget widget;
    CListBox list;
    list.Attach(&widget, true);
    list.AddString("a");
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_THROW(list.GetText(list.GetCurSel()), std::runtime_error);
    list.SetCurSel(0);
    list.DeleteString(0);
    EXPECT_EQ(list.GetCurSel(), -1) << "a deleted entry leaves no selection";
    QComboBox combo;
    CComboBox c;
    c.Attach(&combo, false);
    EXPECT_THROW(c.GetLBText(c.GetCurSel()), std::runtime_error);
}

TEST(SortedLists, EntriesKeepTheirBytes) {
    QListWidget widget;
    CListBox list;
    list.Attach(&widget, true);
    const std::string gbk = "\xD6\xD0\xCE\xC4"; // 中文 in GBK: not UTF-8, shown decoded, kept as bytes
    list.AddString(gbk);
    list.AddString("\xE4\xB8\xAD"); // 中 in UTF-8
    EXPECT_EQ(list.GetText(widget.row(widget.findItems("中文", Qt::MatchExactly).value(0))), gbk);
    EXPECT_EQ(FromNameBytes("\xE4\xB8\xAD"), "中");
}

// The text layer's GBK decoder as the CSV import uses it: a sequence it cannot read, a lead byte cut off
// at the end included, makes the file no GBK text.
TEST(FileText, BadGbkIsFoundThroughTheTextLayersDecoder) {
    EXPECT_EQ(FileBytesAsUtf8("\xB0\xAE\xC6\xD5\xC9\xFA,EB"), "爱普生,EB");
    EXPECT_EQ(FromFileBytes("Epson\xD6"), QString("Epson") + QChar::ReplacementCharacter);
    for (const char* bytes : {"Epson,EB\xD6", "\x81\x7F,x", "\xFF,x"}) {
        const CDecodedCsv decoded = DecodeCsvBytes(bytes, CsvEncoding::Gbk, &FileBytesAsUtf8);
        EXPECT_NE(decoded.problem.find("不是有效的 GBK"), std::string::npos) << bytes;
    }
    EXPECT_EQ(DecodeCsvBytes("\xB0\xAE\xC6\xD5\xC9\xFA,EB", CsvEncoding::Gbk, &FileBytesAsUtf8).problem, "");
}

TEST(DialogUnitsTest, MapsCornersWithWindowsRounding) {
    const CDialogUnits units(6, 12); // 宋体 9 pt at 96 dpi
    EXPECT_EQ(units.Rect(0, 0, 404, 417), QRect(0, 0, 606, 626));
    EXPECT_EQ(units.Rect(19, 52, 110, 107), QRect(29, 78, 165, 161));
    EXPECT_EQ(MulDiv(5, 3, 2), 8);   // 7.5 rounds up
    EXPECT_EQ(MulDiv(-5, 3, 2), -8); // halves away from zero
}

// A run of the window tests on a system with one Chinese font (tests/fonts, ctest's test_*@uming and
// the like): the dialogs draw with that font, and no font of another package covers Chinese, so that
// the run shows how the dialogs look with that package alone.
TEST(DialogFontTest, IsTheFontOfTheRun) {
    const QString family = qEnvironmentVariable("QARVEX_TEST_FONT");
    if (family.isEmpty()) {
        GTEST_SKIP() << "a run on the system's fonts";
    }
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    ASSERT_TRUE(chinese.contains(family)) << family.toStdString() << " is not installed: apt-get install "
                                          << qEnvironmentVariable("QARVEX_TEST_FONT_PACKAGE").toStdString();
    EXPECT_EQ(DialogFont().family(), family);
    const QString maker = family.section(QLatin1Char(' '), 0, 0); // AR, WenQuanYi, Noto
    for (const QString& other : chinese) {
        EXPECT_TRUE(other.startsWith(maker)) << other.toStdString();
    }
}

TEST(BesidePositionTest, RightOfTheOwnerElseLeftElseOnTheScreenHidingAsLittleAsItCan) {
    const QRect screen(0, 0, 1366, 740);
    const QSize window(616, 498);
    const struct {
        QRect owner;
        QRect available;
        QPoint at;
        const char* what;
    } cases[] = {
        {{0, 0, 622, 674}, screen, {622, 0}, "room on the right: level with the owner"},
        {{700, 20, 622, 674}, screen, {84, 20}, "room on the left only"},
        {{100, 300, 622, 674}, screen, {722, 242}, "moved up to stay on the screen"},
        {{300, 0, 622, 674}, screen, {750, 0}, "no room either side: at the screen's edge with more room"},
        {{500, 0, 622, 674}, screen, {0, 0}, "no room either side, more room on the left"},
        {{10, 10, 622, 674}, {0, 0, 500, 400}, {0, 0}, "a window larger than the screen: its corner on it"},
        {{1366, 0, 622, 674}, {1366, 0, 1366, 740}, {1988, 0}, "a second screen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BesidePosition(c.owner, window, c.available), c.at) << c.what;
    }
}

TEST(HandlerGuardTest, AnEscapingErrorIsShownWithTheStopIcon) {
    CScriptedMessageBoxes boxes;
    RunGuarded(nullptr, [] { throw std::runtime_error("打开文件失败"); });
    RunGuarded(nullptr, [] { throw 42; });
    RunGuarded(nullptr, [] {});
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "打开文件失败");
    EXPECT_EQ(boxes.shown[0].icon, MbIcon::Stop);
    EXPECT_EQ(boxes.shown[0].caption, ApplicationTitle());
    EXPECT_EQ(ApplicationTitle(), "test_platform");
}

} // namespace

namespace {

// The real message boxes, whatever the user's locale: standard buttons in Chinese, the caption given,
// and the button pressed as the result.
TEST(RealMessageBoxes, ShowChineseButtonsAndReturnThePressedOne) {
    struct Case {
        MbButtons buttons;
        QStringList texts;
        int press; // index of the button to press
        int result;
        QMessageBox::ButtonRole defaultRole; // of the button that Enter presses
    };
    const Case cases[] = {
        {MbButtons::Ok, {"确定"}, 0, kIdOk, QMessageBox::AcceptRole},
        {MbButtons::YesNo, {"是", "否"}, 0, kIdYes, QMessageBox::YesRole},
        {MbButtons::YesNo, {"是", "否"}, 1, kIdNo, QMessageBox::YesRole},
        {MbButtons::YesNoDefaultNo, {"是", "否"}, 0, kIdYes, QMessageBox::NoRole},
        {MbButtons::YesNoDefaultNo, {"是", "否"}, 1, kIdNo, QMessageBox::NoRole},
    };
    for (const Case& c : cases) {
        QStringList shown;
        QString caption;
        QMessageBox::ButtonRole defaultRole = QMessageBox::InvalidRole;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            if (box->defaultButton()) {
                defaultRole = box->buttonRole(box->defaultButton());
            }
            QList<QAbstractButton*> buttons;
            for (QAbstractButton* b : box->buttons()) {
                // Mnemonics such as 是(&Y) are shown without the ampersand part.
                shown << b->text().remove(QRegularExpression("\\(&.\\)")).remove('&');
                buttons << b;
            }
            std::sort(buttons.begin(), buttons.end(), [&](QAbstractButton* a, QAbstractButton* b) {
                return box->buttonRole(a) == QMessageBox::YesRole &&
                       box->buttonRole(b) != QMessageBox::YesRole;
            });
            buttons.value(c.press)->click();
        });
        const int result = MessageBoxes().Show(nullptr, "text", "Qarvex", c.buttons, MbIcon::Question);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(caption, "Qarvex");
        if (c.buttons != MbButtons::Ok) {
            EXPECT_EQ(defaultRole, c.defaultRole);
        }
        std::sort(shown.begin(), shown.end());
        QStringList expected = c.texts;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
    }
}

// A question that does not wait: it is up when Ask returns, Enter answers its default No, a click answers
// its button, and a question whose handle goes away closes unanswered.
TEST(RealMessageBoxes, AQuestionIsUpWhileTheCallerGoesOn) {
    QWidget owner;
    owner.show();
    const auto openBox = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                return box;
            }
        }
        return static_cast<QMessageBox*>(nullptr);
    };
    const struct {
        const char* what;
        int answer; // 0: the handle goes first
    } cases[] = {{"Enter", kIdNo}, {"a click on 是", kIdYes}, {"the handle goes", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> answers;
        std::unique_ptr<CQuestion> question =
            MessageBoxes().Ask(&owner, "text", "Qarvex", MbButtons::YesNoDefaultNo, MbIcon::Question,
                               [&](int answer) { answers.push_back(answer); });
        QMessageBox* box = openBox();
        ASSERT_NE(box, nullptr) << "up when Ask returns";
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->buttonRole(box->defaultButton()), QMessageBox::NoRole);
        EXPECT_TRUE(answers.empty());
        if (c.answer == kIdNo) {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (c.answer == kIdYes) {
            box->button(QMessageBox::Yes)->click();
        } else {
            question.reset();
        }
        QApplication::processEvents();
        EXPECT_EQ(openBox(), nullptr);
        EXPECT_EQ(answers, c.answer ? std::vector<int>{c.answer} : std::vector<int>{});
        question.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(answers.size(), c.answer ? 1u : 0u) << "answered once";
    }
}

// A line cut in whole tokens: at a blank, or between quoted runs and names; never inside them.
TEST(ElidedAtTokens, CutsBetweenTokensWithAnEllipsis) {
    const QFontMetrics metrics(QApplication::font());
    const QString ellipsis(QChar(0x2026));
    const struct {
        const char* what;
        QString line;
        QString shown; // in a room just as wide
    } cases[] = {
        {"fits", "0A 1B 1C 1D", "0A 1B 1C 1D"},
        {"hex", "0A 1B 1C 1D", "0A 1B" + ellipsis},
        {"names", "<STX><ETX><CR>", "<STX>" + ellipsis},
        {"quoted run", "<STX>\"PWR ON\"<CR>", "<STX>\"PWR ON\"" + ellipsis},
        {"escaped quote", "\"A\\\"B C\"<CR><LF>", "\"A\\\"B C\"" + ellipsis},
        {"nothing whole fits", "\"PWR ON\"<CR>", ellipsis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shown = ElidedAtTokens(metrics, c.line, metrics.horizontalAdvance(c.shown));
        EXPECT_EQ(shown, c.shown) << shown.toStdString();
    }
}

TEST(RealMessageBoxes, DrawWithTheDialogPaletteUnderADarkTheme) {
    const QPalette previous = QApplication::palette();
    QPalette dark(Qt::white, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    QApplication::setPalette(dark);
    QColor text;
    QColor window;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->palette().color(QPalette::WindowText);
        window = box->palette().color(QPalette::Window);
        box->buttons().value(0)->click();
    });
    MessageBoxes().Show(nullptr, "text", "Qarvex", MbButtons::Ok, MbIcon::Information);
    QApplication::setPalette(previous);
    EXPECT_EQ(text, DialogPalette().color(QPalette::WindowText));
    EXPECT_EQ(window, DialogPalette().color(QPalette::Window));
}

} // namespace

namespace {

enum : int { kIdLabelled = 1, kIdFramed = 2, kIdOwnName = 3, kIdUnnamed = 4 };

// A label names the control it is for and becomes its buddy; a frame names its control without a
// relation; a control's own name wins over its label's; mnemonics and trailing blanks are not spoken.
TEST(TemplateNames, LabelsAndFramesNameTheirControls) {
    const CControlTemplate controls[] = {
        {-1, CtlKind::Static, "端口(&P) ", 0, 0, 20, 8, kIdLabelled},
        {kIdLabelled, CtlKind::Edit, "", 20, 0, 40, 12},
        {-1, CtlKind::GroupBox, "开机", 0, 20, 80, 30, kIdFramed},
        {kIdFramed, CtlKind::ReadOnlyEdit, "", 4, 30, 60, 12},
        {kIdOwnName, CtlKind::Combo, "", 0, 60, 40, 40, 0, "链路波特率"},
        {-1, CtlKind::Static, "baud", 44, 60, 20, 8, kIdOwnName},
        {kIdUnnamed, CtlKind::Edit, "", 0, 80, 40, 12},
    };
    QDialog dialog;
    const QHash<int, QWidget*> items = CreateTemplateControls(dialog, CDialogUnits(dialog.font()), controls);
    const struct {
        int id;
        const char* name;
        const char* buddyOf; // the label whose buddy the control is
    } expected[] = {
        {kIdLabelled, "端口(P)", "端口(&P) "},
        {kIdFramed, "开机", nullptr},
        {kIdOwnName, "链路波特率", "baud"},
        {kIdUnnamed, "", nullptr},
    };
    for (const auto& e : expected) {
        QWidget* control = items.value(e.id);
        ASSERT_NE(control, nullptr) << e.id;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), e.name) << e.id;
        QStringList buddyOf;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->buddy() == control) {
                buddyOf << label->text();
            }
        }
        EXPECT_EQ(buddyOf, e.buddyOf ? QStringList{e.buddyOf} : QStringList{}) << e.id;
    }
}

} // namespace

namespace {

// A line too long for its label gives up the part marked for it first, then its end; what fits is drawn
// as it is. Its text stays whole, and a cut one is its tool tip (not a tip set for an earlier text).
TEST(ElidedLabel, ShortensTheMarkedPartFirstThenTheEnd) {
    CElidedLabel label;
    label.setToolTip(QStringLiteral("an earlier text"));
    label.resize(label.fontMetrics().horizontalAdvance(QStringLiteral("第 1 台：AB，延时 1:00，完成")), 20);
    const QString ellipsis(QChar(0x2026));
    const struct {
        const char* what;
        QString text;
        int from, count; // the part to shorten
        QString head;    // what the shown text starts with
        QString tail;    // and ends with
        bool shortened;
    } cases[] = {
        {"fits", "第 1 台：AB，延时 1:00，完成", 6, 2, "第 1 台：AB，", "完成", false},
        {"long names", "第 1 台：ABCDEFGHIJKLMNOPQRSTUVWXYZ，延时 1:00，完成", 6, 26, "第 1 台：",
         "，延时 1:00，完成", true},
        {"no part marked", "第 1 台：ABCDEFGHIJKLMNOPQRSTUVWXYZ，延时 1:00，完成", 0, 0, "第 1 台：ABC",
         ellipsis, true},
        {"the rest alone too long", "第 1 台：AB，延时 1:00，完成完成完成完成完成完成完成完成", 6, 2,
         "第 1 台：", ellipsis, true},
    };
    for (const auto& c : cases) {
        label.setText(c.text);
        label.SetShortenedPart(c.from, c.count);
        const QString shown = label.ShownText();
        EXPECT_EQ(label.text(), c.text) << c.what;
        EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.contentsRect().width()) << c.what;
        EXPECT_TRUE(shown.startsWith(c.head)) << c.what << ": " << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.tail)) << c.what << ": " << shown.toStdString();
        EXPECT_EQ(shown != c.text, c.shortened) << c.what << ": " << shown.toStdString();
        EXPECT_EQ(label.ToolTipText(), c.shortened ? c.text : label.toolTip()) << c.what;
    }
}

} // namespace

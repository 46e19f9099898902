#include "DialogUnits.h"
#include "HandlerGuard.h"
#include "Lists.h"
#include "ScriptedMessageBoxes.h"
#include "Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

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

TEST(DialogUnitsTest, MapsCornersWithWindowsRounding) {
    const CDialogUnits units(6, 12); // 宋体 9 pt at 96 dpi
    EXPECT_EQ(units.Rect(0, 0, 404, 417), QRect(0, 0, 606, 626));
    EXPECT_EQ(units.Rect(19, 52, 110, 107), QRect(29, 78, 165, 161));
    EXPECT_EQ(MulDiv(5, 3, 2), 8);   // 7.5 rounds up
    EXPECT_EQ(MulDiv(-5, 3, 2), -8); // halves away from zero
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

} // namespace

// The main window and the keyboard: no key ends the sitting (the port open, the units counted), Enter does
// what a click does where the focus is, the focus starts on the brand list and Tab goes the way the eye
// reads the window.
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "RecordedExit.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class Keys : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write("232Code/Epson/EB-X41.ini", "BaudRate=9600\r\nParity=0\r\nOpen=01\r\n");
        m_folder.Write("232Code/NEC/P1.ini", "BaudRate=9600\r\nParity=0\r\nOpen=02\r\n");
        m_window = std::make_unique<CQarvexDlg>();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        QObject::connect(m_window.get(), &QDialog::finished, [this](int) { ++m_finished; });
    }

    // The key as the keyboard sends it: to the widget with the focus, on to its parents when it ignores it.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the focus: the window is gone";
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }

    // The id of the control that has the focus (an editable combo's field stands for its combo), or -1.
    int FocusedId() const {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (w->objectName().startsWith(QLatin1String("IDC_"))) {
                return w->objectName().mid(4).toInt();
            }
        }
        return -1;
    }

    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
    CRecordedExit m_exit;
    std::unique_ptr<CQarvexDlg> m_window;
    CQarvexDlg& Dlg() const { return *m_window; }
    int m_finished = 0;
};

TEST_F(Keys, EnterAndEscapeNeverEndTheWindow) {
    ListOf(Dlg(), IDC_BRAND).Widget()->setCurrentRow(0);
    ListOf(Dlg(), IDC_MODEL).Widget()->setCurrentRow(0);
    const int controls[] = {IDC_BRAND,     IDC_MODEL,     IDC_PORT,        IDC_LINK_BAUD,
                            IDC_DELAY_MIN, IDC_DELAY_SEC, IDC_PROTOCOL_V2, IDC_PROTOCOL_V1};
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                          {Qt::Key_Enter, Qt::KeypadModifier},
                                                          {Qt::Key_Escape, Qt::NoModifier}};
    for (int id : controls) {
        for (const auto& [key, modifiers] : keys) {
            Dlg().GetDlgItem(id)->setFocus();
            ASSERT_EQ(FocusedId(), id);
            Press(key, modifiers);
            EXPECT_TRUE(Dlg().isVisible()) << id << " " << key;
            EXPECT_EQ(m_finished, 0) << id << " " << key;
        }
    }
    EXPECT_TRUE(m_exit.m_statuses.empty());
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
    // Nothing the keys did changed the loaded model.
    EXPECT_EQ(Dlg().Library().LoadedModel(), "EB-X41");
}

TEST_F(Keys, EnterInAListSelectsItsCurrentEntryAsAClickDoes) {
    QListWidget* brands = ListOf(Dlg(), IDC_BRAND).Widget();
    brands->setFocus();
    // The cursor on NEC, nothing selected yet (as the arrow keys with Ctrl leave it).
    brands->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(brands->selectedItems().isEmpty());
    Press(Qt::Key_Return);
    EXPECT_EQ(ListOf(Dlg(), IDC_BRAND).GetCurSel(), 1);
    QListWidget* models = ListOf(Dlg(), IDC_MODEL).Widget();
    ASSERT_EQ(models->count(), 1);
    EXPECT_EQ(models->item(0)->text(), "P1");

    models->setFocus();
    models->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    Press(Qt::Key_Return);
    EXPECT_EQ(Dlg().Library().LoadedModel(), "P1");
    EXPECT_EQ(m_finished, 0);
}

TEST_F(Keys, EnterInAComboTakesTheTypedTextWhenItNamesAnEntry) {
    const struct {
        int id;
        const char* typed;
        int selected; // afterwards
    } cases[] = {
        {IDC_DELAY_MIN, "3", 3},
        {IDC_DELAY_SEC, "45", 45},
        {IDC_DELAY_MIN, "7", 3}, // no entry: the text stays as typed, the entry as it was
    };
    for (const auto& c : cases) {
        auto* combo = ControlOf<QComboBox>(Dlg(), c.id);
        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), QString::fromUtf8(c.typed));
        Press(Qt::Key_Return);
        EXPECT_EQ(combo->currentIndex(), c.selected) << c.typed;
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.typed));
    }
    EXPECT_EQ(m_finished, 0);
}

TEST_F(Keys, TheFocusStartsOnTheBrandListAndSpaceThereWritesNothing) {
    EXPECT_EQ(FocusedId(), IDC_BRAND);
    Press(Qt::Key_Space);
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
    EXPECT_EQ(ButtonOf(Dlg(), IDC_WRITE_UNIT)->text(), "写入一体机");
}

TEST_F(Keys, TabFollowsTheEyeAndSkipsTheCodeFields) {
    ASSERT_EQ(FocusedId(), IDC_BRAND);
    std::vector<int> order{FocusedId()};
    for (int i = 0; i < 20; ++i) {
        Press(Qt::Key_Tab);
        if (FocusedId() == IDC_BRAND) {
            break;
        }
        order.push_back(FocusedId());
    }
    const std::vector<int> expected = {
        IDC_BRAND,       IDC_MODEL,     IDC_DELAY_MIN,  IDC_DELAY_SEC, IDC_PORT,         IDC_LINK_BAUD,
        IDC_PROTOCOL_V2, IDC_OPEN_PORT, IDC_WRITE_UNIT, IDC_ADD,       IDC_DELETE_BRAND, IDC_DELETE_MODEL,
    };
    EXPECT_EQ(order, expected);
    // Back against the same way.
    Press(Qt::Key_Backtab);
    EXPECT_EQ(FocusedId(), IDC_DELETE_MODEL);
}

// V1.0 and V2.0 are one choice: Tab comes to the checked one, Space there changes nothing, the arrow
// keys choose the other, and Tab comes to that one next time.
TEST_F(Keys, TabComesToTheCheckedProtocolAndSpaceThereChangesNothing) {
    const struct {
        int checked;
        const char* linkRate;
    } steps[] = {{IDC_PROTOCOL_V2, "9600"}, {IDC_PROTOCOL_V1, "115200"}};
    auto* linkRate = ControlOf<QComboBox>(Dlg(), IDC_LINK_BAUD);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.checked);
        linkRate->setFocus();
        Press(Qt::Key_Tab);
        ASSERT_EQ(FocusedId(), step.checked);
        Press(Qt::Key_Space);
        EXPECT_TRUE(ControlOf<QRadioButton>(Dlg(), step.checked)->isChecked());
        EXPECT_EQ(linkRate->currentText(), step.linkRate);
        EXPECT_EQ(Dlg().Port().Protocol(), step.checked == IDC_PROTOCOL_V1 ? 0 : 1);
        Press(Qt::Key_Backtab);
        EXPECT_EQ(FocusedId(), IDC_LINK_BAUD);
        // Up to the other one, which it checks (and its link rate with it).
        linkRate->setFocus();
        Press(Qt::Key_Tab);
        Press(step.checked == IDC_PROTOCOL_V2 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_NE(FocusedId(), step.checked);
    }
    EXPECT_TRUE(ControlOf<QRadioButton>(Dlg(), IDC_PROTOCOL_V2)->isChecked());
    EXPECT_EQ(linkRate->currentText(), "9600");
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
}

// A menu opened from the keyboard starts on its first entry, so that Enter chooses something.
TEST_F(Keys, AMenuOpenedFromTheKeyboardHasItsFirstEntryActive) {
    QListWidget* models = ListOf(Dlg(), IDC_MODEL).Widget();
    ListOf(Dlg(), IDC_BRAND).Widget()->setCurrentRow(0);
    models->setCurrentRow(0);
    const struct {
        const char* what;
        QWidget* target;
        QContextMenuEvent::Reason reason;
        const char* firstEntry; // nullptr: no entry active
    } cases[] = {
        {"the model list, Menu key", models, QContextMenuEvent::Keyboard, "修改"},
        {"the model list, mouse", models->viewport(), QContextMenuEvent::Mouse, nullptr},
        {"the window, Shift+F10", &Dlg(), QContextMenuEvent::Keyboard, "关于 Qarvex(&A)..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString active = QStringLiteral("(none)");
        bool shown = false;
        // Looked at once the menu is up, from its own loop (the window's menu) or the program's.
        QTimer::singleShot(30, &Dlg(), [&] {
            for (QMenu* menu : Dlg().findChildren<QMenu*>()) {
                if (menu->isVisible()) {
                    shown = true;
                    active = menu->activeAction() ? menu->activeAction()->text() : QStringLiteral("(none)");
                    menu->close();
                }
            }
        });
        const QPoint at =
            c.target == &Dlg() ? QPoint(5, 5) : models->visualItemRect(models->item(0)).center();
        QContextMenuEvent event(c.reason, at, c.target->mapToGlobal(at));
        QApplication::sendEvent(c.target, &event);
        QTest::qWait(100);
        ASSERT_TRUE(shown);
        EXPECT_EQ(active, c.firstEntry ? QString::fromUtf8(c.firstEntry) : QStringLiteral("(none)"));
    }
}

} // namespace

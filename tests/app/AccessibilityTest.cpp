// The main dialog as a screen reader presents it: every control named by the label beside it, labelled
// by it where a label is, the code fields read-only, the lamp saying what it shows, the status line
// announcing what it says.
#include "Accessibility.h"
#include "AccessibleControls.h"
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "LanguageScope.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QGroupBox>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using R = QAccessible::Role;

// The names a freshly built dialog has in Chinese, so the lamp says closed and the counts are 0.
// The first test also uses the table as the full list of controls: a new direct child named IDC_
// and a number needs a row here, unless it is excepted there like the status line and the unit
// line.
const CAccessibleExpectation kMainDialog[] = {
    {IDC_WRITE_UNIT, "写入一体机", R::Button},
    {IDC_POWER_ON, "开机", R::EditableText},
    {IDC_POWER_OFF, "关机", R::EditableText},
    {IDC_VGA, "VGA", R::EditableText},
    {IDC_HDMI, "HDMI", R::EditableText},
    {IDC_PANEL, "参数", R::Grouping},
    {IDC_DELAY_MIN, "延迟关机时间（分）", R::ComboBox, "分"},
    {IDC_BRAND, "品牌", R::List, "品牌"},
    {IDC_MODEL, "型号", R::List, "型号"},
    {IDC_DELAY_SEC, "延迟关机时间（秒）", R::ComboBox, "秒"},
    {IDC_PORT, "Serial ID", R::ComboBox, "Serial ID"},
    {IDC_PARITY, "奇偶", R::ComboBox, "奇偶"},
    {IDC_BAUD, "波特率", R::ComboBox, "波特率"},
    {IDC_ADD, "增加", R::Button},
    {IDC_DELETE_BRAND, "删除品牌", R::Button},
    {IDC_DELETE_MODEL, "删除型号", R::Button},
    {IDC_LINK_BAUD, "链路波特率", R::ComboBox, "baud"},
    {IDC_PROTOCOL_V1, "V1.0", R::RadioButton},
    {IDC_PROTOCOL_V2, "V2.0", R::RadioButton},
    {IDC_OPEN_PORT, "打开串口", R::Button},
    {IDC_PORT_LAMP, "串口已关闭", R::Graphic},
    {IDC_UNIT_COUNT, "本次：写入 0 台，失败 0 台", R::StaticText},
};

// Each test builds its dialog in its own body, so the folder and the scripted message boxes exist
// before the dialog and outlive it.
class Accessible : public ::testing::Test {
protected:
    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
};

// Works in two directions: each row of the table is looked up in the dialog, then the dialog's
// children are looked up in the table. The first pass alone would not notice a control that has no
// row.
TEST_F(Accessible, EveryControlOfTheMainDialogIsNamedByItsLabel) {
    CQarvexDlg dlg;
    std::set<int> listed;
    for (const CAccessibleExpectation& e : kMainDialog) {
        ExpectAccessible(dlg.GetDlgItem(e.id), e);
        listed.insert(e.id);
    }
    // Nothing a user reaches is left out, nor unnamed: every control with an id but the status line and the
    // unit line (named by what they say) and every frame.
    for (QWidget* control : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Object names are "IDC_" and the number of the id, so mid(4) leaves the digits. A name
        // with something else after the prefix converts to 0 and is reported, as long as no row
        // has the id 0.
        const QString id = control->objectName();
        if (id.startsWith(QLatin1String("IDC_")) && id != QStringLiteral("IDC_%1").arg(IDC_STATUS) &&
            id != QStringLiteral("IDC_%1").arg(IDC_UNIT_LINE)) {
            EXPECT_EQ(listed.count(id.mid(4).toInt()), 1u) << id.toStdString() << " is not in the table";
        }
        // A group box usually takes no focus, so it is asked for by type; otherwise a frame
        // without a name would pass unnoticed.
        if (control->focusPolicy() != Qt::NoFocus || qobject_cast<QGroupBox*>(control)) {
            EXPECT_FALSE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty())
                << id.toStdString();
        }
    }
}

TEST_F(Accessible, InEnglishTheControlsAreNamedByTheirEnglishLabels) {
    // Declared before the dialog, so the language is set when the dialog is built and stays until
    // it is destroyed.
    const CLanguageScope english(UiLanguage::English);
    CQarvexDlg dlg;
    // A sample with one row or more for each kind of control that matters here, not the whole
    // table; the Chinese test covers completeness.
    const CAccessibleExpectation inEnglish[] = {
        {IDC_WRITE_UNIT, "Write to unit", R::Button},
        {IDC_POWER_ON, "Power on", R::EditableText},
        {IDC_BRAND, "Brand", R::List, "Brand"},
        {IDC_DELAY_MIN, "Delayed power-off (min)", R::ComboBox, "min"},
        {IDC_LINK_BAUD, "Link rate", R::ComboBox, "baud"},
        {IDC_PORT_LAMP, "Port closed", R::Graphic},
    };
    for (const CAccessibleExpectation& e : inEnglish) {
        ExpectAccessible(dlg.GetDlgItem(e.id), e);
    }
}

// A read-only field must still offer its whole text by character, word and line, while the states
// and interfaces that promise editing are absent.
TEST_F(Accessible, TheCodeFieldsAreReadOnlyAndReadTheirCode) {
    CQarvexDlg dlg;
    for (int id : {IDC_POWER_ON, IDC_POWER_OFF, IDC_VGA, IDC_HDMI}) {
        EditOf(dlg, id)->setText(QStringLiteral("02 50 4F 4E 03"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(EditOf(dlg, id));
        EXPECT_TRUE(iface->state().readOnly) << id;
        EXPECT_FALSE(iface->state().editable) << id;
        // No tab stop (Tab would land on a field that shows no focus), yet read whole by a screen reader.
        EXPECT_FALSE(iface->state().focusable) << id;
        EXPECT_EQ(EditOf(dlg, id)->focusPolicy(), Qt::NoFocus) << id;
        EXPECT_EQ(iface->text(QAccessible::Value), "02 50 4F 4E 03") << id;
        // The text interface is what lets a reader move through the code piece by piece; the value
        // above gives it only as a whole. It is asserted, as the following lines use the pointer.
        QAccessibleTextInterface* text = iface->textInterface();
        ASSERT_NE(text, nullptr) << id;
        // Five codes of two digits and four blanks between them: 10 + 4 = 14.
        EXPECT_EQ(text->characterCount(), 14);
        EXPECT_EQ(text->text(0, 14), "02 50 4F 4E 03");
        int start = 0;
        int end = 0;
        // Offset 4 is the "0" of "50", a word that starts at 3 and ends before 5.
        EXPECT_EQ(text->textAtOffset(4, QAccessible::WordBoundary, &start, &end), "50");
        EXPECT_EQ(std::pair(start, end), std::pair(3, 5));
        // The character after offset 4 is the blank at 5. Before offset 0 there is nothing, so the
        // next check expects an empty text.
        EXPECT_EQ(text->textAfterOffset(4, QAccessible::CharBoundary, &start, &end), " ");
        EXPECT_EQ(text->textBeforeOffset(0, QAccessible::CharBoundary, &start, &end), "");
        EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), "02 50 4F 4E 03");
        // Nothing of it can be edited through assistive technology.
        EXPECT_EQ(iface->editableTextInterface(), nullptr) << id;
    }
}

// The captions are too short to tell the two delete buttons apart by ear, so the tool tip and the
// accessible name carry the full meaning while the caption stays.
TEST_F(Accessible, TheDeleteButtonsSayWhatTheyDeleteWithTheirCaptionsAsTheyWere) {
    for (UiLanguage language : {UiLanguage::Chinese, UiLanguage::English}) {
        const CLanguageScope scope(language);
        // Built anew in each round, inside the scope, so that no text of the round before is left
        // in it.
        CQarvexDlg dlg;
        const bool english = language == UiLanguage::English;
        const struct {
            int id;
            // Null where the caption says enough by itself; then only the caption is compared.
            const char* caption;
            const char* what;
        } buttons[] = {
            {IDC_ADD, english ? "Add" : "增加", nullptr},
            {IDC_DELETE_BRAND, english ? "Delete" : "删除", english ? "Delete brand" : "删除品牌"},
            {IDC_DELETE_MODEL, "DEL", english ? "Delete model" : "删除型号"},
        };
        for (const auto& b : buttons) {
            QPushButton* button = ButtonOf(dlg, b.id);
            EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.id;
            if (b.what) {
                EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.what)) << b.id;
                EXPECT_EQ(NameOf(QAccessible::queryAccessibleInterface(button)), b.what) << b.id;
            }
        }
    }
}

// Checks the tree a combo box presents: its value, its states, its children in a fixed order, and
// the action that opens it.
TEST_F(Accessible, ComboBoxesKeepTheirEntriesAndFieldUnderTheirName) {
    CQarvexDlg dlg;
    const struct {
        int id;
        bool editable;
    } combos[] = {{IDC_LINK_BAUD, true}, {IDC_DELAY_SEC, true}, {IDC_BAUD, false}, {IDC_PARITY, false}};
    for (const auto& c : combos) {
        auto* combo = ControlOf<QComboBox>(dlg, c.id);
        // The second entry, so that a value stuck at the first one would be noticed.
        combo->setCurrentIndex(1);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(combo);
        EXPECT_EQ(iface->text(QAccessible::Value), combo->itemText(1)) << c.id;
        EXPECT_EQ(iface->state().editable, c.editable) << c.id;
        EXPECT_TRUE(iface->state().expandable) << c.id;
        // The drop-down list with every entry, then the field of an editable one.
        ASSERT_EQ(iface->childCount(), c.editable ? 2 : 1) << c.id;
        QAccessibleInterface* list = iface->child(0);
        ASSERT_NE(list, nullptr) << c.id;
        EXPECT_EQ(list->role(), QAccessible::List) << c.id;
        EXPECT_EQ(list->childCount(), combo->count()) << c.id;
        // indexOfChild must be the inverse of child: the list is 0, and the field of an editable
        // box is 1.
        EXPECT_EQ(iface->indexOfChild(list), 0) << c.id;
        if (c.editable) {
            EXPECT_EQ(iface->child(1)->object(), combo->lineEdit()) << c.id;
            EXPECT_EQ(iface->indexOfChild(iface->child(1)), 1) << c.id;
        }
        EXPECT_TRUE(
            iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()))
            << c.id;
    }
    // Showing the menu drops the list down, and again closes it.
    dlg.show();
    QAccessibleInterface* link =
        QAccessible::queryAccessibleInterface(ControlOf<QComboBox>(dlg, IDC_LINK_BAUD));
    // The same action is sent twice because it toggles: the first call must expand the box and the
    // second collapse it.
    link->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(link->state().expanded);
    link->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(link->state().expanded);
}

// The port is opened on a pseudo-terminal (CPty; under Wine one linked as a COM port).
TEST_F(Accessible, TheLampSaysWhetherThePortIsOpen) {
    // Declared before the dialog, so the terminal is still there for as long as the dialog may
    // hold its port open.
    CPty pty;
    const QString path = QString::fromStdString(pty.SlavePath());
    CQarvexDlg dlg(nullptr, {path});
    ListThePorts(dlg);
    CComboBox port = ComboOf(dlg, IDC_PORT);
    port.SetCurSel(port.FindStringExact(path));
    // This one interface is asked before, between and after the clicks, so its name has to follow
    // the port and cannot be fixed when the interface is made.
    QAccessibleInterface* lamp = QAccessible::queryAccessibleInterface(LabelOf(dlg, IDC_PORT_LAMP));
    EXPECT_EQ(NameOf(lamp), "串口已关闭");
    ButtonOf(dlg, IDC_OPEN_PORT)->click();
    // Asserted, because with a port that did not open the names below would say nothing about the
    // lamp.
    ASSERT_TRUE(dlg.Port().IsOpen());
    EXPECT_EQ(NameOf(lamp), "串口已打开");
    ButtonOf(dlg, IDC_OPEN_PORT)->click();
    EXPECT_EQ(NameOf(lamp), "串口已关闭");
}

// The accessibility updates of one object while it lives: what assistive technology would hear of it.
class CRecordedUpdates {
public:
    explicit CRecordedUpdates(QObject* object) {
        // The handler keeps this and the bare object pointer. Events of other objects are dropped,
        // so the list holds only what the watched one sent.
        SetAccessibleUpdates([this, object](QAccessibleEvent& event) {
            if (event.object() == object) {
                // The name is read while the event is handled, so a later change of the text does
                // not alter what was recorded.
                m_updates.emplace_back(event.type(), NameOf(event.accessibleInterface()));
            }
        });
    }
    // Takes the handler away before the members go; an update arriving later would otherwise write
    // into a destroyed list.
    ~CRecordedUpdates() { SetAccessibleUpdates(nullptr); }
    // No copies: the handler would go on filling the original, and the end of either object would
    // remove it for both.
    CRecordedUpdates(const CRecordedUpdates&) = delete;
    CRecordedUpdates& operator=(const CRecordedUpdates&) = delete;

    // The names the object had at its name changes.
    std::vector<std::string> NameChanges() const {
        std::vector<std::string> names;
        for (const auto& [type, name] : m_updates) {
            if (type == QAccessible::NameChanged) {
                names.push_back(name);
            }
        }
        return names;
    }

private:
    std::vector<std::pair<QAccessible::Event, std::string>> m_updates;
};

TEST_F(Accessible, TheStatusLineAnnouncesEachChange) {
    // Both files are written before the dialog is built. They differ only in BaudRate, where
    // "fast" is no number, so the message must come from that line.
    m_folder.Write("232Code/Acme/Bad.ini",
                   "BaudRate=fast\r\nParity=0\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n");
    m_folder.Write("232Code/Acme/Good.ini",
                   "BaudRate=9600\r\nParity=0\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n");
    CQarvexDlg dlg;
    QLabel* status = LabelOf(dlg, IDC_STATUS);
    // Starts after the dialog is built, so updates from its construction are not counted, and is
    // destroyed before the dialog that owns the label.
    CRecordedUpdates updates(status);
    QListWidget* models = ControlOf<QListWidget>(dlg, IDC_MODEL);
    const auto row = [](QListWidget* list, const char* text) {
        // A text that is not in the list gives a null item and so row -1, which selects nothing.
        return list->row(list->findItems(QString::fromUtf8(text), Qt::MatchExactly).value(0));
    };
    // The brand is chosen first; the rows of its models are looked up only afterwards.
    ControlOf<QListWidget>(dlg, IDC_BRAND)
        ->setCurrentRow(row(ControlOf<QListWidget>(dlg, IDC_BRAND), "Acme"));
    models->setCurrentRow(row(models, "Bad"));
    const std::string problem = status->text().toStdString();
    ASSERT_FALSE(problem.empty());
    // Loading the same model again says nothing new; a good model clears the line, which is heard too: the
    // empty line is heard by its own name.
    models->setCurrentRow(-1);
    // The row was set to -1 in between, because choosing the row that is already current changes
    // nothing and would not load the model again.
    models->setCurrentRow(row(models, "Bad"));
    models->setCurrentRow(row(models, "Good"));
    EXPECT_TRUE(status->text().isEmpty());
    // Three loads, two announcements: the repeated problem is left out, and the cleared line is
    // heard by its fallback name.
    EXPECT_EQ(updates.NameChanges(), (std::vector<std::string>{problem, "状态栏"}));
}

// Every name a screen reader can reach in the window, the controls' and the labels' alike.
void CollectNames(QAccessibleInterface* iface, std::vector<QString>& names, int depth = 0) {
    // Guards against a missing child and bounds the walk: with the root at depth 0, levels 0 to 12
    // are collected and deeper ones are left out without a sign.
    if (!iface || depth > 12) {
        return;
    }
    names.push_back(iface->text(QAccessible::Name));
    for (int i = 0; i < iface->childCount(); ++i) {
        CollectNames(iface->child(i), names, depth + 1);
    }
}

// Runs the same checks in both languages, since a blank at the end of a name may come from one
// translation only.
TEST_F(Accessible, TheProtocolIsAGroupTheEmptyStatusLineHasANameAndNoNameEndsInABlank) {
    const struct {
        UiLanguage language;
        const char* group;
        const char* emptyStatus;
    } cases[] = {{UiLanguage::Chinese, "协议", "状态栏"}, {UiLanguage::English, "Protocol", "Status line"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        const CLanguageScope language(c.language);
        CQarvexDlg dlg;
        for (int id : {IDC_PROTOCOL_V1, IDC_PROTOCOL_V2}) {
            // The parent is asked of the accessible interface, not of the widget: the group has to
            // be found where a screen reader looks for it.
            QAccessibleInterface* group = QAccessible::queryAccessibleInterface(dlg.GetDlgItem(id))->parent();
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->role(), R::Grouping) << id;
            EXPECT_EQ(NameOf(group), c.group) << id;
        }
        QLabel* status = LabelOf(dlg, IDC_STATUS);
        // The fallback name belongs to the empty line only, so the check below would mean nothing
        // if the dialog started with a message.
        ASSERT_TRUE(status->text().isEmpty());
        EXPECT_EQ(NameOf(QAccessible::queryAccessibleInterface(status)), c.emptyStatus);
        std::vector<QString> names;
        CollectNames(QAccessible::queryAccessibleInterface(&dlg), names);
        // Guards the loop below, which would pass without checking anything if the walk had found
        // no names.
        EXPECT_GT(names.size(), 30u);
        for (const QString& name : names) {
            // trimmed() cuts both ends, so a blank at the start fails as well. An empty name
            // passes here; the first test is the one that refuses it, for controls that take focus
            // and for frames.
            EXPECT_EQ(name, name.trimmed()) << "\"" << name.toStdString() << "\"";
        }
    }
}

} // namespace

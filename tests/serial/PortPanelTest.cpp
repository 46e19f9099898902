// The port panel on its own, behind a small fake of its window: which port a press of the open button
// opens, from what the port list shows selected and what is typed into its field.
#include "PortPanel.h"
#include "MessageBoxes.h"
#include "PortNames.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

// Stands in for the dialog: real combo boxes hold the choice, while button text, lamp and protocol
// are merely stored for the test to read. It never reports a running download and offers no owner
// window.
class CFakePortView : public CPortView {
public:
    CFakePortView() {
        // The field has to be editable, or the rows with typed text could not set any.
        m_portWidget.setEditable(true);
        m_ports.Attach(&m_portWidget, true);
        m_rates.Attach(&m_rateWidget, true);
    }

    CComboBox& PortCombo() override { return m_ports; }
    CComboBox& LinkRateCombo() override { return m_rates; }
    void ShowPortButtonText(const QString& text) override { m_buttonText = text; }
    void ShowPortLamp(const QPixmap& picture, bool) override { m_lamp = picture; }
    int CheckedProtocol() const override { return m_checked; }
    void CheckProtocol(int protocol) override { m_checked = protocol; }
    bool DownloadRunning() const override { return false; }
    QWidget* OwnerWindow() override { return nullptr; }

    // The widgets are declared before the wrappers attached to them, so they are built first and
    // destroyed last.
    QComboBox m_portWidget;
    QComboBox m_rateWidget;
    CComboBox m_ports;
    CComboBox m_rates;
    QString m_buttonText;
    QPixmap m_lamp;
    // Matches neither protocol 0 nor 1, so no protocol is checked until the panel sets one.
    int m_checked = -1;
};

QString PathOf(const CPty& pty) {
    return QString::fromStdString(pty.SlavePath());
}

TEST(PortPanel, OpensTheSelectedEntryUnlessTheTypedTextNamesAnother) {
    CScriptedMessageBoxes boxes;
    CPty first;
    CPty second;
    CPty unlisted;
    // These values index the ptys array below, so both must keep the same order.
    enum Which { First, Second, Unlisted };
    struct {
        const char* name;
        std::optional<Which> selected;
        // A null string and a blank one differ here: null leaves the field alone, while the two
        // spaces of the last row really are typed and must count as nothing.
        QString typed;               // null: the field shows the selection
        std::optional<Which> opened; // none: refused, nothing chosen
    } const cases[] = {
        {"the selection", First, QString(), First},
        {"the selection, typed as listed", First, PathOf(first), First},
        {"another entry typed", First, PathOf(second), Second},
        {"another entry typed with spaces", First, "  " + PathOf(second) + " ", Second},
        {"an entry typed, none selected", std::nullopt, PathOf(second), Second},
        {"a path typed that is not listed", First, PathOf(unlisted), Unlisted},
        {"nothing selected or typed", std::nullopt, QStringLiteral("  "), std::nullopt},
    };
    const CPty* ptys[] = {&first, &second, &unlisted};
    for (const auto& c : cases) {
        boxes.shown.clear();
        CFakePortView view;
        CPortPanel panel(view, {PathOf(first), PathOf(second)});
        panel.OnInitDialog();
        panel.RefreshPortList();
        // Without a selection the index is -1, which clears the current entry. The lookup works
        // only after the list has been refreshed.
        const int entry = c.selected ? view.m_ports.FindStringExact(PathOf(*ptys[*c.selected])) : -1;
        ASSERT_TRUE(!c.selected || entry >= 0) << c.name;
        view.m_ports.SetCurSel(entry);
        if (!c.typed.isNull()) {
            // Typed after selecting, because a new selection would overwrite the field with its
            // own text.
            view.m_portWidget.setEditText(c.typed);
        }

        if (!c.opened) {
            // Called directly, the panel reports a missing choice by an exception and shows no box
            // itself; the port stays closed.
            EXPECT_THROW(panel.OnOpenClosePort(), std::runtime_error) << c.name;
            EXPECT_FALSE(panel.IsOpen()) << c.name;
            EXPECT_FALSE(panel.Comm().GetPortOpen()) << c.name;
            EXPECT_TRUE(boxes.shown.empty()) << c.name;
            continue;
        }
        panel.OnOpenClosePort();
        // With the first entry selected and the second typed between spaces, the path opened is
        // the second's without the spaces.
        const QString path = PathOf(*ptys[*c.opened]);
        EXPECT_TRUE(panel.IsOpen()) << c.name;
        EXPECT_TRUE(panel.Comm().GetPortOpen()) << c.name;
        EXPECT_EQ(panel.Comm().PortName(), path) << c.name;
        EXPECT_EQ(view.m_buttonText, "关闭串口") << c.name;
        EXPECT_EQ(view.m_lamp.toImage(), panel.LampPicture(true).toImage()) << c.name;
        // The recorder was emptied for this row, so exactly one box means the opening was
        // announced once.
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        // The port as that message names it: on Windows COM12 by its number.
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Successfully open the serial port %1:bard:9600")
                                           .arg(QString::fromStdString(PortOpenedName(path.toStdString()))))
            << c.name;
    }
}

} // namespace

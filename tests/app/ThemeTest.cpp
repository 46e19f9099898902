// The windows read the same under a dark desktop theme: their texts stay dark on the light picture and on
// the light fields, buttons and frames, as in the light theme they were drawn for.
#include "CAboutDlg.h"
#include "CQarvexDlg.h"
#include "Chrome.h"
#include "DialogControls.h"
#include "ModelDialog.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"
#include "TryWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// A dark theme's colours (as Adwaita's dark variant gives them) as the application's palette while it
// lives; the palette before comes back afterwards.
class CDarkThemeScope {
public:
    CDarkThemeScope() : m_previous(QApplication::palette()) {
        QPalette dark;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            dark.setColor(group, QPalette::Window, QColor(0x35, 0x35, 0x35));
            dark.setColor(group, QPalette::WindowText, Qt::white);
            dark.setColor(group, QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
            dark.setColor(group, QPalette::AlternateBase, QColor(0x3a, 0x3a, 0x3a));
            dark.setColor(group, QPalette::Text, Qt::white);
            dark.setColor(group, QPalette::Button, QColor(0x45, 0x45, 0x45));
            dark.setColor(group, QPalette::ButtonText, Qt::white);
            dark.setColor(group, QPalette::Light, QColor(0x60, 0x60, 0x60));
            dark.setColor(group, QPalette::Midlight, QColor(0x50, 0x50, 0x50));
            dark.setColor(group, QPalette::Mid, QColor(0x30, 0x30, 0x30));
            dark.setColor(group, QPalette::Dark, QColor(0x20, 0x20, 0x20));
            dark.setColor(group, QPalette::Shadow, Qt::black);
        }
        QApplication::setPalette(dark);
    }
    ~CDarkThemeScope() { QApplication::setPalette(m_previous); }
    CDarkThemeScope(const CDarkThemeScope&) = delete;
    CDarkThemeScope& operator=(const CDarkThemeScope&) = delete;

private:
    QPalette m_previous;
};

// Relative luminance (as the contrast guidelines for the web define it), 0 to 1.
double Luminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

QImage Shot(QWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How a control's text stands out from what lies behind it. The text's pixels are those that change when
// the control draws its text in a transparent colour; of these, the most covered tenth is the text's
// colour, and the same pixels without the text are its background.
struct CTextContrast {
    int pixels = 0;
    double text = 0;       // luminance
    double background = 0; // luminance
    double Ratio() const { return (std::max(text, background) + 0.05) / (std::min(text, background) + 0.05); }
};

CTextContrast ContrastOf(QWidget& window, QWidget& control) {
    const QImage withText = Shot(window);
    const QPalette own = control.palette();
    QPalette clear = own;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            clear.setColor(group, role, Qt::transparent);
        }
    }
    control.setPalette(clear);
    const QImage without = Shot(window);
    control.setPalette(own);

    std::vector<double> text;
    std::vector<double> background;
    const QRect area = PlaceIn(window, control) & window.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (withText.pixel(x, y) != without.pixel(x, y)) {
                text.push_back(Luminance(withText.pixel(x, y)));
                background.push_back(Luminance(without.pixel(x, y)));
            }
        }
    }
    CTextContrast result;
    result.pixels = static_cast<int>(text.size());
    if (text.empty()) {
        return result;
    }
    // The text's colour where the glyphs cover their pixels most: the tenth farthest from the background.
    const double medianBackground = [&] {
        std::vector<double> sorted = background;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }();
    std::vector<std::pair<double, double>> byDistance;
    for (std::size_t i = 0; i < text.size(); ++i) {
        byDistance.emplace_back(std::abs(text[i] - medianBackground), text[i]);
    }
    std::sort(byDistance.begin(), byDistance.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    const std::size_t tenth = std::max<std::size_t>(1, byDistance.size() / 10);
    double sum = 0;
    for (std::size_t i = 0; i < tenth; ++i) {
        sum += byDistance[i].second;
    }
    result.text = sum / tenth;
    result.background = medianBackground;
    return result;
}

// What a user reads in a window: labels, frame titles, radio buttons, edits with text in them, buttons.
std::vector<QWidget*> TextControls(QWidget& window) {
    std::vector<QWidget*> out;
    const QList<QWidget*> controls = TemplateControls(window);
    for (QWidget* control : controls) {
        if (auto* label = qobject_cast<QLabel*>(control)) {
            if (!label->text().isEmpty()) {
                out.push_back(control);
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            if (!edit->text().isEmpty()) {
                out.push_back(control);
            }
        } else if (qobject_cast<QGroupBox*>(control) || qobject_cast<QRadioButton*>(control) ||
                   qobject_cast<QPushButton*>(control)) {
            out.push_back(control);
        }
    }
    return out;
}

std::string Describe(QWidget* control) {
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        text = label->text();
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
        text = box->title();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        text = button->text();
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        text = edit->text();
    }
    return (control->objectName() + " \"" + text + "\"").toStdString();
}

// Every text of the window is dark on a light background, with the contrast body text needs.
void ExpectDarkTextOnLight(QWidget& window, std::size_t atLeast) {
    const std::vector<QWidget*> controls = TextControls(window);
    EXPECT_GE(controls.size(), atLeast);
    for (QWidget* control : controls) {
        const CTextContrast c = ContrastOf(window, *control);
        ASSERT_GT(c.pixels, 0) << Describe(control) << " draws no text";
        EXPECT_GT(c.background, 0.35) << Describe(control) << ": the background is not light";
        EXPECT_LT(c.text, c.background) << Describe(control) << ": the text is lighter than its background";
        EXPECT_GE(c.Ratio(), 4.5) << Describe(control) << ": contrast " << c.Ratio();
    }
}

class DarkTheme : public ::testing::Test {
protected:
    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
    CDarkThemeScope m_dark;
};

TEST_F(DarkTheme, LeavesTheMainDialogsTextsDarkOnItsPicture) {
    CQarvexDlg dlg;
    // A code in each code field, the status line in use.
    for (int id : {IDC_POWER_ON, IDC_POWER_OFF, IDC_VGA, IDC_HDMI}) {
        EditOf(dlg, id)->setText(QStringLiteral("02 50 4F 4E 03"));
        EditOf(dlg, id)->setCursorPosition(0);
    }
    LabelOf(dlg, IDC_STATUS)->setText(QStringLiteral("已载入型号 PT-LB"));
    EXPECT_EQ(dlg.palette().color(QPalette::WindowText), DialogPalette().color(QPalette::WindowText));
    // The unit line in the colour of a unit written, then of one that failed, as a download leaves it.
    QLabel* unitLine = LabelOf(dlg, IDC_UNIT_LINE);
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "written" : "failed");
        QPalette colours = unitLine->palette();
        colours.setColor(QPalette::WindowText, OutcomeTextColour(written));
        unitLine->setPalette(colours);
        unitLine->setText(
            written ? QStringLiteral("第 1 台：松下 PT-LB，延时 1:00，数据正确传输完成，10:42:13")
                    : QStringLiteral("第 2 台：松下 PT-LB，延时 1:00，写入失败（用户取消传输），10:42:13"));
        // 14 labels and frames, the status line, the unit line and the count, 4 codes, 2 radios, 6 buttons.
        ExpectDarkTextOnLight(dlg, 29);
    }
}

TEST_F(DarkTheme, LeavesTheAddDialogAndTheAboutBoxDarkOnLight) {
    CModelDialog add;
    for (int id : {IDC_ADD_BRAND, IDC_ADD_MODEL, IDC_ADD_OPEN, IDC_ADD_CLOSE, IDC_ADD_VGA, IDC_ADD_HDMI}) {
        static_cast<QLineEdit*>(add.GetDlgItem(id))->setText(QStringLiteral("AB 01"));
    }
    ExpectDarkTextOnLight(add, 16);
    CAboutDlg about;
    ExpectDarkTextOnLight(about, 2);
}

// The loaded model's baud rate and parity cannot be changed there, but are read there: drawn, in either
// theme, with the contrast of the texts around them.
TEST(ShownModelValues, AreReadableThoughTheListsCannotBeChanged) {
    CTempWorkingFolder folder;
    CScriptedMessageBoxes boxes;
    folder.Write("232Code/Epson/EB-X41.ini", "BaudRate=19200\r\nParity=2\r\nOpen=01\r\n");
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark theme" : "light theme");
        std::optional<CDarkThemeScope> theme;
        if (dark) {
            theme.emplace();
        }
        CQarvexDlg dlg;
        ListOf(dlg, IDC_BRAND).Widget()->setCurrentRow(0);
        ListOf(dlg, IDC_MODEL).Widget()->setCurrentRow(0);
        for (int id : {IDC_BAUD, IDC_PARITY}) {
            QWidget* shown = dlg.GetDlgItem(id);
            EXPECT_FALSE(shown->isEnabled()) << id;
            const CTextContrast c = ContrastOf(dlg, *shown);
            ASSERT_GT(c.pixels, 0) << id << " draws no text";
            EXPECT_LT(c.text, c.background) << id;
            EXPECT_GE(c.Ratio(), 4.5) << id << ": contrast " << c.Ratio();
        }
    }
}

// The test window over a port of its own, for its looks alone.
class CIdleTryHost : public CTryHost {
public:
    CReceivePath& Port() override { return m_path; }
    bool PortShownOpen() const override { return false; }
    QString ChosenPort() const override { return QString(); }
    bool DownloadRunning() const override { return false; }
    std::vector<QWidget*> LockedControls() override { return {}; }
    const CModelLoad* LoadedModel() const override { return nullptr; }
    std::string ModelTitle() const override { return std::string(); }
    QWidget* OwnerWindow() override { return nullptr; }

private:
    CSerialControl m_comm;
    CReceivePath m_path{m_comm};
};

TEST_F(DarkTheme, LeavesTheTestWindowDarkOnLight) {
    CIdleTryHost host;
    CTryWindow window(host);
    for (int id : {IDC_TRY_POWER_ON_CODE, IDC_TRY_POWER_OFF_CODE, IDC_TRY_VGA_CODE, IDC_TRY_HDMI_CODE,
                   IDC_TRY_OTHER}) {
        static_cast<QLineEdit*>(window.GetDlgItem(id))
            ->setText(QStringLiteral("02 50 4F 4E 03 | <STX>PON<ETX>"));
    }
    // The buttons as a held port shows them.
    for (int id : {IDC_TRY_POWER_ON, IDC_TRY_POWER_OFF, IDC_TRY_VGA, IDC_TRY_HDMI, IDC_TRY_SEND}) {
        window.GetDlgItem(id)->setEnabled(true);
    }
    EXPECT_EQ(window.palette().color(QPalette::Base), DialogPalette().color(QPalette::Base));
    EXPECT_EQ(static_cast<QPlainTextEdit*>(window.GetDlgItem(IDC_TRY_LOG))->palette().color(QPalette::Text),
              DialogPalette().color(QPalette::Text));
    // 2 frames, a label, 4 codes, the other bytes and the wait, 7 buttons.
    ExpectDarkTextOnLight(window, 16);
}

} // namespace

// Every window in each language of the interface: each text fits the box its template gives it, frame
// titles included, so that no word is clipped in English either.
#include "BAND_ADD.h"
#include "CAboutDlg.h"
#include "CQarvexDlg.h"
#include "LanguageScope.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The texts of window's own controls that do not fit their boxes, one line each; counted counts the texts
// looked at.
std::string TextsThatDoNotFit(const QWidget& window, int& counted) {
    std::string out;
    counted = 0;
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QFontMetrics metrics(control->font());
        QString text;
        int room = 0;
        if (const auto* label = qobject_cast<const QLabel*>(control); label && !label->text().isEmpty()) {
            text = label->text();
            room = label->width();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            text = button->text();
            // Push buttons keep room for their frame; radio buttons for their indicator.
            room = button->width() - (qobject_cast<const QRadioButton*>(button) ? 16 : 8);
        } else if (const auto* frame = qobject_cast<const QGroupBox*>(control);
                   frame && !frame->title().isEmpty()) {
            text = frame->title();
            // The title starts a little in from the frame's corner and leaves its line at both ends.
            room = frame->width() - 12;
        } else {
            continue;
        }
        text.remove(QLatin1Char('&'));
        ++counted;
        const int width = metrics.horizontalAdvance(text);
        if (width > room) {
            out += text.toStdString() + ": " + std::to_string(width) + " px in " + std::to_string(room) +
                   " px\n";
        }
    }
    return out;
}

class WindowsInLanguage : public ::testing::TestWithParam<UiLanguage> {
protected:
    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
    CLanguageScope m_language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, WindowsInLanguage,
                         ::testing::Values(UiLanguage::Chinese, UiLanguage::English),
                         [](const auto& info) { return LanguageName(info.param); });

TEST_P(WindowsInLanguage, TheMainDialogsFramesAndControlsHoldTheirTexts) {
    CQarvexDlg dlg;
    int counted = 0;
    EXPECT_EQ(TextsThatDoNotFit(dlg, counted), "");
    // Eight labels (the status line is empty), seven buttons, seven frames.
    EXPECT_EQ(counted, 8 + 7 + 7);
}

TEST_P(WindowsInLanguage, TheAddDialogHoldsItsTexts) {
    BAND_ADD dlg;
    int counted = 0;
    EXPECT_EQ(TextsThatDoNotFit(dlg, counted), "");
    // Two labels and four previews (each saying there is no code yet), two buttons, seven frames.
    EXPECT_EQ(counted, 2 + 4 + 2 + 7);
}

TEST_P(WindowsInLanguage, TheAboutBoxHoldsItsTexts) {
    CAboutDlg about;
    int counted = 0;
    EXPECT_EQ(TextsThatDoNotFit(about, counted), "");
    EXPECT_EQ(counted, 2);
}

TEST(WindowsInEnglish, SpeakEnglish) {
    CTempWorkingFolder folder;
    CLanguageScope english(UiLanguage::English);
    CQarvexDlg dlg;
    EXPECT_EQ(static_cast<QPushButton*>(dlg.GetDlgItem(IDC_WRITE_UNIT))->text(), "Write to unit");
    CAboutDlg about;
    EXPECT_EQ(about.findChild<QPushButton*>()->text(), "OK");
}

} // namespace

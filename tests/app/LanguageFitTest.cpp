// Every window in each language of the interface: each text fits the box its template gives it, frame
// titles included, so that no word is clipped in English either.
#include "CAboutDlg.h"
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "LanguageScope.h"
#include "ModelDialog.h"
#include "ReceivePath.h"
#include "ScriptedMessageBoxes.h"
#include "SerialControl.h"
#include "ShareDialogs.h"
#include "TestSupport.h"
#include "TryWindow.h"
#include "UnitTally.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The texts of window's own controls that do not fit their boxes, one line each; counted counts the texts
// looked at.
std::string TextsThatDoNotFit(const QWidget& window, int& counted) {
    std::string out;
    counted = 0;
    for (const QWidget* control : TemplateControls(window)) {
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
    // Nine labels (the status line and the unit line are empty, the count says 0 and 0), seven buttons,
    // seven frames.
    EXPECT_EQ(counted, 9 + 7 + 7);
}

TEST_P(WindowsInLanguage, TheUnitCountHoldsAThreeFigureRun) {
    CQarvexDlg dlg;
    CUnitTally tally;
    CUnitOutcome written;
    written.m_bWritten = true;
    CUnitOutcome failed;
    for (int i = 0; i < 999; ++i) {
        tally.Count(written);
        tally.Count(failed);
    }
    auto* count = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_UNIT_COUNT));
    ASSERT_NE(count, nullptr);
    count->setText(QString::fromStdString(tally.CountText()));
    const int width = QFontMetrics(count->font()).horizontalAdvance(count->text());
    EXPECT_LE(width, count->width()) << count->text().toStdString();
}

// A host that never hands the window a model: enough for the window's controls to be made.
class CIdleTryHost final : public CTryHost {
public:
    CReceivePath& Port() override { return m_path; }
    bool PortShownOpen() const override { return false; }
    QString ChosenPort() const override { return QString(); }
    bool DownloadRunning() const override { return false; }
    std::vector<QWidget*> LockedControls() override { return {}; }
    const CModelLoad* LoadedModel() const override { return nullptr; }
    std::string ModelTitle() const override { return {}; }
    QWidget* OwnerWindow() override { return nullptr; }

private:
    CSerialControl m_comm;
    CReceivePath m_path{m_comm};
};

TEST_P(WindowsInLanguage, TheProjectorTestWindowHoldsItsTexts) {
    CIdleTryHost host;
    CTryWindow window(host);
    int counted = 0;
    EXPECT_EQ(TextsThatDoNotFit(window, counted), "");
    // The wait's label, seven buttons (four commands, send, copy, clear), two frames.
    EXPECT_EQ(counted, 1 + 7 + 2);
}

TEST_P(WindowsInLanguage, TheShareReportWindowsHoldTheirTexts) {
    const struct {
        CShareReportDlg::Kind kind;
        int texts; // check boxes and buttons
    } cases[] = {{CShareReportDlg::Kind::Confirm, 2 + 2}, {CShareReportDlg::Kind::Result, 1}};
    for (const auto& c : cases) {
        CShareReportDlg report(nullptr, QStringLiteral("Qarvex"), c.kind);
        const int width = report.width();
        report.layout()->activate();
        int counted = 0;
        EXPECT_EQ(TextsThatDoNotFit(report, counted), "");
        EXPECT_EQ(counted, c.texts);
        // The row of choices and buttons fits the width the window opens with.
        EXPECT_LE(report.minimumSizeHint().width(), width);
    }
}

TEST_P(WindowsInLanguage, TheAddDialogHoldsItsTexts) {
    CModelDialog dlg;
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

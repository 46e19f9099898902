// The Add dialog at the keyboard and under a code that cannot be read: where it opens, the order Tab
// takes, and a refusal under a field that stays inside its box in each language, whole in its tool tips.
#include "BAND_ADD.h"
#include "CodeText.h"
#include "LanguageScope.h"
#include "LibraryDialogFixture.h"
#include "ModelCheck.h"
#include "Text.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

const int kTopToBottom[] = {IDC_ADD_BRAND, IDC_ADD_MODEL, IDC_ADD_BAUD, IDC_ADD_PARITY,  IDC_ADD_OPEN,
                            IDC_ADD_CLOSE, IDC_ADD_VGA,   IDC_ADD_HDMI, IDC_ADD_CONFIRM, IDC_ADD_CANCEL};

// The id of the dialog's control that has the focus, -1 for none of them.
int FocusedId(const BAND_ADD& dlg) {
    for (const int id : kTopToBottom) {
        if (QApplication::focusWidget() == dlg.GetDlgItem(id)) {
            return id;
        }
    }
    return -1;
}

class AddDialogKeys : public LibraryDialogTest {};

TEST_F(AddDialogKeys, OpensInTheBrandFieldAndTabRunsTopToBottom) {
    BAND_ADD dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(FocusedId(dlg), IDC_ADD_BRAND);
    std::vector<int> order{FocusedId(dlg)};
    for (std::size_t i = 1; i < std::size(kTopToBottom) + 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(FocusedId(dlg));
    }
    std::vector<int> expected(std::begin(kTopToBottom), std::end(kTopToBottom));
    expected.push_back(IDC_ADD_BRAND); // round again
    EXPECT_EQ(order, expected);
}

// Given a brand (from the main window's selection, or with the model opened for 修改 and 复制), the
// model's name comes next.
TEST_F(AddDialogKeys, OpensInTheModelFieldWhenTheBrandIsGiven) {
    for (const BAND_ADD::Mode mode : {BAND_ADD::Mode::Add, BAND_ADD::Mode::Edit, BAND_ADD::Mode::Duplicate}) {
        BAND_ADD dlg;
        if (mode == BAND_ADD::Mode::Add) {
            dlg.PrefillBrand("Epson");
        } else {
            dlg.OpenModel(mode, "Epson", "EB", CModelText{"9600", "0", "0D", "", "", ""});
        }
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        EXPECT_EQ(FocusedId(dlg), IDC_ADD_MODEL) << static_cast<int>(mode);
        QTest::keyClicks(QApplication::focusWidget(), "-X41");
        EXPECT_TRUE(static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_ADD_MODEL))->text().endsWith("-X41"));
    }
}

// A refusal wraps at the field's width and is cut with … where its box ends; the preview's and the
// field's tool tips hold it whole. A code that reads again is shown on its two lines.
TEST_F(AddDialogKeys, ARefusalWrapsInsideItsBoxInEachLanguage) {
    for (const UiLanguage language : {UiLanguage::Chinese, UiLanguage::English}) {
        CLanguageScope scope(language);
        BAND_ADD dlg;
        auto* field = static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_ADD_OPEN));
        auto* preview = static_cast<QLabel*>(dlg.GetDlgItem(IDC_ADD_OPEN_BYTES));
        for (const char* typed : {"PWR ON", "02 0x", "\"PWR ON"}) {
            field->setText(QString::fromUtf8(typed));
            const QString whole = FromUtf8(DescribeRefusal(ParseCodeText(typed).refusal));
            const QString shown = preview->text();
            const std::string what = LanguageName(language) + ": " + typed + ": " + shown.toStdString();
            EXPECT_TRUE(preview->wordWrap()) << what;
            EXPECT_EQ(preview->toolTip(), whole) << what;
            EXPECT_EQ(field->toolTip(), whole) << what;
            const QRect box = preview->contentsRect();
            const QRect needed =
                QFontMetrics(preview->font())
                    .boundingRect(QRect(0, 0, box.width(), 1 << 20), Qt::TextWordWrap, shown);
            EXPECT_LE(needed.height(), box.height()) << what;
            EXPECT_LE(needed.width(), box.width()) << what;
            EXPECT_TRUE(shown == whole ||
                        (shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1))))
                << what;
            // The place and the piece are never what is cut.
            EXPECT_TRUE(shown.startsWith(whole.left(whole.indexOf(QRegularExpression("[:：]")) + 1))) << what;
        }
        field->setText("0D");
        EXPECT_FALSE(preview->wordWrap());
        EXPECT_TRUE(preview->text().startsWith("0D\n") && preview->text().endsWith("  <CR>"))
            << preview->text().toStdString();
        EXPECT_TRUE(field->toolTip().isEmpty());
    }
}

} // namespace

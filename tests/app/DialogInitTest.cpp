#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "DialogUnits.h"
#include "Download.h"
#include "LanguageScope.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

QStringList Entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->text();
    }
    return out;
}

QStringList Entries(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) {
        out << combo->itemText(i);
    }
    return out;
}

QStringList Numbers(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) {
        out << QString::number(i);
    }
    return out;
}

class DialogInit : public ::testing::Test {
protected:
    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
};

TEST_F(DialogInit, StartStateOfEveryList) {
    for (const char* brand : {"nec", "Epson", "BenQ", "zeta", "Acer"}) {
        m_folder.Write(std::string("232Code/") + brand + "/M.ini", "BaudRate=9600\r\n");
    }
    m_folder.Write("232Code/.hidden/M.ini", "");
    m_folder.Write("232Code/loose.ini", "");
    CPty pty;
    const std::string given = pty.SlavePath();
    CQarvexDlg dlg(nullptr, {QString::fromStdString(given)});

    EXPECT_EQ(Entries(ListOf(dlg, IDC_BRAND).Widget()),
              (QStringList{"Acer", "BenQ", "Epson", "nec", "zeta"}));
    EXPECT_EQ(ListOf(dlg, IDC_BRAND).GetCurSel(), -1);
    EXPECT_EQ(ListOf(dlg, IDC_MODEL).GetCount(), 0);

    EXPECT_EQ(Entries(ComboOf(dlg, IDC_DELAY_MIN).Widget()), Numbers(0, 3));
    EXPECT_EQ(ComboOf(dlg, IDC_DELAY_MIN).GetCurSel(), 1);
    EXPECT_EQ(Entries(ComboOf(dlg, IDC_DELAY_SEC).Widget()), Numbers(0, 59));
    EXPECT_EQ(ComboOf(dlg, IDC_DELAY_SEC).GetCurSel(), 0);

    auto* parity = static_cast<QComboBox*>(dlg.GetDlgItem(IDC_PARITY));
    EXPECT_EQ(Entries(parity), (QStringList{"NONE", "ODD", "EVEN", "MARK", "SPACE"}));
    EXPECT_EQ(parity->currentIndex(), 0);
    EXPECT_FALSE(parity->isEnabled());
    auto* baud = static_cast<QComboBox*>(dlg.GetDlgItem(IDC_BAUD));
    EXPECT_EQ(Entries(baud),
              (QStringList{"1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"}));
    EXPECT_EQ(baud->currentIndex(), 3);
    EXPECT_FALSE(baud->isEnabled());

    // 9600 and NONE are shown, and no model is loaded.
    EXPECT_EQ(dlg.Library().Loaded(), nullptr);
    EXPECT_EQ(dlg.Library().LoadedModel(), "");
    EXPECT_EQ(dlg.Library().SelectedBrandPath(), "");
    EXPECT_EQ(dlg.Port().Protocol(), 1);
    EXPECT_TRUE(static_cast<QRadioButton*>(dlg.GetDlgItem(IDC_PROTOCOL_V2))->isChecked());
    EXPECT_FALSE(static_cast<QRadioButton*>(dlg.GetDlgItem(IDC_PROTOCOL_V1))->isChecked());

    EXPECT_EQ(Entries(ComboOf(dlg, IDC_LINK_BAUD).Widget()), (QStringList{"115200", "9600"}));
    EXPECT_EQ(ComboOf(dlg, IDC_LINK_BAUD).GetCurSel(), 1);
    EXPECT_EQ(ComboOf(dlg, IDC_LINK_BAUD).Widget()->currentText(), "9600");

    // The port list is filled once the event loop runs (the window shows first): the pseudo-terminal
    // given with --port is listed; the first entry in text order is selected.
    EXPECT_EQ(ComboOf(dlg, IDC_PORT).GetCount(), 0);
    ListThePorts(dlg);
    EXPECT_TRUE(Entries(ComboOf(dlg, IDC_PORT).Widget()).contains(QString::fromStdString(given)));
    EXPECT_EQ(ComboOf(dlg, IDC_PORT).GetCurSel(), 0);

    EXPECT_EQ(ButtonOf(dlg, IDC_OPEN_PORT)->text(), "打开串口");
    EXPECT_FALSE(dlg.Port().IsOpen());
    EXPECT_EQ(LabelOf(dlg, IDC_PORT_LAMP)->pixmap().toImage(), dlg.Port().LampPicture(false).toImage());
    EXPECT_FALSE(dlg.Port().LampPicture(false).isNull());
    for (int id : {IDC_POWER_ON, IDC_POWER_OFF, IDC_VGA, IDC_HDMI}) {
        auto* edit = static_cast<QLineEdit*>(dlg.GetDlgItem(id));
        EXPECT_TRUE(edit->text().isEmpty()) << id;
        EXPECT_TRUE(edit->isReadOnly()) << id;
    }
    EXPECT_EQ(dlg.windowTitle(), "Telvona_V2.1");
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(DialogInit, NoCodeLibraryGivesAnEmptyBrandListAndNoMessage) {
    CQarvexDlg dlg;
    EXPECT_EQ(ListOf(dlg, IDC_BRAND).GetCount(), 0);
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(DialogInit, EveryControlOfTheTemplateIsThere) {
    CQarvexDlg dlg;
    for (int id : {1007, 1014, 1016, 1017, 1018, 1021, 1035, 1036, 1037, 1042, 1043,
                   1057, 1058, 1063, 1064, 1065, 1067, 1070, 1071, 1072, 1073}) {
        EXPECT_NE(dlg.GetDlgItem(id), nullptr) << id;
    }
    EXPECT_EQ(static_cast<QPushButton*>(dlg.GetDlgItem(IDC_WRITE_UNIT))->text(), "写入一体机");
    EXPECT_EQ(static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD))->text(), "增加");
    EXPECT_EQ(static_cast<QPushButton*>(dlg.GetDlgItem(IDC_DELETE_BRAND))->text(), "删除");
    EXPECT_EQ(static_cast<QPushButton*>(dlg.GetDlgItem(IDC_DELETE_MODEL))->text(), "DEL");
}

TEST_F(DialogInit, LayoutFollowsTheDialogUnitsOfTheFont) {
    CQarvexDlg dlg;
    const CDialogUnits units(dlg.font());
    EXPECT_EQ(dlg.size(), QSize(units.X(404), units.Y(417)));
    EXPECT_EQ(dlg.GetDlgItem(IDC_BRAND)->geometry(), units.Rect(19, 52, 110, 107));
    EXPECT_EQ(dlg.GetDlgItem(IDC_WRITE_UNIT)->geometry(), units.Rect(249, 297, 92, 21));
    // A combo keeps its field height; its template height is that of the dropped-down list.
    EXPECT_EQ(dlg.GetDlgItem(IDC_PORT)->geometry().topLeft(), units.Rect(62, 304, 65, 45).topLeft());
}

TEST_F(DialogInit, ClientAreaIsTheTemplatesAtSongTiUnits) {
    // 404 x 417 dialog units at 6 x 12 px, whatever font draws the text.
    CQarvexDlg dlg;
    ASSERT_EQ(ScreenLogicalDpi(), 96.0);
    EXPECT_EQ(dlg.size(), QSize(606, 626));
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
}

// The same dialog in each language of the interface.
class DialogInLanguage : public DialogInit, public ::testing::WithParamInterface<UiLanguage> {
protected:
    CLanguageScope m_language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, DialogInLanguage,
                         ::testing::Values(UiLanguage::Chinese, UiLanguage::English),
                         [](const auto& info) { return LanguageName(info.param); });

TEST_P(DialogInLanguage, EveryTextFitsItsBox) {
    CQarvexDlg dlg;
    // The longest status of a download: its progress with the hint of how to cancel.
    LabelOf(dlg, IDC_STATUS)
        ->setText(QString::fromStdString(ProgressText(CTransferPhase::WaitingForUnit, 32, 32)) +
                  QCoreApplication::translate("DownloadPanel", "（按“取消写入”停止）"));
    int checked = 0;
    for (QWidget* control : TemplateControls(dlg)) {
        const QFontMetrics metrics(control->font());
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
            EXPECT_LE(metrics.height(), label->height()) << label->text().toStdString();
            ++checked;
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // Push buttons keep room for their frame; radio buttons for their indicator.
            const int room = qobject_cast<QRadioButton*>(button) ? button->width() - 16 : button->width() - 8;
            EXPECT_LE(metrics.horizontalAdvance(button->text()), room) << button->text().toStdString();
            EXPECT_LE(metrics.height(), button->height()) << button->text().toStdString();
            ++checked;
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            EXPECT_LE(metrics.height(), edit->height() - 4) << edit->objectName().toStdString();
            ++checked;
        } else if (auto* list = qobject_cast<QListWidget*>(control)) {
            list->addItem(QStringLiteral("投影机型号 Model"));
            EXPECT_GE(list->visualItemRect(list->item(0)).height(), metrics.height());
            ++checked;
        }
    }
    // Ten labels with text (the count of the sitting among them), five push buttons and two radio buttons,
    // four edits, two lists.
    EXPECT_EQ(checked, 10 + 7 + 4 + 2);
}

TEST(FitDialogUnitsTest, ShrinksOnlyWhereTheWindowWouldNotFitAndNeverBelow100Percent) {
    const QSize main(404, 417);
    const QSize frame(16, 48);
    const struct {
        double dpi;
        QSize available;
        double ratio;
        QSize window;
    } cases[] = {
        // Laptop and desktop screens at 100 %; 200 % of 2560 x 1440 is 1280 x 720 of device-independent
        // pixels: all take the template as it is.
        {96, {1366, 768}, 1, {606, 626}},
        {96, {1280, 720}, 2, {606, 626}},
        {96, {606 + 16, 626 + 48}, 1, {606, 626}},
        // Fonts at 120 dpi: units a quarter larger.
        {120, {1920, 1080}, 1, {758, 782}},
        // One pixel short: at 100 % no smaller units (the client area scrolls); at 125 % the next smaller
        // ones.
        {96, {606 + 16, 626 + 47}, 1, {606, 626}},
        {120, {758 + 16, 782 + 47}, 1, {751, 775}},
        // 200 % of 1280 x 1024, a panel taking 32 pixels: as large as fits the height.
        {96, {640, 480}, 2, {417, 430}},
        // 200 % of 1366 x 768: 644 x 664 device pixels, a little larger than at 100 %.
        {96, {683, 384}, 2, {322, 332}},
        // 150 % of 1024 x 768.
        {96, {683, 512}, 1.5, {448, 463}},
        // 200 % of a screen too small even for 100 %: 100 %'s 606 x 626 device pixels (the client area
        // scrolls).
        {96, {600, 300}, 2, {303, 313}},
        // 100 % of 1024 x 600, and 120 dpi on 800 x 600: 100 %, no smaller.
        {96, {1024, 600}, 1, {606, 626}},
        {120, {800, 600}, 1, {606, 626}},
        // No screen: nothing to fit.
        {96, {}, 1, {606, 626}},
    };
    for (const auto& c : cases) {
        const CDialogUnits units = FitDialogUnits(main, c.dpi, c.available, frame, c.ratio);
        const QSize window = units.Size(main);
        EXPECT_EQ(window, c.window) << c.dpi << " dpi, " << c.available.width() << "x" << c.available.height()
                                    << " at " << c.ratio;
        const bool fits = window.width() + frame.width() <= c.available.width() &&
                          window.height() + frame.height() <= c.available.height();
        EXPECT_EQ(FitsOnScreen(window, c.available, frame), fits || c.available.isEmpty());
        // Never smaller than 100 %.
        EXPECT_GE(window.width() * c.ratio, 606 - 1);
        EXPECT_GE(window.height() * c.ratio, 626 - 1);
    }
    // The Add dialog's template at 96 dpi.
    EXPECT_EQ(FitDialogUnits({221, 288}, 96, {1366, 768}).Size({221, 288}), QSize(332, 432));
}

} // namespace

// The window chrome of the main dialog: the About box and the ways to it, the picture background, the
// icon.
#include "Chrome.h"
#include "CAboutDlg.h"
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "DialogUnits.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegion>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// About boxes are counted and looked at instead of run modally.
class CAboutBoxes {
public:
    CAboutBoxes() {
        CAboutDlg::SetModalRun([this](CAboutDlg& about) {
            ++m_nShown;
            if (onShow) {
                onShow(about);
            }
            return int(QDialog::Accepted);
        });
    }
    ~CAboutBoxes() { CAboutDlg::SetModalRun({}); }
    CAboutBoxes(const CAboutBoxes&) = delete;
    CAboutBoxes& operator=(const CAboutBoxes&) = delete;

    int m_nShown = 0;
    std::function<void(CAboutDlg&)> onShow;
};

class Chrome : public ::testing::Test {
protected:
    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
    CAboutBoxes m_about;
};

TEST_F(Chrome, SystemCommandsSixteenToThirtyOneShowTheAboutBox) {
    CQarvexDlg dlg;
    const struct {
        unsigned nID;
        bool shows;
    } cases[] = {
        {15, false},
        {16, true},
        {17, true},
        {31, true},
        {32, false},
        {0, false},
        // Only the low four bits are ignored: the close command is not the About entry, and bits above
        // the command's sixteen do not count.
        {0xF060, false},
        {0x10010, true},
    };
    for (const auto& c : cases) {
        const int before = m_about.m_nShown;
        dlg.OnSysCommand(c.nID);
        EXPECT_EQ(m_about.m_nShown - before, c.shows ? 1 : 0) << "command " << c.nID;
    }
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(Chrome, AboutBoxFollowsItsTemplateAndEndsWithOk) {
    CQarvexDlg dlg;
    bool looked = false;
    m_about.onShow = [&](CAboutDlg& about) {
        looked = true;
        EXPECT_EQ(about.parentWidget(), &dlg);
        EXPECT_EQ(about.windowTitle(), "about Telvona");
        const CDialogUnits units(about.font());
        EXPECT_EQ(about.size(), QSize(units.X(235), units.Y(55)));

        QLabel* text = nullptr;
        QLabel* icon = nullptr;
        for (QLabel* label : about.findChildren<QLabel*>()) {
            (label->pixmap().isNull() ? text : icon) = label;
        }
        ASSERT_NE(text, nullptr);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(text->text(), "Telvona Ver1.1");
        EXPECT_EQ(text->textFormat(), Qt::PlainText);
        EXPECT_EQ(text->geometry(), units.Rect(40, 10, 119, 8));
        // The icon shows at the large icon size from its template corner.
        const int large = about.style()->pixelMetric(QStyle::PM_LargeIconSize);
        EXPECT_EQ(icon->geometry(), QRect(units.Rect(11, 17, 20, 20).topLeft(), QSize(large, large)));

        const auto buttons = about.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        QPushButton* ok = buttons.front();
        EXPECT_EQ(ok->text(), "确定");
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(ok->geometry(), units.Rect(178, 7, 50, 14));
        ok->click();
        EXPECT_EQ(about.result(), QDialog::Accepted);
    };
    dlg.OnSysCommand(kIdmAboutBox);
    EXPECT_TRUE(looked);
}

TEST_F(Chrome, F1AndTheContextMenuGoToTheAboutBox) {
    CQarvexDlg dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));

    // F1 wherever the focus is: on a list, on a code edit.
    for (int id : {IDC_BRAND, IDC_POWER_ON}) {
        QWidget* control = dlg.GetDlgItem(id);
        control->setFocus();
        const int before = m_about.m_nShown;
        QTest::keyClick(control, Qt::Key_F1);
        EXPECT_EQ(m_about.m_nShown - before, 1) << id;
    }

    // The context menu of the dialog has the About entry, and choosing it shows the box.
    QStringList entries;
    QTimer::singleShot(0, &dlg, [&] {
        auto* menu = dlg.findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            entries << action->text();
        }
        menu->setActiveAction(menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const int before = m_about.m_nShown;
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, dlg.mapToGlobal(at));
    QApplication::sendEvent(&dlg, &event);
    EXPECT_EQ(entries,
              (QStringList{"关于 Qarvex(&A)...", "投影机测试(&T)...", "重新计数(&R)", "", "导出代码库…",
                           "导入代码库…", "查找型号…", "检查代码库…", "添加新示例…"}));
    EXPECT_EQ(m_about.m_nShown - before, 1);
}

TEST(MinimisedIcon, SitsInTheMiddleRoundingTowardZero) {
    const struct {
        int cx, cy;
        QPoint at;
    } cases[] = {
        {100, 50, {34, 9}},
        // Smaller than the icon: (0 - 32 + 1) / 2 is -15, not -16.
        {0, 0, {-15, -15}},
        {32, 33, {0, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CQarvexDlg::MinimisedIconPosition(c.cx, c.cy, 32, 32), c.at) << c.cx << "x" << c.cy;
    }
}

TEST_F(Chrome, EveryWindowHasTheIconInAllFourSizes) {
    CQarvexDlg dlg;
    CAboutDlg about(&dlg);
    for (const QIcon& icon : {dlg.windowIcon(), about.windowIcon(), ApplicationIcon()}) {
        EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {128, 128}}));
        for (int size : {16, 32, 48, 128}) {
            EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size)) << size;
        }
    }
}

// ---- The picture background ----

// Makes a style the application's for one test, and puts the one before back.
class CStyleScope {
public:
    explicit CStyleScope(const QString& name) : m_previous(QApplication::style()->name()) {
        QApplication::setStyle(name);
    }
    ~CStyleScope() { QApplication::setStyle(m_previous); }
    CStyleScope(const CStyleScope&) = delete;
    CStyleScope& operator=(const CStyleScope&) = delete;

private:
    QString m_previous;
};

// How much of a region of the dialog's rendering is the background picture, tiled from the dialog's
// corner: 0 (none of it) to 1.
double PictureShare(const QImage& shot, const QImage& picture, const QRegion& region) {
    int total = 0;
    int same = 0;
    for (const QRect& r : region) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                ++total;
                same += shot.pixel(x, y) == picture.pixel(x % picture.width(), y % picture.height());
            }
        }
    }
    return total == 0 ? 0.0 : double(same) / total;
}

// The part of a control that no other control covers (group boxes cover nothing), inside its frame.
QRegion OwnArea(const QWidget* control) {
    QRegion area(control->geometry().adjusted(3, 3, -3, -3));
    for (const QWidget* other : control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != control && !qobject_cast<const QGroupBox*>(other) && other->isVisible()) {
            area -= other->geometry();
        }
    }
    return area;
}

// Under the program's own style. (Fusion would not do: its group boxes lay a grey film over their
// inside.)
class Background : public ::testing::Test {
protected:
    CStyleScope m_style{QString::fromLatin1(kDialogStyle)};
    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
};

TEST_F(Background, LiesBehindTheDialogAndItsStaticControlsOnly) {
    CQarvexDlg dlg;
    const QImage picture =
        QImage(QStringLiteral(":/res/background.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(604, 570));
    // The dialog is larger than the picture, so the tiling shows too.
    ASSERT_GT(dlg.width(), picture.width());
    ASSERT_GT(dlg.height(), picture.height());

    const struct {
        int id;
        bool picture;
    } named[] = {
        // Windows gives these the static colour: the picture.
        {IDC_POWER_ON, true},
        {IDC_POWER_OFF, true},
        {IDC_VGA, true},
        {IDC_HDMI, true},
        {IDC_PANEL, true},
        {IDC_PROTOCOL_V1, true},
        {IDC_PROTOCOL_V2, true},
        // Lists, combo fields (editable or not) and push buttons keep their own colours.
        {IDC_BRAND, false},
        {IDC_MODEL, false},
        {IDC_DELAY_MIN, false},
        {IDC_DELAY_SEC, false},
        {IDC_PORT, false},
        {IDC_LINK_BAUD, false},
        {IDC_PARITY, false},
        {IDC_BAUD, false},
        {IDC_WRITE_UNIT, false},
        {IDC_ADD, false},
        {IDC_DELETE_BRAND, false},
        {IDC_DELETE_MODEL, false},
        {IDC_OPEN_PORT, false},
    };
    // A code shown in an edit keeps the picture around its text.
    QLineEdit* powerOn = EditOf(dlg, IDC_POWER_ON);
    powerOn->setText(QStringLiteral("AA 55 01 02 03 04 05 06 07"));
    powerOn->setCursorPosition(0);

    const QImage shot = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), dlg.size());
    for (const auto& c : named) {
        const double share = PictureShare(shot, picture, OwnArea(dlg.GetDlgItem(c.id)));
        if (c.picture) {
            EXPECT_GT(share, 0.5) << "control " << c.id;
        } else {
            EXPECT_LT(share, 0.02) << "control " << c.id;
            // Nor can the picture reach them through the dialog's palette, whatever the style fills.
            EXPECT_NE(dlg.GetDlgItem(c.id)->palette().window().style(), Qt::TexturePattern)
                << "control " << c.id;
        }
    }
    // The labels and frames no handler addresses.
    int unnamed = 0;
    for (QWidget* control : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if ((qobject_cast<QLabel*>(control) || qobject_cast<QGroupBox*>(control)) &&
            control->objectName().isEmpty()) {
            ++unnamed;
            const QString text = qobject_cast<QLabel*>(control) ? static_cast<QLabel*>(control)->text()
                                                                : static_cast<QGroupBox*>(control)->title();
            // The text covers much of the smaller labels; a filled background would leave none.
            EXPECT_GT(PictureShare(shot, picture, OwnArea(control)), 0.1) << text.toStdString();
        }
    }
    EXPECT_EQ(unnamed, 14);
    // The dialog between its controls.
    QRegion free(dlg.rect());
    for (QWidget* control : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        free -= control->geometry();
    }
    EXPECT_GT(PictureShare(shot, picture, free), 0.99);
}

TEST_F(Background, ShowsAroundTheLampClosedAndOpen) {
    CQarvexDlg dlg;
    const QImage picture =
        QImage(QStringLiteral(":/res/background.png")).convertToFormat(QImage::Format_RGB32);
    // QARVEX_SHOTS=<folder> keeps the two renderings, to look at the pictures in place.
    const QString shots = qEnvironmentVariable("QARVEX_SHOTS");
    for (const QPixmap* lamp : {&dlg.Port().LampPicture(false), &dlg.Port().LampPicture(true)}) {
        const bool open = lamp == &dlg.Port().LampPicture(true);
        LabelOf(dlg, IDC_PORT_LAMP)->setPixmap(*lamp);
        ButtonOf(dlg, IDC_OPEN_PORT)->setText(open ? QStringLiteral("关闭串口") : QStringLiteral("打开串口"));
        const QImage shot = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (!shots.isEmpty()) {
            shot.save(QDir(shots).filePath(open ? "dialog-port-open.png" : "dialog-port-closed.png"));
        }
        // Where the lamp is clear, the picture is seen; where it is opaque, the lamp.
        const QImage image = lamp->toImage().convertToFormat(QImage::Format_ARGB32);
        const QPoint origin = LabelOf(dlg, IDC_PORT_LAMP)->pos();
        QRegion clear;
        QRegion opaque;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                if (alpha == 0) {
                    clear += QRect(origin + QPoint(x, y), QSize(1, 1));
                } else if (alpha == 255) {
                    opaque += QRect(origin + QPoint(x, y), QSize(1, 1));
                }
            }
        }
        ASSERT_FALSE(clear.isEmpty());
        ASSERT_FALSE(opaque.isEmpty());
        EXPECT_EQ(PictureShare(shot, picture, clear), 1.0);
        EXPECT_LT(PictureShare(shot, picture, opaque), 0.05);
    }
}

TEST_F(Chrome, OnlyTheDialogAndStaticTypesAreAnsweredWithThePicture) {
    CQarvexDlg dlg;
    QWidget* edit = dlg.GetDlgItem(IDC_POWER_ON);
    for (unsigned type = CTLCOLOR_MSGBOX; type <= CTLCOLOR_STATIC; ++type) {
        const bool picture = type == CTLCOLOR_DLG || type == CTLCOLOR_STATIC;
        EXPECT_EQ(dlg.OnCtlColor(edit, type).style() == Qt::TexturePattern, picture) << type;
    }
    // An edit that can be typed into asks as an edit, a read-only or disabled one as a static.
    auto* code = static_cast<QLineEdit*>(edit);
    EXPECT_EQ(CtlColorType(code), CTLCOLOR_STATIC);
    code->setReadOnly(false);
    EXPECT_EQ(CtlColorType(code), CTLCOLOR_EDIT);
    code->setEnabled(false);
    EXPECT_EQ(CtlColorType(code), CTLCOLOR_STATIC);
}

} // namespace

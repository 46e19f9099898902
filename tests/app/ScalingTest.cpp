// The windows on laptop screens at 100 %, 150 % and 200 %. Each run of this program is one screen,
// --screen=WIDTHxHEIGHT@SCALE (device pixels and the scale factor), set up on the offscreen platform before
// the application starts; ctest runs it on each screen. QARVEX_SHOTS=<folder> keeps a picture of each
// window.
#include "CQarvexApp.h"
#include "CQarvexDlg.h"
#include "Chrome.h"
#include "DialogControls.h"
#include "DialogUnits.h"
#include "FileDialogs.h"
#include "LanguageScope.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"
#include "TryWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The screen of this run.
struct CScreen {
    QSize pixels{1366, 768};
    double scale = 1.0;
};
CScreen g_screen;

std::string ScreenName() {
    return QStringLiteral("%1x%2 at %3 %")
        .arg(g_screen.pixels.width())
        .arg(g_screen.pixels.height())
        .arg(qRound(g_screen.scale * 100))
        .toStdString();
}

// A control as a fault names it.
QString NameOf(const QWidget* control) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        text = button->text();
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        text = frame->title();
    }
    return QStringLiteral("%1 \"%2\"").arg(control->objectName(), text);
}

QString RectText(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A control's style option, as it paints itself with it (initStyleOption is protected).
template <class Widget, class Option> void InitOption(const Widget* widget, Option* option) {
    struct CAccess : Widget {
        static void Init(const Widget* w, Option* o) { (w->*(&CAccess::initStyleOption))(o); }
    };
    CAccess::Init(widget, option);
}

// The title of a frame, in its parent's coordinates.
QRect TitleOf(const QGroupBox* frame) {
    QStyleOptionGroupBox option;
    InitOption(frame, &option);
    const QRect title =
        frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    return title.translated(frame->pos());
}

// Where a text of font does not fit room: its width (unless only the height counts) or its line.
QString TextFault(const QWidget* control, const QString& text, const QRect& room, bool widthCounts = true) {
    const QFontMetrics metrics(control->font());
    const int width = metrics.horizontalAdvance(text);
    if ((widthCounts && width > room.width()) || metrics.height() > room.height()) {
        return QStringLiteral("the text \"%1\" (%2x%3) does not fit %4 of %5")
            .arg(text)
            .arg(width)
            .arg(metrics.height())
            .arg(RectText(room), NameOf(control));
    }
    return QString();
}

// What is wrong with a window's layout: two controls that overlap (a frame holds the controls inside it,
// under its title), a text that does not fit its box, a control that leaves the window.
QStringList LayoutFaults(const QWidget& window) {
    QStringList faults;
    QList<QWidget*> controls;
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isWindow() && control->isVisibleTo(&window)) {
            controls << control;
        }
        // A radio group is one control here; its buttons are laid out inside it.
        if (control->objectName() == QLatin1String("radioGroup")) {
            faults += LayoutFaults(*control);
        }
    }
    for (int i = 0; i < controls.size(); ++i) {
        const QWidget* a = controls[i];
        if (!window.rect().contains(a->geometry())) {
            faults << NameOf(a) + " leaves the window: " + RectText(a->geometry());
        }
        for (int j = i + 1; j < controls.size(); ++j) {
            const QWidget* b = controls[j];
            const auto* frameA = qobject_cast<const QGroupBox*>(a);
            const auto* frameB = qobject_cast<const QGroupBox*>(b);
            const QGroupBox* frame = frameA && frameA->geometry().contains(b->geometry())   ? frameA
                                     : frameB && frameB->geometry().contains(a->geometry()) ? frameB
                                                                                            : nullptr;
            if (frame) {
                const QWidget* inside = frame == a ? b : a;
                if (TitleOf(frame).intersects(inside->geometry())) {
                    faults << NameOf(inside) + " covers the title of " + NameOf(frame);
                }
            } else if (a->geometry().intersects(b->geometry())) {
                faults << NameOf(a) + " " + RectText(a->geometry()) + " overlaps " + NameOf(b) + " " +
                              RectText(b->geometry());
            }
        }
        QString fault;
        QStyle* style = a->style();
        if (const auto* label = qobject_cast<const QLabel*>(a)) {
            if (!label->text().isEmpty()) {
                fault = TextFault(a, label->text(), label->contentsRect());
            } else if (!label->pixmap().isNull() && !label->hasScaledContents()) {
                const QSize picture = label->pixmap().deviceIndependentSize().toSize();
                if (!label->contentsRect().size().expandedTo(picture).isValid() ||
                    picture.width() > label->width() || picture.height() > label->height()) {
                    fault = QStringLiteral("the picture of %1 is cut").arg(NameOf(a));
                }
            }
        } else if (const auto* radio = qobject_cast<const QRadioButton*>(a)) {
            QStyleOptionButton option;
            InitOption(radio, &option);
            fault = TextFault(a, radio->text(),
                              style->subElementRect(QStyle::SE_RadioButtonContents, &option, a));
        } else if (const auto* button = qobject_cast<const QPushButton*>(a)) {
            QStyleOptionButton option;
            InitOption(button, &option);
            fault = TextFault(a, button->text().remove('&'),
                              style->subElementRect(QStyle::SE_PushButtonContents, &option, a));
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(a)) {
            QStyleOptionFrame option;
            InitOption(edit, &option);
            // The line counts; long texts scroll.
            fault = TextFault(a, edit->text(), style->subElementRect(QStyle::SE_LineEditContents, &option, a),
                              false);
        } else if (const auto* combo = qobject_cast<const QComboBox*>(a)) {
            QStyleOptionComboBox option;
            InitOption(combo, &option);
            const QRect field =
                style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, a);
            fault = TextFault(a, combo->currentText(), field);
        } else if (const auto* frame = qobject_cast<const QGroupBox*>(a)) {
            fault = TextFault(a, frame->title(), TitleOf(frame).translated(-frame->pos()));
        } else if (const auto* list = qobject_cast<const QListWidget*>(a); list && list->count() > 0) {
            if (list->visualItemRect(list->item(0)).height() < QFontMetrics(list->font()).height()) {
                fault = QStringLiteral("the lines of %1 are lower than the font's").arg(NameOf(a));
            }
        }
        if (!fault.isEmpty()) {
            faults << fault;
        }
    }
    return faults;
}

// Keeps a picture of the window when QARVEX_SHOTS names a folder.
void KeepShot(QWidget& window, const QString& name) {
    const QString shots = qEnvironmentVariable("QARVEX_SHOTS");
    if (!shots.isEmpty()) {
        const QString screen = QString::fromStdString(ScreenName()).remove(' ').replace('%', "pc");
        window.grab().save(QDir(shots).filePath(QStringLiteral("%1-%2.png").arg(name, screen)));
    }
}

// A model with codes in every field and a brand whose name is long.
const char kModel[] =
    "BaudRate=19200\r\nParity=2\r\nOpen=BE EF 03 06 00 BA D2 01 00 00 60 01 00\r\n"
    "Close=BE EF 03 06 00 2A D3 01 00 00 60 00 00\r\nRgb=BE EF 03 06 00 FE D2 01 00 00 20 00 00\r\n"
    "Define=BE EF 03 06 00 0E D2 01 00 00 20 03 00\r\n";

class Scaling : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write("232Code/Hitachi/CP-X253.ini", kModel);
        m_folder.Write("232Code/Panasonic/PT-LB.ini", kModel);
    }

    // The available area of the screen, in device-independent pixels.
    static QSize Available() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }
    static double Ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
};

TEST_F(Scaling, TheScreenIsTheOneAskedFor) {
    EXPECT_DOUBLE_EQ(Ratio(), g_screen.scale);
    const QSize pixels = QGuiApplication::primaryScreen()->geometry().size() * g_screen.scale;
    EXPECT_NEAR(pixels.width(), g_screen.pixels.width(), 1);
    EXPECT_NEAR(pixels.height(), g_screen.pixels.height(), 1);
}

TEST_F(Scaling, TheMainWindowIsNeverSmallerThanAt100PercentAndFitsTheScreen) {
    CQarvexDlg dlg;
    dlg.show();
    QWidget& client = ClientArea(dlg);
    const QSize device = client.size() * Ratio();
    EXPECT_GE(device.width(), 606 - 1) << ScreenName();
    // (Where it scrolls, the rows under the panels are kept outside it: the write button tells the height.)
    EXPECT_GE(dlg.GetDlgItem(IDC_WRITE_UNIT)->height() * Ratio(), 31) << ScreenName();
    if (&client == &dlg) {
        EXPECT_GE(device.height(), 626 - 1) << ScreenName();
    }
    // At the screen's scale where that fits, else no smaller than needed: one more step of the units would
    // not fit.
    const CDialogUnits natural = CDialogUnits::AtLogicalDpi(ScreenLogicalDpi());
    if (FitsOnScreen(natural.Size({404, 417}), Available())) {
        EXPECT_EQ(dlg.size(), natural.Size({404, 417}));
        EXPECT_EQ(&client, &dlg) << "nothing scrolls";
    } else if (!FitsOnScreen(client.size(), Available())) {
        // Not even 100 % fits: the window fits the screen, and its client area scrolls to every control.
        EXPECT_NE(&client, &dlg);
        EXPECT_TRUE(FitsOnScreen(dlg.size(), Available())) << ScreenName();
        auto* area = qobject_cast<QScrollArea*>(client.parentWidget()->parentWidget());
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->verticalScrollBar()->maximum(), client.height() - area->viewport()->height());
        // The status line, the unit line and the count stay in sight, unscrolled, whatever is scrolled to:
        // beside the area where the screen's width has room, else under it.
        const bool beside = dlg.width() > area->width();
        EXPECT_EQ(beside, Available().width() >= 1024) << ScreenName();
        for (int scrolled : {0, area->verticalScrollBar()->maximum()}) {
            area->verticalScrollBar()->setValue(scrolled);
            for (int id : {IDC_STATUS, IDC_UNIT_LINE, IDC_UNIT_COUNT}) {
                QWidget* line = dlg.GetDlgItem(id);
                EXPECT_EQ(line->parentWidget(), &dlg) << id;
                const QRect shown(line->mapTo(&dlg, QPoint(0, 0)), line->size());
                EXPECT_TRUE(dlg.rect().contains(shown)) << id << " " << RectText(shown).toStdString();
                EXPECT_FALSE(shown.intersects(area->geometry()))
                    << id << " " << RectText(shown).toStdString();
                EXPECT_GE(shown.width(), 150) << id;
            }
        }
        // The lowest control of the page, scrolled to.
        QWidget* lamp = dlg.GetDlgItem(IDC_PORT_LAMP);
        area->ensureWidgetVisible(lamp, 0, 0);
        const QRect lampShown(lamp->mapTo(area->viewport(), QPoint(0, 0)), lamp->size());
        EXPECT_TRUE(area->viewport()->rect().contains(lampShown)) << RectText(lampShown).toStdString();
    } else if (device.height() > 626 + 1) {
        EXPECT_TRUE(FitsOnScreen(dlg.size(), Available()));
        // The units one step larger than the window's would not fit.
        int scale = 1;
        while (CDialogUnits(kSongTiBaseX, kSongTiBaseY, scale).Size({404, 417}) != dlg.size() &&
               scale < 400) {
            ++scale;
        }
        const CDialogUnits larger(kSongTiBaseX, kSongTiBaseY, scale + 1);
        EXPECT_FALSE(FitsOnScreen(larger.Size({404, 417}), Available())) << ScreenName();
    }
    // The text grows with the window.
    EXPECT_GE(QFontMetricsF(dlg.font()).height() * Ratio(), 12 * double(device.height()) / 626 - 1.5)
        << ScreenName();
}

// The test window opens on a port, here a pseudo-terminal (CPty; under Wine one linked as a COM port).
TEST_F(Scaling, TheTestWindowOpensBesideTheMainWindowWhereTheScreenHasRoom) {
    // The first brand: a model without parity (pseudo-terminals take none).
    m_folder.Write("232Code/Acer/Demo.ini", "BaudRate=9600\r\nParity=0\r\nOpen=01 02\r\n");
    CPty pty;
    const QString port = QString::fromStdString(pty.SlavePath());
    CQarvexDlg dlg(nullptr, QStringList{port});
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    dlg.move(available.topLeft() + QPoint(10, 10));
    dlg.show();
    ListThePorts(dlg);
    ListOf(dlg, IDC_BRAND).Widget()->setCurrentRow(0);
    ListOf(dlg, IDC_MODEL).Widget()->setCurrentRow(0);
    ComboOf(dlg, IDC_PORT).SetCurSel(ComboOf(dlg, IDC_PORT).FindStringExact(port));
    dlg.OnTryProjector();
    CTryWindow* window = dlg.TryWindow();
    ASSERT_NE(window, nullptr) << m_boxes.Texts().join('|').toStdString();
    ASSERT_TRUE(window->isVisible());
    const QRect main = dlg.frameGeometry();
    const QRect test = window->frameGeometry();
    EXPECT_TRUE(available.contains(test)) << ScreenName();
    if (available.width() - main.right() + available.left() > test.width()) {
        EXPECT_FALSE(main.intersects(test)) << ScreenName();
        EXPECT_EQ(test.left(), main.right() + 1);
        EXPECT_EQ(test.top(), main.top());
    } else {
        // No room beside: at the screen's edge on the side with more room, as much of the main window in
        // view as can be.
        const bool rightHasMore = available.right() - main.right() >= main.left() - available.left();
        EXPECT_EQ(rightHasMore ? test.right() : test.left(),
                  rightHasMore ? available.right() : available.left())
            << ScreenName();
    }
    window->close();
}

TEST_F(Scaling, TheFileDialogsFitTheScreenWithTheirButtons) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            looked = true;
            EXPECT_TRUE(available.contains(dialog->frameGeometry()))
                << ScreenName() << ": " << RectText(dialog->frameGeometry()).toStdString();
            const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
            int shown = 0;
            for (const QAbstractButton* button : buttons) {
                if (button->isVisible() && !button->text().isEmpty()) {
                    ++shown;
                    const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
                    EXPECT_TRUE(available.contains(onScreen)) << button->text().toStdString();
                }
            }
            EXPECT_GE(shown, 2) << "the accepting and cancelling buttons";
            KeepShot(*dialog, save ? "save-file" : "open-file");
            dialog->reject();
        });
        const QString chosen =
            save ? FileDialogs().SaveFileName(nullptr, "导出代码库", "library.csv", "CSV (*.csv)")
                 : FileDialogs().OpenFileName(nullptr, "导入代码库", "CSV (*.csv)");
        EXPECT_TRUE(looked);
        EXPECT_TRUE(chosen.isEmpty());
    }
}

// Each window of the program, in each language, with its longest texts.
class ScalingWindows : public Scaling, public ::testing::WithParamInterface<UiLanguage> {
protected:
    CLanguageScope m_language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, ScalingWindows,
                         ::testing::Values(UiLanguage::Chinese, UiLanguage::English),
                         [](const auto& info) { return LanguageName(info.param); });

TEST_P(ScalingWindows, NoControlsOverlapAndEveryTextFitsItsBoxInTheMainWindow) {
    CQarvexDlg dlg;
    dlg.show();
    ListOf(dlg, IDC_BRAND).Widget()->setCurrentRow(0);
    ListOf(dlg, IDC_MODEL).Widget()->setCurrentRow(0);
    ASSERT_EQ(EditOf(dlg, IDC_POWER_ON)->text(), "BE EF 03 06 00 BA D2 01 00 00 60 01 00");
    ASSERT_EQ(ComboOf(dlg, IDC_PARITY).GetCurSel(), 2);
    LabelOf(dlg, IDC_PORT_LAMP)->setPixmap(dlg.Port().LampPicture(true));
    const QStringList faults = LayoutFaults(ClientArea(dlg));
    EXPECT_TRUE(faults.isEmpty()) << ScreenName() << ":\n" << faults.join('\n').toStdString();
    KeepShot(dlg, "main-" + QString::fromStdString(LanguageName(GetParam())));
}

// The test window needs only its owner's port to be opened; none is.
class CNoTryHost : public CTryHost {
public:
    CReceivePath& Port() override { throw std::logic_error("no port"); }
    bool PortShownOpen() const override { return false; }
    QString ChosenPort() const override { return QString(); }
    bool DownloadRunning() const override { return false; }
    std::vector<QWidget*> LockedControls() override { return {}; }
    const CModelLoad* LoadedModel() const override { return nullptr; }
    std::string ModelTitle() const override { return std::string(); }
    QWidget* OwnerWindow() override { return nullptr; }
};

TEST_P(ScalingWindows, NoControlsOverlapAndEveryTextFitsItsBoxInTheTestWindow) {
    CNoTryHost host;
    CTryWindow window(host);
    window.show();
    const QStringList faults = LayoutFaults(ClientArea(window));
    EXPECT_TRUE(faults.isEmpty()) << ScreenName() << ":\n" << faults.join('\n').toStdString();
    EXPECT_TRUE(FitsOnScreen(window.size(), Available())) << ScreenName();
    KeepShot(window, "try-" + QString::fromStdString(LanguageName(GetParam())));
}

// The wheel over a list the user has not clicked into: where the window scrolls it scrolls the window,
// never the list's value.
TEST_F(Scaling, TheWheelOverAListWithoutTheFocusChangesNothing) {
    CQarvexDlg dlg;
    dlg.show();
    QWidget& client = ClientArea(dlg);
    auto* area =
        &client != &dlg ? qobject_cast<QScrollArea*>(client.parentWidget()->parentWidget()) : nullptr;
    const auto wheel = [](QWidget* target, int delta) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    for (int id : {IDC_DELAY_MIN, IDC_DELAY_SEC, IDC_LINK_BAUD}) {
        SCOPED_TRACE(id);
        auto* combo = ControlOf<QComboBox>(dlg, id);
        combo->setCurrentIndex(1);
        dlg.GetDlgItem(IDC_BRAND)->setFocus();
        if (area) {
            area->verticalScrollBar()->setValue(0);
        }
        // A window system's wheel event over a control that takes the focus by the wheel (Qt::WheelFocus,
        // a combo box's own) gives it the focus before any filter sees the event, and every later turn
        // then changes its value (seen under X: 分 1 to 3); the events sent here skip that step.
        EXPECT_NE(combo->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
        wheel(combo, -120);
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(IDC_BRAND));
        if (area) {
            EXPECT_GT(area->verticalScrollBar()->value(), 0) << ScreenName() << ": the window scrolled";
        }
    }
}

} // namespace

// --screen=WIDTHxHEIGHT@SCALE: the offscreen platform gets a screen of that many device pixels, Qt the
// scale factor.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const QRegularExpression option(QStringLiteral("^--screen=(\\d+)x(\\d+)@([0-9.]+)$"));
    for (int i = 1; i < argc; ++i) {
        const QRegularExpressionMatch match = option.match(QString::fromLocal8Bit(argv[i]));
        if (match.hasMatch()) {
            g_screen.pixels = QSize(match.captured(1).toInt(), match.captured(2).toInt());
            g_screen.scale = match.captured(3).toDouble();
        }
    }
    // In the current folder, named relative to it: the platform's options are split at each colon, so
    // an absolute Windows path (C:\…) would be cut at its drive.
    QTemporaryDir folder(QDir::current().filePath(QStringLiteral("screen-XXXXXX")));
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return 2;
    }
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"laptop\", \"x\": 0, \"y\": 0, \"width\": %1, "
                              "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(g_screen.pixels.width())
                   .arg(g_screen.pixels.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM",
            ("offscreen:configfile=" + QDir::current().relativeFilePath(config)).toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", QByteArray::number(g_screen.scale));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    UseDialogStyle();
    InstallLanguage(UiLanguage::Chinese);
    return RUN_ALL_TESTS();
}

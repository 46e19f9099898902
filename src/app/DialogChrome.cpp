// The window itself: the About entry, the picture background, the icon, painting while minimised,
// closing.
#include "Chrome.h"
#include "ControlBehaviour.h"

#include "CAboutDlg.h"
#include "CQarvexApp.h"
#include "CQarvexDlg.h"
#include "CommandSupport.h"
#include "DialogUnits.h"
#include "HandlerGuard.h"
#include "MessageBoxes.h"
#include "ProcessExit.h"
#include "TeamActions.h"
#include "Text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>

namespace {

// The text of the About entry.
const char kIdsAboutBox[] = QT_TRANSLATE_NOOP("DialogChrome", "关于 Qarvex(&A)...");
// The text of the test window's entry.
const char kIdsTryProjector[] = QT_TRANSLATE_NOOP("DialogChrome", "投影机测试(&T)...");
// The entry that starts the count of the sitting again.
const char kIdsResetCount[] = QT_TRANSLATE_NOOP("DialogChrome", "重新计数(&R)");
// How long the program's end waits for the port to send what it was given (a safety limit: a few bytes
// take milliseconds, a line that does not take them must not keep the program).
constexpr int kExitOutputLimitMs = 2000;

// The picture brush as a control at offset in the dialog paints with it: shifted so that its tiles
// continue the dialog's own, instead of starting again at the control's corner.
QBrush AlignedToDialog(const QBrush& brush, QPoint offset) {
    QBrush aligned(brush);
    aligned.setTransform(QTransform::fromTranslate(-offset.x(), -offset.y()));
    return aligned;
}

// Sets role in every colour group.
void SetRoleBrush(QPalette& palette, QPalette::ColorRole role, const QBrush& brush) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, role, brush);
    }
}

// Sets role in every colour group to what the dialog palette has there.
void SetRoleToDefault(QPalette& palette, QPalette::ColorRole role) {
    const QPalette defaults = DialogPalette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, role, defaults.brush(group, role));
    }
}

// While the window closes after a download, nothing the dialog would still show keeps the program from
// ending: each of its boxes is answered the way closing the box by its frame answers it (OK, or No).
// Boxes of other owners go to the boxes that were in use.
class CClosingMessageBoxes : public CMessageBoxes {
public:
    explicit CClosingMessageBoxes(QWidget* window) : m_window(window), m_previous(&MessageBoxes()) {
        SetMessageBoxes(this);
    }
    ~CClosingMessageBoxes() override {
        if (&MessageBoxes() == this) {
            SetMessageBoxes(m_previous);
        }
    }
    CClosingMessageBoxes(const CClosingMessageBoxes&) = delete;
    CClosingMessageBoxes& operator=(const CClosingMessageBoxes&) = delete;

    int Show(QWidget* owner, const QString& text, const QString& caption, MbButtons buttons,
             MbIcon icon) override {
        if (owner && (owner == m_window || m_window->isAncestorOf(owner))) {
            return buttons == MbButtons::Ok ? kIdOk : kIdNo;
        }
        return m_previous->Show(owner, text, caption, buttons, icon);
    }

private:
    QWidget* m_window;
    CMessageBoxes* m_previous;
};

} // namespace

void CQarvexDlg::ApplyChrome() {
    const QPixmap picture = m_pictures.Take(QString::fromLatin1(kBackgroundPicture));
    const QColor windowColour = DialogPalette().color(QPalette::Window);
    // The brush keeps the window colour as its colour: styles derive frame and shadow colours from it.
    m_brushBackground = picture.isNull() ? QBrush(windowColour) : QBrush(windowColour, picture);

    // Every control gets the brush its colour type is answered with. The dialog fills itself with it;
    // labels, group boxes, radio buttons and the lamp do not fill their background, so the dialog's
    // picture shows through them; the read-only edits fill their field with the picture, lined up with
    // the dialog's. Every other control is held to its default colours, so that nothing it fills with the
    // window colour (frames, scroll bars, the fields of lists) takes up the picture from the dialog.
    QPalette own = palette();
    SetRoleBrush(own, QPalette::Window, OnCtlColor(this, CtlColorType(this)));
    setPalette(own);
    setAutoFillBackground(true);
    for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (control->isWindow()) {
            continue;
        }
        const QBrush brush = OnCtlColor(control, CtlColorType(control));
        QPalette colours = control->palette();
        if (brush.style() == Qt::TexturePattern) {
            // Controls do not move in this dialog, so their offset holds for its lifetime.
            const QBrush aligned = AlignedToDialog(brush, control->pos());
            SetRoleBrush(colours, QPalette::Window, aligned);
            SetRoleBrush(colours, control->backgroundRole(), aligned);
        } else {
            SetRoleToDefault(colours, QPalette::Window);
            SetRoleBrush(colours, control->backgroundRole(), brush);
        }
        control->setPalette(colours);
    }

    // Where even 100 % does not fit the screen, the client area scrolls.
    // The status line, the unit line and the count stay in sight meanwhile.
    ScrollClientAreaWhereItDoesNotFit(*this, ScreenAvailableSize(),
                                      Items({IDC_STATUS, IDC_UNIT_LINE, IDC_UNIT_COUNT}));

    // Window managers keep the system menu to themselves; the About entry is also on F1.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this,
            [this] { RunGuarded(this, [this] { OnSysCommand(kIdmAboutBox); }); });
    // 查找型号…, also on Ctrl+F; the lists stay as they are during a download.
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, [this] {
        RunGuarded(this, [this] {
            if (!IsDownloading()) {
                m_library.OnFindModel();
            }
        });
    });
}

QBrush CQarvexDlg::OnCtlColor(QWidget* pWnd, unsigned nCtlColor) {
    // The default: the control's own background from the dialog palette.
    const QBrush result = DialogPalette().brush(pWnd->backgroundRole());
    if (nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_STATIC) {
        return m_brushBackground;
    }
    return result;
}

void CQarvexDlg::OnSysCommand(unsigned nID) {
    if ((nID & 0xFFF0) == kIdmAboutBox) {
        CAboutDlg about(this);
        about.DoModal();
    }
    // Every other system command belongs to the window manager.
}

QPoint CQarvexDlg::MinimisedIconPosition(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    // Integer division rounds toward zero, also for a client area smaller than the icon.
    return QPoint((clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2);
}

void CQarvexDlg::OnPaint() {
    if (!isMinimized()) {
        // The background is filled from the palette before painting; the controls paint themselves.
        return;
    }
    // Where a platform paints a minimised window: the icon, centred on the background.
    QPainter dc(this);
    dc.fillRect(rect(), palette().brush(QPalette::Window));
    const int cx = style()->pixelMetric(QStyle::PM_LargeIconSize);
    const int cy = cx;
    const QPoint at = MinimisedIconPosition(width(), height(), cx, cy);
    m_hIcon.paint(&dc, QRect(at, QSize(cx, cy)));
}

void CQarvexDlg::OnClose() {
    // During a download the program ends once the download has ended.
    if (IsDownloading()) {
        // The download is cancelled as its button cancels it (the unit gets CAN) and the window stays
        // until it has ended; the write button's handler then closes it again. The boxes of the dialog
        // that are up go away with the window, and the ones still to come are not shown.
        if (!m_closingBoxes) {
            m_closingBoxes = std::make_unique<CClosingMessageBoxes>(this);
        }
        m_download->Cancel();
        for (QDialog* box : findChildren<QDialog*>()) {
            if (box->isVisible()) {
                box->reject();
            }
        }
        return;
    }
    m_closingBoxes.reset();
    // Ends the program at once, with the port open; what the port was given goes out first (a cancelled
    // download's CAN).
    m_port.Comm().FinishOutput(kExitOutputLimitMs);
    ExitProcess(0);
}

void CQarvexDlg::paintEvent(QPaintEvent*) {
    RunGuarded(this, [this] { OnPaint(); });
}

void CQarvexDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    UseDialogPalette(menu);
    QAction* about = menu.addAction(QCoreApplication::translate("DialogChrome", kIdsAboutBox));
    QAction* tryProjector = menu.addAction(QCoreApplication::translate("DialogChrome", kIdsTryProjector));
    tryProjector->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    QAction* resetCount = menu.addAction(QCoreApplication::translate("DialogChrome", kIdsResetCount));
    resetCount->setEnabled(!IsDownloading());
    menu.addSeparator();
    QAction* exportLibrary = menu.addAction(QCoreApplication::translate("DialogChrome", "导出代码库…"));
    QAction* importLibrary = menu.addAction(QCoreApplication::translate("DialogChrome", "导入代码库…"));
    importLibrary->setEnabled(!IsDownloading());
    QAction* findModel = menu.addAction(QCoreApplication::translate("DialogChrome", "查找型号…"));
    findModel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction* checkLibrary = menu.addAction(QCoreApplication::translate("DialogChrome", "检查代码库…"));
    QAction* addSamples = menu.addAction(QCoreApplication::translate("DialogChrome", "添加新示例…"));
    for (QAction* entry : {findModel, addSamples}) {
        entry->setEnabled(!IsDownloading());
    }
    const auto synced = [this] {
        m_library.ShowLibraryAgain();
        m_libraryView.SetStatus(WorkingFolderStatus(CWorkingFolder{QDir::currentPath(), false, QString()}));
    };
    if (QAction* sync = AddTeamActions(menu, this, synced)) {
        sync->setEnabled(!IsDownloading());
    }
    if (event->reason() == QContextMenuEvent::Keyboard) {
        ActivateFirstEntryWhenShown(menu);
    }
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == about) {
        RunGuarded(this, [this] { OnSysCommand(kIdmAboutBox); });
    } else if (chosen == tryProjector) {
        RunGuarded(this, [this] { OnTryProjector(); });
    } else if (chosen == exportLibrary) {
        RunGuarded(this, [this] { m_library.OnExportLibrary(); });
    } else if (chosen == importLibrary) {
        RunGuarded(this, [this] { m_library.OnImportLibrary(); });
    } else if (chosen == findModel) {
        RunGuarded(this, [this] { m_library.OnFindModel(); });
    } else if (chosen == checkLibrary) {
        RunGuarded(this, [this] { m_library.OnCheckLibrary(); });
    } else if (chosen == addSamples) {
        RunGuarded(this, [this] { m_library.OnAddSamples(ToNameBytes(cli::SampleLibrary())); });
    } else if (chosen == resetCount) {
        RunGuarded(this, [this] { m_download->ResetCount(); });
    }
}

void CQarvexDlg::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    if (IsDownloading()) {
        // The window stays until the download has ended.
        event->ignore();
    }
    RunGuarded(this, [this] { OnClose(); });
}

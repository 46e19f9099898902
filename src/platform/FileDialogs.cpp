#include "FileDialogs.h"

#include "DialogUnits.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The platform's own file dialog is the system's, sized by it: on Windows (its "windows" platform) it fits
// the screen. Elsewhere it is GTK's (or the desktop portal's), which sizes itself to its theme and its last
// use and does not shrink to the screen: under a dark GTK theme it is 1124 x 822 pixels, its buttons off a
// 768-pixel-high screen; and a platform without a dialog of its own (offscreen, on Windows too) shows Qt's
// at its own size. Where the screen's available area does not hold that with a frame, Qt's own dialog is
// used instead, sized to the screen.
constexpr QSize kPlatformDialogSize(1124, 822);

bool PlatformDialogFits(QSize available) {
#ifdef Q_OS_WIN
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        return true;
    }
#endif
    return FitsOnScreen(kPlatformDialogSize, available);
}

// The available area of the screen the dialog comes up on: its owner's, else the primary one.
QRect AvailableArea(QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Qt's own file dialog, no larger than the available area with its frame, in the middle of it.
QString AskInOwnDialog(QWidget* owner, bool save, const QString& caption, const QString& suggested,
                       const QString& filter, QRect available) {
    QFileDialog dialog(owner, caption, suggested, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QSize room = available.size() - kFrameAllowance;
    dialog.setMinimumSize(dialog.minimumSizeHint().boundedTo(room));
    const QSize size = dialog.sizeHint().boundedTo(room);
    dialog.resize(size);
    // A window's position is that of its frame.
    const QSize frame = size + kFrameAllowance;
    dialog.move(available.left() + (available.width() - frame.width()) / 2,
                available.top() + (available.height() - frame.height()) / 2);
    if (dialog.exec() != QDialog::Accepted) {
        return QString();
    }
    return dialog.selectedFiles().value(0);
}

class CRealFileDialogs final : public CFileDialogs {
public:
    QString OpenFileName(QWidget* owner, const QString& caption, const QString& filter) override {
        const QRect available = AvailableArea(owner);
        if (!PlatformDialogFits(available.size())) {
            return AskInOwnDialog(owner, false, caption, QString(), filter, available);
        }
        return QFileDialog::getOpenFileName(owner, caption, QString(), filter);
    }
    QString SaveFileName(QWidget* owner, const QString& caption, const QString& suggested,
                         const QString& filter) override {
        const QRect available = AvailableArea(owner);
        if (!PlatformDialogFits(available.size())) {
            return AskInOwnDialog(owner, true, caption, suggested, filter, available);
        }
        return QFileDialog::getSaveFileName(owner, caption, suggested, filter);
    }
};

CFileDialogs* g_dialogs = nullptr;

} // namespace

CFileDialogs& FileDialogs() {
    static CRealFileDialogs real;
    return g_dialogs ? *g_dialogs : real;
}

void SetFileDialogs(CFileDialogs* dialogs) {
    g_dialogs = dialogs;
}

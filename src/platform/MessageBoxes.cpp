#include "MessageBoxes.h"

#include "Chrome.h"
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

class CRealMessageBoxes : public CMessageBoxes {
public:
    int Show(QWidget* owner, const QString& text, const QString& caption, MbButtons buttons,
             MbIcon icon) override {
        QMessageBox box(owner);
        UseDialogPalette(box);
        box.setWindowTitle(caption);
        box.setText(text);
        box.setTextFormat(Qt::PlainText);
        switch (icon) {
        case MbIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MbIcon::Stop:
            box.setIcon(QMessageBox::Critical);
            break;
        case MbIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MbIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MbIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        }
        if (buttons != MbButtons::Ok) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(buttons == MbButtons::YesNo ? QMessageBox::Yes : QMessageBox::No);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        const int pressed = box.exec();
        switch (pressed) {
        case QMessageBox::Yes:
            return kIdYes;
        case QMessageBox::No:
            return kIdNo;
        default:
            // Closing a Yes/No box by its frame counts as No, an OK box as OK.
            return buttons == MbButtons::Ok ? kIdOk : kIdNo;
        }
    }
};

CRealMessageBoxes g_realMessageBoxes;
CMessageBoxes* g_messageBoxes = &g_realMessageBoxes;

} // namespace

CMessageBoxes& MessageBoxes() {
    return *g_messageBoxes;
}

void SetMessageBoxes(CMessageBoxes* boxes) {
    g_messageBoxes = boxes ? boxes : &g_realMessageBoxes;
}

QString ApplicationTitle() {
    const QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty()) {
        return QCoreApplication::applicationName();
    }
    return QFileInfo(path).completeBaseName();
}

int QarvexMessageBox(QWidget* owner, const QString& text, MbButtons buttons, MbIcon icon) {
    return MessageBoxes().Show(owner, text, ApplicationTitle(), buttons, icon);
}

// What every window of the program shares: the icon, the widget style, the colour types of controls and
// the picture brush of the main dialog.
#include "Chrome.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

QBrush g_brushBackground;

unsigned CtlColorType(const QWidget* control) {
    if (control->isWindow()) {
        return CTLCOLOR_DLG;
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->isReadOnly() || !edit->isEnabled() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return combo->isEditable() ? CTLCOLOR_EDIT : CTLCOLOR_LISTBOX;
    }
    if (qobject_cast<const QAbstractItemView*>(control)) {
        return CTLCOLOR_LISTBOX;
    }
    if (qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control) ||
        qobject_cast<const QGroupBox*>(control) || qobject_cast<const QLabel*>(control)) {
        return CTLCOLOR_STATIC;
    }
    if (qobject_cast<const QScrollBar*>(control)) {
        return CTLCOLOR_SCROLLBAR;
    }
    // Push buttons, and any other control that paints itself.
    return CTLCOLOR_BTN;
}

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 128}) {
        icon.addFile(QStringLiteral(":/res/icon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

void UseDialogStyle() {
    QApplication::setStyle(QString::fromLatin1(kDialogStyle));
}

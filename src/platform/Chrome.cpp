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

QColor OutcomeTextColour(bool written) {
    return written ? QColor(0x00, 0x60, 0x00) : QColor(0xa0, 0x00, 0x00);
}

QPalette DialogPalette() {
    const QColor background(0xef, 0xef, 0xef);
    const QColor light = background.lighter(150);
    const QColor mid = background.darker(130);
    const QColor midLight = mid.lighter(110);
    const QColor dark = background.darker(150);
    const QColor shadow = dark.darker(135);
    const QColor text(Qt::black);
    const QColor disabledText(190, 190, 190);
    QColor placeholder = text;
    placeholder.setAlpha(128);

    // Every role in every group is set, so that nothing of the application's palette shows through.
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::WindowText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Button, background);
        palette.setColor(group, QPalette::Light, light);
        palette.setColor(group, QPalette::Midlight, midLight);
        palette.setColor(group, QPalette::Dark, dark);
        palette.setColor(group, QPalette::Mid, mid);
        palette.setColor(group, QPalette::Text, disabled ? disabledText : text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::ButtonText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Base, disabled ? background : QColor(Qt::white));
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Shadow, disabled ? shadow.lighter(150) : shadow);
        palette.setColor(group, QPalette::Highlight, disabled ? QColor(145, 145, 145) : QColor(48, 140, 198));
        palette.setColor(group, QPalette::HighlightedText, disabled ? disabledText : QColor(Qt::white));
        palette.setColor(group, QPalette::Link, Qt::blue);
        palette.setColor(group, QPalette::LinkVisited, Qt::magenta);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7));
        palette.setColor(group, QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
        palette.setColor(group, QPalette::ToolTipText, Qt::black);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    return palette;
}

void UseDialogPalette(QWidget& window) {
    window.setPalette(DialogPalette());
}

void UseDialogStyle() {
    QApplication::setStyle(QString::fromLatin1(kDialogStyle));
    QApplication::setPalette(DialogPalette());
}

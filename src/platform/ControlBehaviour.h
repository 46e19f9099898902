// How the controls of a window answer the keyboard and the mouse where Qt's own way loses a user's
// setting: radio buttons that are one choice, the wheel over a list that has no focus, a menu opened from
// the keyboard.
#pragma once

#include <QString>
#include <vector>

class QMenu;
class QRadioButton;
class QWidget;

// The buttons, children of one widget, become one group (a frame of their own, drawn as nothing): a
// screen reader hears it by name, Tab stops only at the checked button and the arrow keys move between
// them, as a group of radio buttons on Windows does. Returns the group's widget.
// The property that marks such a group (its accessible role is a grouping).
constexpr char kRadioGroupProperty[] = "qarvexRadioGroup";
QWidget* GroupRadioButtons(const std::vector<QRadioButton*>& buttons, const QString& name);

// The wheel over a combo box or spin box of window that does not have the focus changes nothing: it goes
// to what holds the control (a window that scrolls scrolls). With the focus the control takes it, as
// before.
void KeepTheWheelOffUnfocusedChoices(QWidget& window);

// Whether the last context menu asked of widget came from the keyboard (the Menu key, Shift+F10): the
// widget is watched from this call on.
void WatchContextMenuKeys(QWidget& widget);
bool ContextMenuFromKeyboard(const QWidget& widget);

// A menu opened from the keyboard: its first entry that can be chosen is active once it is shown, so that
// the arrow keys and Enter start from there.
void ActivateFirstEntryWhenShown(QMenu& menu);

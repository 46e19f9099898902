// Dialogs made from their templates: each control created in template order (which is the tab order),
// laid out in dialog units; and the keys every dialog answers the same way.
#pragma once

#include <QHash>
#include <functional>

class CDialogUnits;
class QDialog;
class QKeyEvent;
class QWidget;

enum class CtlKind {
    PushButton,   // never a default button
    Edit,         // with a border and horizontal scrolling
    ReadOnlyEdit, // as Edit, read-only
    GroupBox,     // a frame with a title, under the controls it surrounds
    Combo,        // drop-down with an editable field
    PortCombo,    // as Combo, and says when its list is about to drop down
    ComboList,    // drop-down list, not editable
    ListBox,      // single selection, vertical scroll bar
    Static,       // a label, text as it stands
    ElidedStatic, // a one-line label that shortens what does not fit with "…" (ElidedLabel.h)
    Radio,        // an automatic radio button
    Picture,      // a bitmap; the control takes the bitmap's size (32 x 32, shrunk with the units)
    ReadOnlyText, // several lines of text, read-only, unwrapped, with both scroll bars
};

// One control of a template: id (-1 for labels and frames no handler addresses), kind, text, and x, y,
// cx, cy in dialog units. What a screen reader says of a control: a label (Static) or a frame (GroupBox)
// that names one control gives its id as labelFor; the control is then named by the label's text, and a
// label becomes its buddy, which is the control's labelled-by relation. A control's own name (name)
// comes before its label's.
struct CControlTemplate {
    int id;
    CtlKind kind;
    const char* text;
    int x, y, cx, cy;
    int labelFor = 0;
    const char* name = nullptr;
};

// Creates the controls on dialog, named for assistive technology (InstallAccessibleControls is called);
// returns them by id. A combo's template height includes its dropped-down
// list; the field keeps its own height.
QHash<int, QWidget*> CreateTemplateControls(QDialog& dialog, const CDialogUnits& units,
                                            const CControlTemplate* begin, const CControlTemplate* end);
template <std::size_t N>
QHash<int, QWidget*> CreateTemplateControls(QDialog& dialog, const CDialogUnits& units,
                                            const CControlTemplate (&controls)[N]) {
    return CreateTemplateControls(dialog, units, controls, controls + N);
}

// Enter and Escape as a dialog answers them: Escape cancels; Enter on a push button presses it, anywhere
// else it ends the dialog as OK does (onEnter). Returns whether the key was one of them.
bool HandleDialogKeys(QDialog& dialog, QKeyEvent* event, const std::function<void()>& onEnter);

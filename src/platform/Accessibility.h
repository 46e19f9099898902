// What a screen reader hears of the controls: the combo boxes by the name of their label (not by their
// current value, as Qt names them on Linux), and the read-only fields as read-only and not editable.
#pragma once

#include <functional>

class QAccessibleEvent;
class QLabel;
class QString;

// Puts the program's accessible interfaces for combo boxes and read-only line edits in place (once; later
// calls do nothing). Controls asked about afterwards get them.
void InstallAccessibleControls();

// Shows text on a label whose changes are announced (the status line): assistive technology hears the
// new text as the label's new name. The same text again announces nothing.
void SetAnnouncedText(QLabel& label, const QString& text);

// The name a screen reader hears while label says nothing (its text is its name otherwise).
void SetEmptyName(QLabel& label, const QString& name);

// Where the announcements go: to QAccessible::updateAccessibility (which passes them on only while
// assistive technology listens), unless a test has put its own receiver in place (an empty one puts
// updateAccessibility back).
using CAccessibleUpdates = std::function<void(QAccessibleEvent&)>;
void SetAccessibleUpdates(CAccessibleUpdates updates);

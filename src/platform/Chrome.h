// What every window of the program shares: the icon, the widget style and the picture background of the
// main dialog.
#pragma once

#include <QBrush>
#include <QIcon>
#include <QPalette>
#include <QStringList>
#include <vector>

class CPicturesInAdvance;
class QDialog;
class QStyle;
class QWidget;

// The colour types a control asks for its background with, as Windows names them.
enum : unsigned {
    CTLCOLOR_MSGBOX = 0,
    CTLCOLOR_EDIT = 1,
    CTLCOLOR_LISTBOX = 2,
    CTLCOLOR_BTN = 3,
    CTLCOLOR_DLG = 4,
    CTLCOLOR_SCROLLBAR = 5,
    CTLCOLOR_STATIC = 6,
};

// The colour type a control of a dialog asks with: the dialog itself asks as a dialog; labels, pictures,
// group boxes, radio buttons, check boxes and edits that are read-only or disabled as statics; editable
// edits and combo fields as edits; list boxes and drop-down lists as list boxes; push buttons as buttons.
unsigned CtlColorType(const QWidget* control);

// The application icon, with its 16, 32, 48 and 128 pixel images: the window icon of every dialog.
QIcon ApplicationIcon();
// The same with its images taken from pictures read in advance (ApplicationIconFiles among them).
QIcon ApplicationIcon(CPicturesInAdvance& pictures);
// The files of the icon's images.
QStringList ApplicationIconFiles();

// The widget style of the program's windows. Qt's "Windows" style draws a group box's title on its frame
// line, as the dialog templates are laid out for (the frames start at the title's middle, the controls
// sit just under it), and leaves a group box's inside clear, so the picture shows through unchanged.
// Fusion puts the title above the frame and squeezes the first row of controls against it, lays a grey
// film over every group box's inside and outlines the read-only edits dark against the picture.
constexpr char kDialogStyle[] = "Windows";
// The dialog style with its metrics (frame widths, indicators, scroll bars, the field of a combo box)
// shrunk by shrink (0 < shrink < 1), for a window whose dialog units were shrunk to fit the screen
// (UnitsShrink): its controls keep the proportions of the template instead of the style's full size
// overlapping or cutting them. One style per shrink, owned by the application.
QStyle* ShrunkDialogStyle(double shrink);
// Gives window and every widget inside it (the lists of its combo boxes too) ShrunkDialogStyle(shrink);
// nothing where shrink is 1 or more.
void UseShrunkStyle(QWidget& window, double shrink);
// Where window's client area (its size and the controls that are its children) does not fit the
// screen's available area with a frame even at 100 % (FitDialogUnits goes no smaller), the controls go
// into a scroll area that fills the window, and the window takes the size the screen has room for.
// The controls of inSight (children of window) stay out of the scroll area, always in sight: in a column
// beside it where the screen's width has room, else in a strip under it; a label that wraps its words has
// room for a few lines there. Returns whether the client area scrolls. Call it once the controls have
// their colours.
bool ScrollClientAreaWhereItDoesNotFit(QDialog& window, QSize available,
                                       const std::vector<QWidget*>& inSight = {});
// The widget that holds a window's controls: the scroll area's page where the client area scrolls, else
// the window itself.
QWidget& ClientArea(QWidget& window);
// Sends the window system what the program has asked of it so far. On X11 Qt keeps its requests (a
// window's map among them) until the event loop waits; work done before that keeps a shown window
// off the screen.
void FlushWindowSystem();
// Makes kDialogStyle the style of the whole application and DialogPalette its palette (for the message
// boxes and menus too); call it before the first window is created.
void UseDialogStyle();

// The colours of the program's windows: one light palette (black text on white fields and light grey
// buttons) that the picture background was drawn for, whatever the desktop's theme. A dark theme's white
// text would not be read on the light picture.
QPalette DialogPalette();
// The text colours of a unit's outcome on the dialog palette and its picture: dark green for a unit
// written, dark red for one that failed (the words say it too, for whoever does not tell the colours).
QColor OutcomeTextColour(bool written);
// Gives a window the dialog palette; every window of the program (the dialogs, the message boxes, the
// context menu) calls it before it makes its controls, which take their colours from it.
void UseDialogPalette(QWidget& window);

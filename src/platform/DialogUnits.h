// Dialog units: the dialogs are laid out in the units of their templates and converted to pixels with
// the base units of the templates' font, 宋体 9 pt: 6 x 12 px at 96 dpi, scaled by the screen's logical
// DPI. Where 宋体 is missing a substitute draws the text, but the layout keeps 宋体's units: a substitute's
// larger line spacing would otherwise blow the dialogs up past the pictures drawn for them and off small
// screens.
#pragma once

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <future>
#include <memory>

class CDialogUnits {
public:
    // 宋体 9 pt's base units at the primary screen's logical DPI. The font that draws the text does not
    // change them.
    explicit CDialogUnits(const QFont& font);
    // Base units baseX x baseY, scaled by scale96 / 96.
    CDialogUnits(int baseX, int baseY, int scale96 = 96)
        : m_baseX(baseX), m_baseY(baseY), m_scale96(scale96) {}

    // 宋体 9 pt's base units at logicalDpi (96 gives 6 x 12).
    static CDialogUnits AtLogicalDpi(double logicalDpi);

    // The scale of the base units against 宋体 9 pt's at 96 dpi, in 96ths (96 at 96 dpi).
    int Scale96() const { return m_scale96; }
    int X(int dluX) const;
    int Y(int dluY) const;
    // The rectangle (x, y, cx, cy) in dialog units, mapped corner by corner.
    QRect Rect(int x, int y, int cx, int cy) const;
    // A template's size (cx x cy dialog units) in pixels.
    QSize Size(QSize templateSize) const { return QSize(X(templateSize.width()), Y(templateSize.height())); }

private:
    int m_baseX;
    int m_baseY;
    int m_scale96;
};

// The logical DPI of the primary screen; 96 without one.
double ScreenLogicalDpi();
// The available area of the primary screen; empty without one.
QSize ScreenAvailableSize();
// The device pixel ratio of the primary screen (2 at 200 %); 1 without one.
double ScreenDevicePixelRatio();

// The base units of 宋体 9 pt at 96 dpi.
constexpr int kSongTiBaseX = 6;
constexpr int kSongTiBaseY = 12;

// The room a window manager's frame takes around a client area: its borders and title bar.
constexpr QSize kFrameAllowance(16, 48);

// The units of a template of templateSize dialog units on a screen of the given logical DPI and device
// pixel ratio whose available area (window manager panels left out, in device-independent pixels) is
// available: 宋体 9 pt's at that DPI where the window fits with its frame, else the largest smaller ones
// that let it fit, so that every control stays on the screen; never smaller than the units of 100 %
// (6 x 12 device pixels: 96 / devicePixelRatio of the scale), so that a window on a screen at 200 % is
// never drawn smaller than at 100 %. Where even those do not fit, they are returned all the same (the
// window's client area then scrolls: FitsOnScreen tells).
CDialogUnits FitDialogUnits(QSize templateSize, double logicalDpi, QSize available,
                            QSize frame = kFrameAllowance,
                            double devicePixelRatio = ScreenDevicePixelRatio());
// Whether a client area of client pixels fits the available area with its frame (an empty available
// area, no screen, holds anything).
bool FitsOnScreen(QSize client, QSize available, QSize frame = kFrameAllowance);
// How far units were shrunk to fit the screen against 宋体 9 pt's at logicalDpi: 1 where they were not.
// The fonts, the pictures and the style's metrics of the window shrink by as much.
double UnitsShrink(const CDialogUnits& units, double logicalDpi = ScreenLogicalDpi());

// Where a window whose frame is frameSize goes beside an owner window whose frame is owner, on a screen
// whose available area is available: the top-left corner of its frame. To the right of the owner where
// the screen has room, else to its left, top edges level (moved up as far as the window needs to stay on
// the screen); where neither side has room, on the side with more room, kept on the screen, so that it
// hides as little of the owner as it can.
QPoint BesidePosition(QRect owner, QSize frameSize, QRect available);

// MulDiv: a * b / c, rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);

// The dialog font: "宋体" at pointSize where the system has it, else a substitute whose line fits in 宋体's
// (its em at that size, 12 px for 9 pt at 96 dpi), so that no text is clipped in the boxes the templates
// give it; scale shrinks it with dialog units that were shrunk to fit the screen (Scale96() / 96 against
// the logical DPI's).
QFont DialogFont(int pointSize = 9, double scale = 1.0);
// The families tried, in order.
QStringList DialogFontFamilies();

// The system's font configuration read on a thread of its own from the moment this is made, while the
// application object and the first window are made: on Linux fontconfig reads and parses tens of files
// before the first font can be chosen, a third of the main dialog's start. Wait returns once it is read;
// DialogFont waits for it, and so does the destructor. Where Qt does not use fontconfig there is nothing
// to read in advance.
class CFontConfigInAdvance {
public:
    CFontConfigInAdvance();
    ~CFontConfigInAdvance();
    CFontConfigInAdvance(const CFontConfigInAdvance&) = delete;
    CFontConfigInAdvance& operator=(const CFontConfigInAdvance&) = delete;
    void Wait();

private:
    std::future<void> m_reading;
};

// A picture of the program's resources drawn at 1x and 2x (name@2x.png beside name.png): the 2x drawing
// where the application's device pixel ratio is above 1, marked with its ratio so that it paints at the
// picture's own size in device-independent pixels.
QPixmap DialogPicture(const QString& path);

// DialogPictures read on a thread of their own from the moment this is made, so that their window goes
// on being built meanwhile (a picture the size of the window takes a few milliseconds to decode). Take
// waits for the reading if it still runs and gives the picture of path; a path not given is read then.
// The thread is a QThread: a thread Qt did not start and adopts when it first touches a QObject ends
// with a crash in Qt's own clean-up on Windows (MinGW). On Windows the pictures are read when this is
// made, on the caller's thread.
class CPicturesInAdvance {
public:
    explicit CPicturesInAdvance(QStringList paths);
    ~CPicturesInAdvance();
    CPicturesInAdvance(const CPicturesInAdvance&) = delete;
    CPicturesInAdvance& operator=(const CPicturesInAdvance&) = delete;
    QPixmap Take(const QString& path);

private:
    void Wait();

    QStringList m_paths;
    QList<QImage> m_images; // written by the reading thread until Wait returns
    std::unique_ptr<QThread> m_reading;
};

// Dialog units: the dialogs are laid out in the units of their templates and converted to pixels with
// the dialog font's base units, computed as Windows computes them: the average width of the 52 Latin
// letters, rounded, and the font's height.
#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>

class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);
    CDialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }
    int X(int dluX) const;
    int Y(int dluY) const;
    // The rectangle (x, y, cx, cy) in dialog units, mapped corner by corner.
    QRect Rect(int x, int y, int cx, int cy) const;

private:
    int m_baseX;
    int m_baseY;
};

// MulDiv: a * b / c, rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);

// The dialog font: "宋体" 9 pt where the system has it, else a Song-style or other installed CJK font.
QFont DialogFont(int pointSize = 9);
// The families tried, in order.
QStringList DialogFontFamilies();

// A one-line label for a text that may not fit its box: its text stays whole (what a screen reader hears
// as its name, what its tool tip can show) while it draws a shortened form, so that a long text never
// runs over the controls beside it.
#pragma once

#include <QLabel>

class QFontMetrics;

// The line as far as it fits width in whole tokens, with … where it is cut; the line itself when it fits.
// A cut falls at a blank, or between a quoted run ("PWR ON", with \" inside it), a control name (<CR>)
// and what follows them: never inside a hex byte, a word or a name.
QString ElidedAtTokens(const QFontMetrics& metrics, const QString& line, int width);

class CElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The part of the text that is shortened first (UTF-16 positions), such as names within a line whose
    // other words matter more; when cutting it is not enough, or no part is set, the line loses its end.
    void SetShortenedPart(int from, int count);
    // What the label draws at its width and font: the text when it fits, else the text with "…" for what
    // was cut.
    QString ShownText() const;
    // What its tool tip shows: the whole text where the label cuts it (whatever tool tip was set for an
    // earlier text), else the tool tip set.
    QString ToolTipText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nFrom = 0;
    int m_nCount = 0;
};

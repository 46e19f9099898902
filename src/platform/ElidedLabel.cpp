#include "ElidedLabel.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <vector>

QString ElidedAtTokens(const QFontMetrics& metrics, const QString& line, int width) {
    if (metrics.horizontalAdvance(line) <= width) {
        return line;
    }
    const QString ellipsis(QChar(0x2026));
    // The places a cut may fall, from the longest: before character i, outside quotes and names.
    std::vector<int> cuts;
    bool quoted = false;
    bool escaped = false;
    bool named = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (i > 0 && !quoted && !named) {
            const QChar before = line[i - 1];
            if (before == QLatin1Char(' ') || c == QLatin1Char(' ') || before == QLatin1Char('>') ||
                before == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('"')) {
                cuts.push_back(i);
            }
        }
        if (quoted) {
            if (escaped) {
                escaped = false;
            } else if (c == QLatin1Char('\\')) {
                escaped = true;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            }
        } else if (named) {
            named = c != QLatin1Char('>');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('<')) {
            named = true;
        }
    }
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
        const QString shown = line.left(*cut).trimmed() + ellipsis;
        if (metrics.horizontalAdvance(shown) <= width) {
            return shown;
        }
    }
    return ellipsis;
}

void CElidedLabel::SetShortenedPart(int from, int count) {
    m_nFrom = from;
    m_nCount = count;
    update();
}

QString CElidedLabel::ShownText() const {
    const QString full = text();
    const QFontMetrics metrics = fontMetrics();
    const int width = contentsRect().width();
    if (metrics.horizontalAdvance(full) <= width) {
        return full;
    }
    const int from = qBound(0, m_nFrom, static_cast<int>(full.size()));
    const int count = qBound(0, m_nCount, static_cast<int>(full.size()) - from);
    if (count == 0) {
        return metrics.elidedText(full, Qt::ElideRight, width);
    }
    const QString head = full.left(from);
    const QString tail = full.mid(from + count);
    const QString ellipsis(QChar(0x2026));
    const int room = width - metrics.horizontalAdvance(head + tail);
    if (room >= metrics.horizontalAdvance(ellipsis)) {
        const QString part = metrics.elidedText(full.mid(from, count), Qt::ElideRight, room);
        const QString shown = head + (part.isEmpty() ? ellipsis : part) + tail;
        if (metrics.horizontalAdvance(shown) <= width) {
            return shown;
        }
    }
    return metrics.elidedText(head + ellipsis + tail, Qt::ElideRight, width);
}

QString CElidedLabel::ToolTipText() const {
    return ShownText() != text() ? text() : toolTip();
}

bool CElidedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QString tip = ToolTipText();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        }
        return true;
    }
    return QLabel::event(event);
}

void CElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine,
                          palette(), isEnabled(), ShownText(), foregroundRole());
}

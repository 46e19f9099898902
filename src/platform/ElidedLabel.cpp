#include "ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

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

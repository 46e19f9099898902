#include "DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <cstdlib>

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = (width / 26 + 1) / 2;
    m_baseY = metrics.height();
    if (m_baseX <= 0) {
        m_baseX = 1;
    }
    if (m_baseY <= 0) {
        m_baseY = 1;
    }
}

int CDialogUnits::X(int dluX) const {
    return MulDiv(dluX, m_baseX, 4);
}

int CDialogUnits::Y(int dluY) const {
    return MulDiv(dluY, m_baseY, 8);
}

QRect CDialogUnits::Rect(int x, int y, int cx, int cy) const {
    const int left = X(x);
    const int top = Y(y);
    return QRect(left, top, X(x + cx) - left, Y(y + cy) - top);
}

QStringList DialogFontFamilies() {
    return {QStringLiteral("宋体"),
            QStringLiteral("SimSun"),
            QStringLiteral("NSimSun"),
            QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("AR PL UMing CN"),
            QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("Droid Sans Fallback")};
}

QFont DialogFont(int pointSize) {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : DialogFontFamilies()) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            QFont font(family, pointSize);
            font.setStyleStrategy(QFont::PreferAntialias);
            return font;
        }
    }
    // No CJK font known by name: let the system pick one that covers Chinese.
    QFont font;
    font.setPointSize(pointSize);
    font.setFamilies(DialogFontFamilies());
    return font;
}

#include "SortOrder.h"

#include <QLocale>

const QCollator& ListCollator() {
    static QCollator collator;
    static QString localeName;
    const QLocale locale;
    if (localeName.isEmpty() || locale.name() != localeName) {
        collator = QCollator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(false);
        localeName = locale.name();
    }
    return collator;
}

bool SortsBefore(const std::string& a, const std::string& b) {
    return ListCollator().compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
}

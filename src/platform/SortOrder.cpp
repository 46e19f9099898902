#include "SortOrder.h"

#include <QLocale>

const QCollator& ListCollator() {
    static QCollator collator;
    static QLocale collated;
    static bool made = false;
    // Asked once per comparison: the locale is compared as it is, not by a name made each time.
    const QLocale locale;
    if (!made || locale != collated) {
        collator = QCollator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(false);
        collated = locale;
        made = true;
    }
    return collator;
}

bool SortsBefore(const std::string& a, const std::string& b) {
    return ListCollator().compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
}

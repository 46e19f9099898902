// The order of the program's sorted lists: case-insensitive, by the user's locale. The dialog's lists and
// the command line's listings both sort by it, so that they show names in the same order.
#pragma once

#include <QCollator>
#include <QString>
#include <string>

// The collation of sorted lists, made once per locale, not per entry.
const QCollator& ListCollator();

// True when the text a (UTF-8) sorts before b in the lists' order.
bool SortsBefore(const std::string& a, const std::string& b);

// Binary search for the first of count entries (textAt(i) gives entry i) that sorts after text.
template <class TextAt> int SortedPosition(int count, TextAt textAt, const QString& text) {
    const QCollator& collator = ListCollator();
    int low = 0;
    int high = count;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (collator.compare(textAt(mid), text) <= 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

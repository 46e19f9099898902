// List and combo boxes that behave as the program expects of them: an entry added to a sorted list goes
// to its sorted place (case-insensitive, by the user's locale), an entry inserted at a position stays
// there, selecting from code raises no change notification, and reading the selected text with no
// selection is an error. Each entry keeps the bytes it was made from, so a name finds its file again.
#pragma once

#include "SortOrder.h"

#include <QString>
#include <string>

class QComboBox;
class QListWidget;

class CListBox {
public:
    void Attach(QListWidget* widget, bool sorted);
    QListWidget* Widget() const { return m_widget; }

    int AddString(const std::string& bytes);
    int InsertString(int index, const std::string& bytes);
    void ResetContent();
    void DeleteString(int index);
    int GetCount() const;
    // The selected position, or -1.
    int GetCurSel() const;
    // Selects a position (-1: none) without a change notification.
    void SetCurSel(int index);
    // The bytes of an entry; throws std::runtime_error for a position that holds no entry.
    std::string GetText(int index) const;
    QString GetDisplayText(int index) const;

private:
    QListWidget* m_widget = nullptr;
    bool m_sorted = false;
};

class CComboBox {
public:
    void Attach(QComboBox* widget, bool sorted);
    QComboBox* Widget() const { return m_widget; }

    int AddString(const std::string& bytes);
    int InsertString(int index, const std::string& bytes);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    void SetCurSel(int index);
    std::string GetLBText(int index) const;
    // The text of the edit field (editable combos), or of the selection.
    QString GetWindowText() const;
    // The position of the entry whose text equals text exactly, or -1.
    int FindStringExact(const QString& text) const;

private:
    QComboBox* m_widget = nullptr;
    bool m_sorted = false;
};

#include <QComboBox>

// A combo box that says when its list is about to drop down (the port list refills itself then).
class CDropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void aboutToShowPopup();
};

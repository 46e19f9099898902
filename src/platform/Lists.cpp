#include "Lists.h"

#include "SortOrder.h"
#include "Text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QSignalBlocker>
#include <stdexcept>

namespace {

constexpr int kBytesRole = Qt::UserRole + 1;

QByteArray ToByteArray(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

[[noreturn]] void ThrowNoEntry(int index) {
    if (index < 0) {
        throw std::runtime_error(QCoreApplication::translate("Lists", "列表中没有选中的项。").toStdString());
    }
    throw std::runtime_error(
        QCoreApplication::translate("Lists", "列表中没有第 %1 项。").arg(index + 1).toStdString());
}

} // namespace

// ---- CListBox ----

void CListBox::Attach(QListWidget* widget, bool sorted) {
    m_widget = widget;
    m_sorted = sorted;
}

int CListBox::AddString(const std::string& bytes) {
    const QString text = FromNameBytes(bytes);
    const int index = m_sorted
                          ? SortedPosition(
                                m_widget->count(), [this](int i) { return m_widget->item(i)->text(); }, text)
                          : m_widget->count();
    return InsertString(index, bytes);
}

int CListBox::InsertString(int index, const std::string& bytes) {
    if (index < 0 || index > m_widget->count()) {
        index = m_widget->count();
    }
    auto* item = new QListWidgetItem(FromNameBytes(bytes));
    item->setData(kBytesRole, ToByteArray(bytes));
    const QSignalBlocker blocker(m_widget);
    m_widget->insertItem(index, item);
    return index;
}

void CListBox::ResetContent() {
    const QSignalBlocker blocker(m_widget);
    m_widget->clear();
}

void CListBox::DeleteString(int index) {
    if (index < 0 || index >= m_widget->count()) {
        return;
    }
    const QSignalBlocker blocker(m_widget);
    delete m_widget->takeItem(index);
    // The list has no selection afterwards.
    m_widget->clearSelection();
    m_widget->setCurrentRow(-1);
}

int CListBox::GetCount() const {
    return m_widget->count();
}

int CListBox::GetCurSel() const {
    const int row = m_widget->currentRow();
    if (row < 0) {
        return -1;
    }
    const QListWidgetItem* item = m_widget->item(row);
    return item && item->isSelected() ? row : -1;
}

void CListBox::SetCurSel(int index) {
    const QSignalBlocker blocker(m_widget);
    if (index < 0 || index >= m_widget->count()) {
        m_widget->clearSelection();
        m_widget->setCurrentRow(-1);
        return;
    }
    m_widget->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

std::string CListBox::GetText(int index) const {
    const QListWidgetItem* item = index >= 0 ? m_widget->item(index) : nullptr;
    if (!item) {
        ThrowNoEntry(index);
    }
    return item->data(kBytesRole).toByteArray().toStdString();
}

QString CListBox::GetDisplayText(int index) const {
    const QListWidgetItem* item = index >= 0 ? m_widget->item(index) : nullptr;
    if (!item) {
        ThrowNoEntry(index);
    }
    return item->text();
}

// ---- CComboBox ----

void CComboBox::Attach(QComboBox* widget, bool sorted) {
    m_widget = widget;
    m_sorted = sorted;
}

int CComboBox::AddString(const std::string& bytes) {
    const QString text = FromNameBytes(bytes);
    const int index = m_sorted ? SortedPosition(
                                     m_widget->count(), [this](int i) { return m_widget->itemText(i); }, text)
                               : m_widget->count();
    return InsertString(index, bytes);
}

int CComboBox::InsertString(int index, const std::string& bytes) {
    if (index < 0 || index > m_widget->count()) {
        index = m_widget->count();
    }
    const QSignalBlocker blocker(m_widget);
    const int current = m_widget->currentIndex();
    const QString editText = m_widget->isEditable() ? m_widget->currentText() : QString();
    m_widget->insertItem(index, FromNameBytes(bytes), ToByteArray(bytes));
    // Qt selects the first entry added to an empty combo; the selection only changes when asked.
    if (current < 0) {
        m_widget->setCurrentIndex(-1);
        if (m_widget->isEditable()) {
            m_widget->setEditText(editText);
        }
    }
    return index;
}

void CComboBox::ResetContent() {
    const QSignalBlocker blocker(m_widget);
    m_widget->clear();
}

int CComboBox::GetCount() const {
    return m_widget->count();
}

int CComboBox::GetCurSel() const {
    return m_widget->currentIndex();
}

void CComboBox::SetCurSel(int index) {
    const QSignalBlocker blocker(m_widget);
    m_widget->setCurrentIndex(index >= 0 && index < m_widget->count() ? index : -1);
}

std::string CComboBox::GetLBText(int index) const {
    if (index < 0 || index >= m_widget->count()) {
        ThrowNoEntry(index);
    }
    return m_widget->itemData(index).toByteArray().toStdString();
}

QString CComboBox::GetWindowText() const {
    return m_widget->currentText();
}

int CComboBox::FindStringExact(const QString& text) const {
    for (int i = 0; i < m_widget->count(); ++i) {
        if (m_widget->itemText(i) == text) {
            return i;
        }
    }
    return -1;
}

void CDropDownComboBox::showPopup() {
    emit aboutToShowPopup();
    QComboBox::showPopup();
}

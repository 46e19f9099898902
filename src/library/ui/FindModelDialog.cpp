#include "FindModelDialog.h"

#include "Chrome.h"
#include "CodeLibrary.h"
#include "DialogUnits.h"
#include "HandlerGuard.h"
#include "ShareDialogs.h"
#include "Text.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

CFindModelDlg::CModalRunner& Runner() {
    static CFindModelDlg::CModalRunner runner;
    return runner;
}

} // namespace

CFindModelDlg::CFindModelDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("FindModelDialog", "查找型号"));
    setWindowIcon(ApplicationIcon());
    UseDialogPalette(*this);
    setFont(DialogFont(9));
    const CDialogUnits units(font());
    resize(units.X(200), units.Y(160));

    auto* layout = new QVBoxLayout(this);
    auto* label =
        new QLabel(QCoreApplication::translate("FindModelDialog", "型号（名称或适用型号）："), this);
    m_field = new QLineEdit(this);
    m_field->setAccessibleName(QCoreApplication::translate("FindModelDialog", "查找型号"));
    label->setBuddy(m_field);
    m_results = new QListWidget(this);
    m_results->setAccessibleName(QCoreApplication::translate("FindModelDialog", "找到的型号"));
    layout->addWidget(label);
    layout->addWidget(m_field);
    layout->addWidget(m_results);

    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, [this] { RunGuarded(this, [this] { Search(); }); });
    connect(m_field, &QLineEdit::returnPressed, this,
            [this] { RunGuarded(this, [this] { Choose(m_results->currentRow()); }); });
    // A double-click, and Enter on the list (where the style activates an entry on a double-click too, the
    // second choice finds the window chosen already).
    connect(m_results, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        RunGuarded(this, [this, item] { Choose(m_results->row(item)); });
    });
    connect(m_results, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        RunGuarded(this, [this, item] { Choose(m_results->row(item)); });
    });
}

bool CFindModelDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress && m_results->count() > 0) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            const int row = m_results->currentRow() + (key == Qt::Key_Down ? 1 : -1);
            m_results->setCurrentRow(std::clamp(row, 0, m_results->count() - 1));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CFindModelDlg::Search() {
    m_results->clear();
    m_found.clear();
    const std::string wanted = m_field->text().trimmed().toStdString();
    if (SearchKey(wanted).empty()) {
        return;
    }
    m_found = FindModels(kCodeLibraryRoot, wanted, ShareText());
    for (const CFoundModel& found : m_found) {
        m_results->addItem(FromUtf8(found.brand + " / " + found.model));
    }
    if (!m_found.empty()) {
        m_results->setCurrentRow(0);
    }
}

void CFindModelDlg::Choose(int row) {
    if (m_found.empty() || m_chosen) {
        return;
    }
    const std::size_t at = row < 0 ? 0 : static_cast<std::size_t>(row);
    if (at >= m_found.size()) {
        return;
    }
    m_chosen = m_found[at];
    accept();
}

int CFindModelDlg::DoModal() {
    if (Runner()) {
        return Runner()(*this);
    }
    return exec();
}

void CFindModelDlg::SetModalRunner(CModalRunner runner) {
    Runner() = std::move(runner);
}

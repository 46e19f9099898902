// 查找型号… (Ctrl+F in the main dialog): a field for a model number as the projector's label gives it,
// the library's entries that hold it (LibraryFind.h) listed as it is typed (Up and Down move through them),
// and Enter or a double-click that chooses one.
#pragma once

#include "LibraryFind.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;

class CFindModelDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFindModelDlg(QWidget* parent);

    QLineEdit* Field() const { return m_field; }
    QListWidget* Results() const { return m_results; }
    // The entry chosen (Enter on the field or the list, or a double-click); none until the window accepts.
    const std::optional<CFoundModel>& Chosen() const { return m_chosen; }

    // Runs the window modally, the way the runner in place runs it (exec() unless a test put its own).
    int DoModal();
    using CModalRunner = std::function<int(CFindModelDlg&)>;
    static void SetModalRunner(CModalRunner runner);

protected:
    // Up and Down in the field move through the entries found, so that Enter chooses without a mouse.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search();
    // Chooses the entry at row (the first when there is no current one) and accepts; nothing when none.
    void Choose(int row);

    QLineEdit* m_field = nullptr;
    QListWidget* m_results = nullptr;
    std::vector<CFoundModel> m_found;
    std::optional<CFoundModel> m_chosen;
};

// The team library's own windows: who the author is (asked once when git knows none), and a model's
// history with each version's values and 恢复此版本.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// 作者: name and e-mail, kept in the repository's own config. 确定 only with both filled in.
class CTeamAuthorDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTeamAuthorDlg(QWidget* parent);
    QString Name() const;
    QString Email() const;
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* EmailEdit() const { return m_email; }
    QPushButton* OkButton() const { return m_ok; }

    // Runs the window modally, the way the runner in place runs it (exec() when none).
    int DoModal();
    using CModalRunner = std::function<int(CTeamAuthorDlg&)>;
    static void SetModalRunner(CModalRunner runner);

private:
    QLineEdit* m_name = nullptr;
    QLineEdit* m_email = nullptr;
    QPushButton* m_ok = nullptr;
};

// One version of a model: when, who, what the commit says, and its values (empty lines: no such file).
struct CTeamVersion {
    std::string revision;
    std::string time;
    std::string author;
    std::string message;
    std::vector<std::string> values;
};

// 历史: the versions newest first (时间, 作者, 说明), the chosen one's values beneath; 恢复此版本 accepts
// the window with the chosen version.
class CTeamHistoryDlg : public QDialog {
    Q_OBJECT
public:
    CTeamHistoryDlg(QWidget* parent, const QString& title, std::vector<CTeamVersion> versions);
    // The version chosen, or -1.
    int Chosen() const;
    QTreeWidget* Versions() const { return m_versions; }
    QPlainTextEdit* Values() const { return m_values; }
    QPushButton* RestoreButton() const { return m_restore; }

    int DoModal();
    using CModalRunner = std::function<int(CTeamHistoryDlg&)>;
    static void SetModalRunner(CModalRunner runner);

private:
    void ShowChosen();

    std::vector<CTeamVersion> m_list;
    QTreeWidget* m_versions = nullptr;
    QPlainTextEdit* m_values = nullptr;
    QPushButton* m_restore = nullptr;
};

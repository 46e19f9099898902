// The team library's own windows: who the author is (asked once when git knows none), a model's history
// with each version's values and 恢复此版本, and the window of a sync (or a history read, a restore) under
// way with its progress and 取消.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLabel;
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

// The window of a team run under way: one line with the step (取来, 合并, 发出) and git's own progress
// after it, and 取消. Finish() closes it; closing it any other way (Escape, the title bar) is 取消, and
// the window stays until the run has ended.
class CTeamProgressDlg : public QDialog {
    Q_OBJECT
public:
    CTeamProgressDlg(QWidget* parent, const QString& title);
    QLabel* ProgressLine() const { return m_line; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The step shown (none: the one shown stays); its progress starts empty.
    void SetStep(const QString& step);
    void SetProgress(const QString& progress);
    // The run ended: the window closes.
    void Finish();
    bool Cancelled() const { return m_cancelled; }

    // Called once, on the window's thread, when the user cancels.
    std::function<void()> onCancel;

    void reject() override;

private:
    void ShowLine();

    QLabel* m_line = nullptr;
    QPushButton* m_cancel = nullptr;
    QString m_step;
    QString m_progress;
    bool m_cancelled = false;
    bool m_finished = false;
};

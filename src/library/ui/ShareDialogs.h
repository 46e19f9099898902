// 导出代码库…, 导入代码库…, 检查代码库… and 添加新示例… of the main dialog's context menu: the file asked for
// in a file dialog, the library written to it or read from it by the library core (LibraryShare.h), and the
// same report as the command line's in a window. An import shows what it would do first, with 导入 and 取消,
// and its two choices (替换已有的型号, 只导入正确的行) that plan it again; then what it did.
#pragma once

#include "LibraryShare.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// The report window: a read-only text and its buttons.
class CShareReportDlg : public QDialog {
    Q_OBJECT
public:
    // Result: only 关闭. Confirm: 导入 (accepts) and 取消, with the import's two choices.
    enum class Kind { Result, Confirm };
    CShareReportDlg(QWidget* parent, const QString& title, Kind kind);

    void SetLines(const std::vector<std::string>& lines);
    QString Text() const;

    // Confirm: called whenever one of the two choices changes.
    void OnChoicesChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    bool Replace() const;
    bool SkipBad() const;
    void EnableImport(bool enable);
    QPushButton* ImportButton() const { return m_import; }
    QPushButton* CloseButton() const { return m_close; }
    QCheckBox* ReplaceBox() const { return m_replace; }
    QCheckBox* SkipBadBox() const { return m_skipBad; }

    // Runs the window modally and returns its result, the way the runner in place runs it.
    int DoModal();
    // How DoModal runs a window: exec() unless a test has put its own in place (an empty one puts exec()
    // back).
    using CModalRunner = std::function<int(CShareReportDlg&)>;
    static void SetModalRunner(CModalRunner runner);

private:
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_close = nullptr;
    QCheckBox* m_replace = nullptr;
    QCheckBox* m_skipBad = nullptr;
    std::function<void()> m_changed;
};

// 导出代码库…: asks where to, exports every model of the library and shows the report. A file that cannot
// be written is said in a message box.
void ExportLibraryFromDialog(QWidget* owner);

// 导入代码库…: asks which file, shows what the import would do and, after 导入, does it and shows what it
// did. Returns true when it wrote anything (the lists are then refilled).
bool ImportLibraryFromDialog(QWidget* owner);

// Names and GBK files read as the dialog reads them, sorted as its lists are.
CShareText ShareText();

// 检查代码库…: the whole library checked (LibraryCheck.h), its report shown.
void CheckLibraryFromDialog(QWidget* owner);

// 添加新示例…: the models of the sample library at samplesRoot (a 232Code folder; empty: none installed,
// said in a message box) that the library lacks are added (Samples.h), and what was added is shown.
// Returns true when it added any (the lists are then refilled).
bool AddSamplesFromDialog(QWidget* owner, const std::string& samplesRoot);

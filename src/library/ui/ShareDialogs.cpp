#include "ShareDialogs.h"

#include "ChangeLock.h"
#include "Chrome.h"
#include "CodeLibrary.h"
#include "DialogUnits.h"
#include "FileDialogs.h"
#include "FileNames.h"
#include "HandlerGuard.h"
#include "LibraryChangeNotes.h"
#include "LibraryCheck.h"
#include "LibraryShare.h"
#include "MessageBoxes.h"
#include "ModelFile.h"
#include "NameText.h"
#include "Samples.h"
#include "SortOrder.h"
#include "Text.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kCsvFilter[] = QT_TRANSLATE_NOOP("ShareDialogs", "CSV 文件 (*.csv);;所有文件 (*)");

QString Tr(const char* text) {
    return QCoreApplication::translate("ShareDialogs", text);
}

CShareReportDlg::CModalRunner& Runner() {
    static CShareReportDlg::CModalRunner runner;
    return runner;
}

} // namespace

CShareText ShareText() {
    return CShareText{&FileBytesAsUtf8, &SortsBefore, QtNameText()};
}

CShareReportDlg::CShareReportDlg(QWidget* parent, const QString& title, Kind kind) : QDialog(parent) {
    setWindowTitle(title);
    setWindowIcon(ApplicationIcon());
    UseDialogPalette(*this);
    setFont(DialogFont(9));
    const CDialogUnits units(font());
    resize(units.X(360), units.Y(220));

    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setAccessibleName(QCoreApplication::translate("ShareDialogs", "报告"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);

    auto* buttons = new QHBoxLayout;
    if (kind == Kind::Confirm) {
        m_replace = new QCheckBox(QCoreApplication::translate("ShareDialogs", "替换已有的型号"), this);
        m_skipBad = new QCheckBox(QCoreApplication::translate("ShareDialogs", "只导入正确的行"), this);
        for (QCheckBox* box : {m_replace, m_skipBad}) {
            buttons->addWidget(box);
            connect(box, &QCheckBox::toggled, this, [this] {
                RunGuarded(this, [this] {
                    if (m_changed) {
                        m_changed();
                    }
                });
            });
        }
    }
    buttons->addStretch();
    if (kind == Kind::Confirm) {
        m_import = new QPushButton(QCoreApplication::translate("ShareDialogs", "导入"), this);
        m_close = new QPushButton(QCoreApplication::translate("ShareDialogs", "取消"), this);
        buttons->addWidget(m_import);
        connect(m_import, &QPushButton::clicked, this, &QDialog::accept);
    } else {
        m_close = new QPushButton(QCoreApplication::translate("ShareDialogs", "关闭"), this);
    }
    buttons->addWidget(m_close);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);
}

void CShareReportDlg::SetLines(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines) {
        text += FromUtf8(line) + QLatin1Char('\n');
    }
    m_text->setPlainText(text);
}

QString CShareReportDlg::Text() const {
    return m_text->toPlainText();
}

bool CShareReportDlg::Replace() const {
    return m_replace && m_replace->isChecked();
}

bool CShareReportDlg::SkipBad() const {
    return m_skipBad && m_skipBad->isChecked();
}

void CShareReportDlg::EnableImport(bool enable) {
    if (m_import) {
        m_import->setEnabled(enable);
        m_import->setDefault(enable);
        m_close->setDefault(!enable);
    }
}

int CShareReportDlg::DoModal() {
    if (Runner()) {
        return Runner()(*this);
    }
    return exec();
}

void CShareReportDlg::SetModalRunner(CModalRunner runner) {
    Runner() = std::move(runner);
}

void ExportLibraryFromDialog(QWidget* owner) {
    const QString file =
        FileDialogs().SaveFileName(owner, QCoreApplication::translate("ShareDialogs", "导出代码库"),
                                   QStringLiteral("232Code.csv"), Tr(kCsvFilter));
    if (file.isEmpty()) {
        return;
    }
    const std::string path = ToNameBytes(file);
    const CExport exported = ExportLibrary(kCodeLibraryRoot, std::string(), ShareText());
    try {
        WriteExportFile(path, kCodeLibraryRoot, exported.csv);
    } catch (const CFileError& error) {
        QarvexMessageBox(
            owner, QCoreApplication::translate("ShareDialogs", "没有导出：%1").arg(FromUtf8(error.what())),
            MbButtons::Ok, MbIcon::Exclamation);
        return;
    }
    CShareReportDlg report(owner, QCoreApplication::translate("ShareDialogs", "导出代码库"),
                           CShareReportDlg::Kind::Result);
    report.SetLines(ExportReport(exported, path));
    report.DoModal();
}

bool ImportLibraryFromDialog(QWidget* owner) {
    const QString file = FileDialogs().OpenFileName(
        owner, QCoreApplication::translate("ShareDialogs", "导入代码库"), Tr(kCsvFilter));
    if (file.isEmpty()) {
        return false;
    }
    const std::string path = ToNameBytes(file);
    std::string bytes;
    try {
        bytes = ReadShareFile(path);
    } catch (const CFileError& error) {
        QarvexMessageBox(
            owner, QCoreApplication::translate("ShareDialogs", "没有导入：%1").arg(FromUtf8(error.what())),
            MbButtons::Ok, MbIcon::Exclamation);
        return false;
    }
    CImportOptions options;
    options.replaceHint =
        QCoreApplication::translate("ShareDialogs", "要替换它，请勾选“替换已有的型号”").toStdString();
    options.skipBadHint =
        QCoreApplication::translate("ShareDialogs", "要只导入正确的行，请勾选“只导入正确的行”").toStdString();
    CImportPlan plan;
    CShareReportDlg confirm(owner, QCoreApplication::translate("ShareDialogs", "导入代码库"),
                            CShareReportDlg::Kind::Confirm);
    const auto replan = [&] {
        options.replace = confirm.Replace();
        options.skipBad = confirm.SkipBad();
        plan = PlanImport(bytes, kCodeLibraryRoot, kTemplatePath, options, ShareText());
        std::vector<std::string> lines = ImportReport(plan, options);
        const bool writes = plan.Count(ImportAction::Add) + plan.Count(ImportAction::Replace) > 0;
        if (plan.MayApply() && writes) {
            lines.back() = QCoreApplication::translate("ShareDialogs", "按“导入”写入上面新增和替换的型号。")
                               .toStdString();
        }
        confirm.SetLines(lines);
        confirm.EnableImport(plan.MayApply() && writes);
    };
    replan();
    confirm.OnChoicesChanged(replan);
    if (confirm.DoModal() != QDialog::Accepted || !plan.MayApply()) {
        return false;
    }
    // Planned again under the library's lock, and written and committed under it: what another copy of
    // the tool wrote since the plan above was shown counts (the report says what was done).
    std::unique_ptr<CLibraryLock> lock = LockForChange(owner);
    if (!lock) {
        return false;
    }
    plan = PlanImport(bytes, kCodeLibraryRoot, kTemplatePath, options, ShareText());
    ApplyImport(plan, kTemplatePath);
    NoteImport(path, plan);
    lock.reset();
    CShareReportDlg result(owner, QCoreApplication::translate("ShareDialogs", "导入代码库"),
                           CShareReportDlg::Kind::Result);
    result.SetLines(ImportReport(plan, options));
    result.DoModal();
    return true;
}

void CheckLibraryFromDialog(QWidget* owner) {
    CShareReportDlg report(owner, QCoreApplication::translate("ShareDialogs", "检查代码库"),
                           CShareReportDlg::Kind::Result);
    report.SetLines(CheckLibrary(kCodeLibraryRoot, std::string(), ShareText()).lines);
    report.DoModal();
}

bool AddSamplesFromDialog(QWidget* owner, const std::string& samplesRoot) {
    if (samplesRoot.empty()) {
        QarvexMessageBox(owner, QCoreApplication::translate("ShareDialogs", "没有找到安装的示例代码库。"),
                         MbButtons::Ok, MbIcon::Exclamation);
        return false;
    }
    std::unique_ptr<CLibraryLock> lock = LockForChange(owner);
    if (!lock) {
        return false;
    }
    const CSamplesAdded added = AddSamples(samplesRoot, kCodeLibraryRoot, ShareText());
    lock.reset();
    CShareReportDlg report(owner, QCoreApplication::translate("ShareDialogs", "添加新示例"),
                           CShareReportDlg::Kind::Result);
    report.SetLines(added.lines);
    report.DoModal();
    return added.added > 0;
}

#include "TeamWindows.h"

#include "Chrome.h"
#include "DialogUnits.h"
#include "HandlerGuard.h"
#include "Text.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("TeamWindows", text);
}

CTeamAuthorDlg::CModalRunner& AuthorRunner() {
    static CTeamAuthorDlg::CModalRunner runner;
    return runner;
}

CTeamHistoryDlg::CModalRunner& HistoryRunner() {
    static CTeamHistoryDlg::CModalRunner runner;
    return runner;
}

// The look every window of the tool has: its icon, the light palette, the dialog font.
void Dress(QDialog& dlg, const QString& title) {
    dlg.setWindowTitle(title);
    dlg.setWindowIcon(ApplicationIcon());
    UseDialogPalette(dlg);
    dlg.setFont(DialogFont(9));
}

} // namespace

CTeamAuthorDlg::CTeamAuthorDlg(QWidget* parent) : QDialog(parent) {
    Dress(*this, QCoreApplication::translate("TeamWindows", "作者"));
    const CDialogUnits units(font());
    resize(units.X(220), units.Y(90));
    auto* layout = new QVBoxLayout(this);
    auto* why =
        new QLabel(QCoreApplication::translate(
                       "TeamWindows",
                       "团队代码库的每个修改都记下是谁改的。请填写你的名字和邮箱（只保存在这个代码库里）："),
                   this);
    why->setWordWrap(true);
    layout->addWidget(why);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_email = new QLineEdit(this);
    const std::pair<const char*, QLineEdit*> fields[] = {{QT_TRANSLATE_NOOP("TeamWindows", "名字"), m_name},
                                                         {QT_TRANSLATE_NOOP("TeamWindows", "邮箱"), m_email}};
    for (const auto& [label, edit] : fields) {
        auto* shown = new QLabel(Tr(label), this);
        shown->setBuddy(edit);
        edit->setAccessibleName(Tr(label));
        form->addRow(shown, edit);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QCoreApplication::translate("TeamWindows", "确定"), this);
    auto* cancel = new QPushButton(QCoreApplication::translate("TeamWindows", "取消"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    const auto filled = [this] { m_ok->setEnabled(!Name().isEmpty() && !Email().isEmpty()); };
    connect(m_name, &QLineEdit::textChanged, this, filled);
    connect(m_email, &QLineEdit::textChanged, this, filled);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString CTeamAuthorDlg::Name() const {
    return m_name->text().trimmed();
}

QString CTeamAuthorDlg::Email() const {
    return m_email->text().trimmed();
}

int CTeamAuthorDlg::DoModal() {
    return AuthorRunner() ? AuthorRunner()(*this) : exec();
}

void CTeamAuthorDlg::SetModalRunner(CModalRunner runner) {
    AuthorRunner() = std::move(runner);
}

CTeamHistoryDlg::CTeamHistoryDlg(QWidget* parent, const QString& title, std::vector<CTeamVersion> versions)
    : QDialog(parent), m_list(std::move(versions)) {
    Dress(*this, title);
    const CDialogUnits units(font());
    resize(units.X(380), units.Y(260));
    auto* layout = new QVBoxLayout(this);
    m_versions = new QTreeWidget(this);
    m_versions->setRootIsDecorated(false);
    m_versions->setHeaderLabels({QCoreApplication::translate("TeamWindows", "时间"),
                                 QCoreApplication::translate("TeamWindows", "作者"),
                                 QCoreApplication::translate("TeamWindows", "说明")});
    m_versions->setAccessibleName(QCoreApplication::translate("TeamWindows", "版本"));
    for (const CTeamVersion& version : m_list) {
        auto* item = new QTreeWidgetItem(
            m_versions, {FromUtf8(version.time), FromUtf8(version.author), FromUtf8(version.message)});
        item->setToolTip(2, FromUtf8(version.message));
    }
    m_versions->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_versions->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(m_versions, 3);
    auto* valuesLabel = new QLabel(QCoreApplication::translate("TeamWindows", "这个版本的值："), this);
    m_values = new QPlainTextEdit(this);
    m_values->setReadOnly(true);
    m_values->setAccessibleName(QCoreApplication::translate("TeamWindows", "这个版本的值"));
    valuesLabel->setBuddy(m_values);
    layout->addWidget(valuesLabel);
    layout->addWidget(m_values, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_restore = new QPushButton(QCoreApplication::translate("TeamWindows", "恢复此版本"), this);
    auto* close = new QPushButton(QCoreApplication::translate("TeamWindows", "关闭"), this);
    buttons->addWidget(m_restore);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    close->setDefault(true);
    connect(m_restore, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_versions, &QTreeWidget::currentItemChanged, this,
            [this] { RunGuarded(this, [this] { ShowChosen(); }); });
    if (!m_list.empty()) {
        m_versions->setCurrentItem(m_versions->topLevelItem(0));
    }
    ShowChosen();
}

int CTeamHistoryDlg::Chosen() const {
    QTreeWidgetItem* item = m_versions->currentItem();
    return item ? m_versions->indexOfTopLevelItem(item) : -1;
}

void CTeamHistoryDlg::ShowChosen() {
    const int chosen = Chosen();
    QString text;
    if (chosen >= 0) {
        const CTeamVersion& version = m_list[static_cast<std::size_t>(chosen)];
        for (const std::string& line : version.values) {
            text += FromUtf8(line) + QLatin1Char('\n');
        }
        if (version.values.empty()) {
            text = QCoreApplication::translate("TeamWindows", "这个版本里没有这个型号（它被删除了）。");
        }
    }
    m_values->setPlainText(text);
    // The newest version is the model as it is; one without the file has nothing to bring back.
    m_restore->setEnabled(chosen > 0 && !m_list[static_cast<std::size_t>(chosen)].values.empty());
}

int CTeamHistoryDlg::DoModal() {
    return HistoryRunner() ? HistoryRunner()(*this) : exec();
}

void CTeamHistoryDlg::SetModalRunner(CModalRunner runner) {
    HistoryRunner() = std::move(runner);
}

CTeamProgressDlg::CTeamProgressDlg(QWidget* parent, const QString& title) : QDialog(parent) {
    Dress(*this, title);
    const CDialogUnits units(font());
    resize(units.X(260), units.Y(50));
    auto* layout = new QVBoxLayout(this);
    m_line = new QLabel(this);
    m_line->setTextFormat(Qt::PlainText);
    m_line->setMinimumWidth(units.X(240));
    m_line->setAccessibleName(QCoreApplication::translate("TeamWindows", "进度"));
    layout->addWidget(m_line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QCoreApplication::translate("TeamWindows", "取消"), this);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &CTeamProgressDlg::reject);
    m_step = QCoreApplication::translate("TeamWindows", "准备");
    ShowLine();
}

void CTeamProgressDlg::SetStep(const QString& step) {
    if (m_cancelled || step.isEmpty() || step == m_step) {
        return;
    }
    m_step = step;
    m_progress.clear();
    ShowLine();
}

void CTeamProgressDlg::SetProgress(const QString& progress) {
    if (m_cancelled) {
        return;
    }
    m_progress = progress;
    ShowLine();
}

void CTeamProgressDlg::ShowLine() {
    QString line = QCoreApplication::translate("TeamWindows", "%1…").arg(m_step);
    if (!m_progress.isEmpty()) {
        line += QLatin1Char(' ') + m_progress;
    }
    m_line->setText(line);
}

void CTeamProgressDlg::Finish() {
    m_finished = true;
    accept();
}

void CTeamProgressDlg::reject() {
    if (m_finished) {
        QDialog::reject();
        return;
    }
    if (m_cancelled) {
        return;
    }
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_line->setText(QCoreApplication::translate("TeamWindows", "正在取消…"));
    if (onCancel) {
        RunGuarded(this, [this] { onCancel(); });
    }
}

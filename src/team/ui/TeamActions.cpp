#include "TeamActions.h"

#include "HandlerGuard.h"
#include "LibraryChanges.h"
#include "MessageBoxes.h"
#include "ModelCheck.h"
#include "ShareDialogs.h"
#include "TeamLibrary.h"
#include "TeamWindows.h"
#include "Text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QMenu>
#include <exception>

namespace {

// The working folder: the dialog works in it, and so does git.
const char kFolder[] = ".";

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

bool IsTeam(const team::CGit& git) {
    return team::IsTeamLibrary(git);
}

// True when git knows the author, or the user has just said who it is (kept in the repository's config).
bool EnsureAuthor(QWidget* owner, const team::CGit& git) {
    try {
        team::CheckAuthor(git);
        return true;
    } catch (const team::CTeamError&) {
        if (!git.Found()) {
            throw;
        }
    }
    CTeamAuthorDlg ask(owner);
    if (ask.DoModal() != QDialog::Accepted || ask.Name().isEmpty() || ask.Email().isEmpty()) {
        return false;
    }
    for (const auto& [key, value] :
         {std::pair{"user.name", ask.Name()}, std::pair{"user.email", ask.Email()}}) {
        const team::CGitResult set = git.Run({"config", key, Utf8(value)});
        if (!set.Ok()) {
            throw team::CTeamError(set.err.empty() ? "git config" : set.err);
        }
    }
    team::CheckAuthor(git);
    return true;
}

void Warn(QWidget* owner, const QString& text) {
    QarvexMessageBox(owner, text, MbButtons::Ok, MbIcon::Exclamation);
}

// One version's values, a line each, as the model file gives them.
std::vector<std::string> VersionValues(const team::CGit& git, const std::string& revision,
                                       const std::string& path) {
    const team::CGitResult blob = git.Run({"cat-file", "blob", revision + ":" + path});
    if (!blob.Ok()) {
        return {};
    }
    const CModelText values = ReadModelText(blob.out);
    std::vector<std::string> lines;
    const auto line = [&lines](const QString& name, const std::string& value) {
        lines.push_back(
            Utf8(QCoreApplication::translate("TeamActions", "%1：%2").arg(name, FromUtf8(value))));
    };
    line(QCoreApplication::translate("TeamActions", "波特率"), values.baudRate);
    line(QCoreApplication::translate("TeamActions", "奇偶"), values.parity);
    for (const CCommandRow& row : kCommands) {
        line(QCoreApplication::translate("CModelDialog", row.title), values.codes[row.command]);
    }
    return lines;
}

} // namespace

// Commits each change the library's windows tell.
class CTeamChanges : public CLibraryChanges {
public:
    explicit CTeamChanges(QWidget* owner) : m_owner(owner) {}

    void Changed(const std::vector<std::string>& paths, const std::string& message) override {
        try {
            const team::CGit git(kFolder);
            if (!EnsureAuthor(m_owner, git)) {
                Warn(m_owner,
                     QCoreApplication::translate("TeamActions", "已保存，还没有提交：下次同步时提交。"));
                return;
            }
            const team::CLibraryLock lock(kFolder);
            team::CommitChanges(git, paths, message);
        } catch (const std::exception& error) {
            Warn(m_owner, QCoreApplication::translate("TeamActions", "已保存，但没有提交：%1")
                              .arg(FromUtf8(error.what())));
        }
    }

private:
    QWidget* m_owner;
};

CTeamLibraryScope::CTeamLibraryScope(QWidget* owner) {
    if (IsTeam(team::CGit(kFolder))) {
        m_changes = std::make_unique<CTeamChanges>(owner);
        SetLibraryChanges(m_changes.get());
    }
}

CTeamLibraryScope::~CTeamLibraryScope() {
    if (m_changes && LibraryChanges() == m_changes.get()) {
        SetLibraryChanges(nullptr);
    }
}

void SyncFromDialog(QWidget* owner) {
    const team::CGit git(kFolder);
    team::CSyncReport report;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        team::CSyncOptions options;
        options.machine = team::MachineName();
        options.date = Utf8(QDate::currentDate().toString(Qt::ISODate));
        report = team::Sync(git, options);
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        Warn(owner, QCoreApplication::translate("TeamActions", "没有同步：%1").arg(FromUtf8(error.what())));
        return;
    }
    QApplication::restoreOverrideCursor();
    CShareReportDlg shown(owner, QCoreApplication::translate("TeamActions", "同步代码库"),
                          CShareReportDlg::Kind::Result);
    shown.SetLines(report.Lines());
    shown.DoModal();
}

bool ShowModelHistory(QWidget* owner, const std::string& brand, const std::string& model) {
    const team::CGit git(kFolder);
    const std::string path = team::ModelPath(brand, model);
    std::vector<CTeamVersion> versions;
    for (const team::CHistoryEntry& entry : team::History(git, path)) {
        versions.push_back({entry.revision, entry.time, entry.author, entry.message,
                            VersionValues(git, entry.revision, path)});
    }
    const QString named = FromNameBytes(brand) + QLatin1Char(' ') + FromNameBytes(model);
    CTeamHistoryDlg history(owner, QCoreApplication::translate("TeamActions", "历史：%1").arg(named),
                            versions);
    if (history.DoModal() != QDialog::Accepted || history.Chosen() < 0) {
        return false;
    }
    const CTeamVersion& chosen = versions[static_cast<std::size_t>(history.Chosen())];
    if (!EnsureAuthor(owner, git)) {
        return false;
    }
    try {
        team::Restore(git, path, chosen.revision,
                      Utf8(QCoreApplication::translate("TeamActions", "恢复 %1 到 %2 的版本（%3）")
                               .arg(named, FromUtf8(chosen.time), FromUtf8(chosen.revision))));
    } catch (const team::CTeamError& error) {
        Warn(owner, QCoreApplication::translate("TeamActions", "没有恢复：%1").arg(FromUtf8(error.what())));
        return false;
    }
    return true;
}

QAction* AddTeamActions(QMenu& menu, QWidget* owner, std::function<void()> shown) {
    if (!IsTeam(team::CGit(kFolder))) {
        return nullptr;
    }
    QAction* sync = menu.addAction(QCoreApplication::translate("TeamActions", "同步代码库"));
    QObject::connect(sync, &QAction::triggered, owner, [owner, shown] {
        RunGuarded(owner, [&] {
            SyncFromDialog(owner);
            if (shown) {
                shown();
            }
        });
    });
    return sync;
}

void AddModelTeamActions(QMenu& menu, QWidget* owner, const std::string& brand, const std::string& model,
                         std::function<void()> shown) {
    if (!IsTeam(team::CGit(kFolder))) {
        return;
    }
    QAction* history = menu.addAction(QCoreApplication::translate("TeamActions", "历史"));
    QObject::connect(history, &QAction::triggered, owner, [owner, brand, model, shown] {
        RunGuarded(owner, [&] {
            if (ShowModelHistory(owner, brand, model) && shown) {
                shown();
            }
        });
    });
}

QString TeamStatusNote(const QString& folder) {
    const team::CGit git(QFile::encodeName(folder).toStdString());
    if (!IsTeam(git)) {
        return QString();
    }
    const std::string remotes = git.Run({"remote"}).out;
    const QString remote = FromUtf8(remotes.substr(0, remotes.find('\n')));
    if (remote.isEmpty()) {
        return QCoreApplication::translate("TeamActions", "（团队：没有远程仓库）");
    }
    const std::string last = team::LastSync(git);
    if (last.empty()) {
        return QCoreApplication::translate("TeamActions", "（团队：%1，尚未同步）").arg(remote);
    }
    // Today's sync by its time; an older one with its date.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString when = FromUtf8(last).startsWith(today) ? FromUtf8(last).mid(11) : FromUtf8(last);
    return QCoreApplication::translate("TeamActions", "（团队：%1，上次同步 %2）").arg(remote, when);
}

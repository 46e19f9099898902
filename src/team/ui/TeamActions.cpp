#include "TeamActions.h"

#include "HandlerGuard.h"
#include "LibraryChangeNotes.h"
#include "LibraryChanges.h"
#include "MessageBoxes.h"
#include "ModelCheck.h"
#include "ModelFile.h"
#include "ShareDialogs.h"
#include "TeamLibrary.h"
#include "TeamWindows.h"
#include "Text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <exception>
#include <memory>
#include <thread>

namespace {

// The working folder: the dialog works in it, and so does git.
const char kFolder[] = ".";

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// What git printed, without its line end.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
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

// One version of a model file as it is in revision; none when the version has no such file.
bool VersionText(const team::CGit& git, const std::string& revision, const std::string& path,
                 CModelText& values) {
    const team::CGitResult blob = git.Run({"cat-file", "blob", revision + ":" + path});
    if (!blob.Ok()) {
        return false;
    }
    values = ReadModelText(blob.out);
    return true;
}

// One version's values, a line each, as the model file gives them.
std::vector<std::string> ValueLines(const CModelText& values) {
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

// The step a run of git is: what the progress line says.
QString StepOf(const std::vector<std::string>& args) {
    const std::string command = args.empty() ? std::string() : args.front();
    if (command == "fetch") {
        return QCoreApplication::translate("TeamActions", "取来");
    }
    if (command == "merge") {
        return QCoreApplication::translate("TeamActions", "合并");
    }
    if (command == "push") {
        return QCoreApplication::translate("TeamActions", "发出");
    }
    return QString();
}

// What the runs of one team command did, as the thread that ran them saw it (read after it ended).
struct CRunSteps {
    bool merged = false; // a merge ran
    bool pushed = false; // a push started
};

// Runs work on a thread of its own while a progress window shows, so that the dialog keeps repainting
// and takes no change of the library meanwhile; returns when work has ended, with what it threw. The
// window's 取消 cancels watch (the git that work runs); each git run's step and progress show on its line.
void RunOffThread(QWidget* owner, const QString& title, const QString& step,
                  const std::shared_ptr<team::CGitWatch>& watch, CRunSteps& steps,
                  const std::function<void()>& work) {
    CTeamProgressDlg window(owner, title);
    window.SetStep(step);
    CTeamProgressDlg* shown = &window; // lives until the thread is joined: what it posts arrives or goes
    watch->onStart = [shown, &steps](const std::vector<std::string>& args) {
        const QString step = StepOf(args);
        const std::string command = args.empty() ? std::string() : args.front();
        steps.merged = steps.merged || command == "merge";
        steps.pushed = steps.pushed || command == "push";
        if (!step.isEmpty()) {
            QMetaObject::invokeMethod(
                shown, [shown, step] { shown->SetStep(step); }, Qt::QueuedConnection);
        }
    };
    watch->onProgress = [shown](const std::string& line) {
        const QString progress = FromUtf8(line);
        QMetaObject::invokeMethod(
            shown, [shown, progress] { shown->SetProgress(progress); }, Qt::QueuedConnection);
    };
    window.onCancel = [watch] { watch->Cancel(); };
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            shown, [shown] { shown->Finish(); }, Qt::QueuedConnection);
    });
    window.exec();
    worker.join();
    watch->onStart = nullptr;
    watch->onProgress = nullptr;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// What a cancelled sync left: whether a push that was under way arrived (asked of the remote, briefly),
// or that a merge waits to go out, or that nothing changed. Runs on the sync's thread.
std::vector<std::string> CancelledLines(const team::CGit& git, const CRunSteps& steps,
                                        const team::CSyncReport& report) {
    std::vector<std::string> lines = {Utf8(QCoreApplication::translate("TeamActions", "同步已取消。"))};
    if (report.handCommitted) {
        lines.push_back(Utf8(QCoreApplication::translate(
            "TeamActions", "在本工具之外改过的文件已作为一个提交记在本机，下次同步时发出。")));
    }
    if (steps.pushed) {
        team::CGit ask(git.Folder());
        ask.SetSilence(std::chrono::seconds(3));
        const std::string branch = Trimmed(git.Run({"symbolic-ref", "--short", "HEAD"}).out);
        const team::CGitResult remote = ask.Run({"ls-remote", "origin", "refs/heads/" + branch});
        const std::string head = Trimmed(git.Run({"rev-parse", "HEAD"}).out);
        if (!remote.Ok()) {
            lines.push_back(Utf8(QCoreApplication::translate(
                "TeamActions",
                "发出时取消了，远程仓库没有回答是否收到；本机的修改都在，下次同步时核对并发出。")));
        } else if (!head.empty() && remote.out.rfind(head, 0) == 0) {
            lines.push_back(Utf8(QCoreApplication::translate(
                "TeamActions", "发出时取消了，但发出已经完成：远程仓库有本机的修改。")));
        } else {
            lines.push_back(Utf8(QCoreApplication::translate(
                "TeamActions", "发出时取消了，没有发出：本机的修改都在，下次同步时发出。")));
        }
    } else if (steps.merged) {
        lines.push_back(Utf8(QCoreApplication::translate(
            "TeamActions", "收到的修改已合并在本机，还没有发出：下次同步时发出。")));
    } else {
        lines.push_back(
            Utf8(QCoreApplication::translate("TeamActions", "没有取来也没有合并：代码库没有改动。")));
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
    team::CGit git(kFolder);
    const auto watch = std::make_shared<team::CGitWatch>();
    git.SetWatch(watch);
    team::CSyncOptions options;
    options.machine = team::MachineName();
    options.date = Utf8(QDate::currentDate().toString(Qt::ISODate));
    team::CSyncReport report;
    std::vector<std::string> lines;
    CRunSteps steps;
    try {
        RunOffThread(owner, QCoreApplication::translate("TeamActions", "同步代码库"), QString(), watch, steps,
                     [&] {
                         try {
                             report = team::Sync(git, options);
                         } catch (const team::CTeamError&) {
                             if (!watch->Cancelled()) {
                                 throw;
                             }
                             report.offline = true; // a git the cancel ended
                         }
                         // A sync the cancel cut short; one the cancel came too late for reports as done.
                         lines = watch->Cancelled() && report.offline ? CancelledLines(git, steps, report)
                                                                      : report.Lines();
                     });
    } catch (const std::exception& error) {
        Warn(owner, QCoreApplication::translate("TeamActions", "没有同步：%1").arg(FromUtf8(error.what())));
        return;
    }
    CShareReportDlg shown(owner, QCoreApplication::translate("TeamActions", "同步代码库"),
                          CShareReportDlg::Kind::Result);
    shown.SetLines(lines);
    shown.DoModal();
}

bool ShowModelHistory(QWidget* owner, const std::string& brand, const std::string& model) {
    team::CGit git(kFolder);
    const auto watch = std::make_shared<team::CGitWatch>();
    git.SetWatch(watch);
    const std::string path = team::ModelPath(brand, model);
    const QString named = FromNameBytes(brand) + QLatin1Char(' ') + FromNameBytes(model);
    const QString title = QCoreApplication::translate("TeamActions", "历史：%1").arg(named);
    std::vector<CTeamVersion> versions;
    std::vector<CModelText> texts;
    CRunSteps steps;
    RunOffThread(owner, title, QCoreApplication::translate("TeamActions", "读取历史"), watch, steps, [&] {
        for (const team::CHistoryEntry& entry : team::History(git, path)) {
            if (watch->Cancelled()) {
                return;
            }
            CModelText values;
            const bool there = VersionText(git, entry.revision, path, values);
            versions.push_back({entry.revision, entry.time, entry.author, entry.message,
                                there ? ValueLines(values) : std::vector<std::string>()});
            texts.push_back(values);
        }
    });
    if (watch->Cancelled()) {
        return false;
    }
    CTeamHistoryDlg history(owner, title, versions);
    if (history.DoModal() != QDialog::Accepted || history.Chosen() < 0) {
        return false;
    }
    const std::size_t index = static_cast<std::size_t>(history.Chosen());
    const CTeamVersion& chosen = versions[index];
    // What the restore changes: the model as it is against the version chosen.
    CModelText now;
    bool present = true;
    try {
        now = ReadModelText(ReadFileBytes(path));
    } catch (const std::exception&) {
        present = false;
    }
    const QString version =
        QCoreApplication::translate("TeamActions", "%1（%2，%3）")
            .arg(FromUtf8(chosen.time), FromUtf8(chosen.author), FromUtf8(chosen.revision));
    const QString change =
        present ? FromUtf8(EditMessage(brand, model, brand, model, now, texts[index]))
                : QCoreApplication::translate("TeamActions", "这个型号现在没有，恢复后重新有了。");
    if (QarvexMessageBox(owner,
                         QCoreApplication::translate("TeamActions", "把 %1 恢复到 %2 的版本？\n%3")
                             .arg(named, version, change),
                         MbButtons::YesNo, MbIcon::Question) != kIdYes) {
        return false;
    }
    if (!EnsureAuthor(owner, git)) {
        return false;
    }
    const std::string message = Utf8(QCoreApplication::translate("TeamActions", "恢复 %1 到 %2 的版本（%3）")
                                         .arg(named, FromUtf8(chosen.time), FromUtf8(chosen.revision)));
    try {
        RunOffThread(owner, title, QCoreApplication::translate("TeamActions", "恢复"), watch, steps,
                     [&] { team::Restore(git, path, chosen.revision, message); });
    } catch (const team::CTeamError& error) {
        Warn(owner, QCoreApplication::translate("TeamActions", "没有恢复：%1").arg(FromUtf8(error.what())));
        return false;
    }
    QarvexMessageBox(
        owner,
        QCoreApplication::translate("TeamActions", "已把 %1 恢复到 %2 的版本，并记为一个提交：%3")
            .arg(named, version, FromUtf8(message)),
        MbButtons::Ok, MbIcon::Information);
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

// qarvex team init|clone, sync, history and restore: the code library of the working folder as a git
// repository shared by a team (src/team does the work).
#include "CodeLibrary.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "LibraryLock.h"
#include "TeamLibrary.h"
#include "Text.h"

#include <QCoreApplication>
#include <QDate>
#include <optional>
#include <ostream>

namespace cli {

namespace {

constexpr char kWorkingFolder[] = ".";
// init found a GBK name whose UTF-8 form is taken: nothing changed, the user has to choose.
constexpr int kExitNamesClash = 1;

void PrintLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        out << line << '\n';
    }
    out.flush();
}

// The model file's path in the repository, for the names as the user typed them.
std::string TypedModelPath(const QString& brand, const QString& model) {
    return team::ModelPath(ToNameBytes(brand), ToNameBytes(model));
}

} // namespace

void ReadTeamArguments(const QStringList& arguments, CCommandRequest& request) {
    const QString usage = QCoreApplication::translate(
        "CommandLine",
        "用法：qarvex team init [--remote 网址] [--with-logs] 或 qarvex team clone 网址 [文件夹]。");
    if (arguments.size() < 2) {
        throw CUsageError(Utf8(usage));
    }
    request.m_strTeamAction = arguments[1];
    if (arguments[1] == QLatin1String("init")) {
        for (qsizetype i = 2; i < arguments.size(); ++i) {
            const QString& arg = arguments[i];
            if (arg == QLatin1String("--with-logs") && !request.m_bWithLogs) {
                request.m_bWithLogs = true;
            } else if (arg == QLatin1String("--remote") && i + 1 < arguments.size() &&
                       request.m_strRemote.isNull()) {
                request.m_strRemote = arguments[++i];
            } else if (arg.startsWith(QLatin1String("--remote=")) && request.m_strRemote.isNull()) {
                request.m_strRemote = arg.mid(9);
            } else {
                throw CUsageError(Utf8(QCoreApplication::translate("CommandLine", "team init 不接受 %1。")
                                           .arg(Quoted(FromUtf8(team::HidePasswords(Utf8(arg))))) +
                                       usage));
            }
        }
        if (!request.m_strRemote.isNull() && request.m_strRemote.isEmpty()) {
            throw CUsageError(Utf8(QCoreApplication::translate("CommandLine", "--remote 的网址是空的。")));
        }
    } else if (arguments[1] == QLatin1String("clone")) {
        if (arguments.size() < 3 || arguments.size() > 4 || arguments[2].startsWith(QLatin1Char('-')) ||
            (arguments.size() == 4 && arguments[3].startsWith(QLatin1Char('-')))) {
            throw CUsageError(Utf8(usage));
        }
        request.m_strRemote = arguments[2];
        request.m_strFolder = arguments.size() == 4 ? arguments[3] : QString();
    } else {
        throw CUsageError(Utf8(usage));
    }
}

int RunTeam(const CCommandRequest& request, std::ostream& out, std::ostream& err) {
    try {
        if (request.m_strTeamAction == QLatin1String("clone")) {
            QString folder = request.m_strFolder;
            if (folder.isEmpty()) {
                folder = request.m_strRemote.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
                if (folder.endsWith(QLatin1String(".git"))) {
                    folder.chop(4);
                }
            }
            if (folder.isEmpty()) {
                Refuse(QCoreApplication::translate("CommandLine", "请给出克隆到的文件夹。"));
            }
            team::CloneTeam(team::CGit(kWorkingFolder), ToNameBytes(request.m_strRemote),
                            ToNameBytes(folder));
            out << Utf8(QCoreApplication::translate("CommandLine", "已把团队代码库克隆到 %1。").arg(folder))
                << '\n';
            out.flush();
            return kExitDone;
        }
        const CLockNotes notes("team init", err);
        team::CInitOptions options;
        options.remote = ToNameBytes(request.m_strRemote);
        options.withLogs = request.m_bWithLogs;
        options.gbkToUtf8 = &FileBytesAsUtf8;
        CheckLibraryRoot(); // refused in the words every command uses
        const team::CInitResult result = team::InitTeam(team::CGit(kWorkingFolder), options);
        for (const auto& [from, to] : result.renamed) {
            out << Utf8(QCoreApplication::translate("CommandLine", "改名：%1 → %2")
                            .arg(FromNameBytes(from), FromUtf8(to)))
                << '\n';
        }
        for (const std::string& line : result.notRenamed) {
            err << kProgram << ": " << line << '\n';
        }
        err.flush();
        out << Utf8(QCoreApplication::translate("CommandLine",
                                                "当前文件夹现在是团队代码库；用 qarvex sync 与团队同步。"))
            << '\n';
        out.flush();
        return kExitDone;
    } catch (const team::CNameTwinError& error) {
        err << kProgram << ": " << error.what() << '\n';
        err.flush();
        return kExitNamesClash;
    } catch (const team::CTeamError& error) {
        Refuse(FromUtf8(error.what()));
    }
}

int RunSync(const CCommandRequest& /*request*/, std::ostream& out, std::ostream& err) {
    const CLockNotes notes("sync", err);
    team::CSyncReport report;
    try {
        team::CSyncOptions options;
        options.machine = team::MachineName();
        options.date = Utf8(QDate::currentDate().toString(Qt::ISODate));
        report = team::Sync(team::CGit(kWorkingFolder), options);
    } catch (const team::CTeamError& error) {
        Refuse(FromUtf8(error.what()));
    }
    if (report.offline) {
        err << kProgram << ": " << report.problem << '\n';
        err.flush();
        return kExitTransferFailed;
    }
    PrintLines(out, report.Lines());
    return kExitDone;
}

int RunHistory(const CCommandRequest& request, std::ostream& out, std::ostream& /*err*/) {
    if (!request.m_strModel.isNull() && request.m_strBrand.isNull()) {
        Refuse(QCoreApplication::translate("CommandLine", "history 的 --model 需要 --brand。"));
    }
    std::string path;
    if (!request.m_strModel.isNull()) {
        path = TypedModelPath(request.m_strBrand, request.m_strModel);
    } else if (!request.m_strBrand.isNull()) {
        path = "232Code/" + ToNameBytes(request.m_strBrand);
    }
    try {
        for (const team::CHistoryEntry& entry : team::History(team::CGit(kWorkingFolder), path)) {
            out << entry.revision << "  " << entry.time << "  " << entry.author << "  " << entry.message
                << '\n';
        }
    } catch (const team::CTeamError& error) {
        Refuse(FromUtf8(error.what()));
    }
    out.flush();
    return kExitDone;
}

int RunRestore(const CCommandRequest& request, std::ostream& out, std::ostream& err) {
    const CLockNotes notes("restore", err);
    const std::string path = TypedModelPath(request.m_strBrand, request.m_strModel);
    // The commit's message names the version for good: a revision such as HEAD~1 or a branch's name with
    // the commit it names, looked up under the lock Restore takes again. One that names no commit is left
    // to Restore to refuse.
    const team::CGit git(kWorkingFolder);
    const std::string revision = ToNameBytes(request.m_strRevision);
    QString shown = request.m_strRevision;
    QString message;
    try {
        // Outside a team library nothing is locked or looked up: Restore says what is missing.
        const bool team = IsTeamLibraryRoot(kCodeLibraryRoot) && git.Found();
        const std::optional<CLibraryLock> lock =
            team ? std::optional<CLibraryLock>(std::in_place, kWorkingFolder) : std::nullopt;
        if (team && !revision.empty() && revision.front() != '-') {
            const team::CGitResult commit = git.Run({"rev-parse", "-q", "--verify", revision + "^{commit}"});
            const QString hash = FromUtf8(commit.out).trimmed();
            if (commit.Ok() && !hash.isEmpty() && !hash.startsWith(shown.toLower())) {
                shown = QStringLiteral("%1 (%2)").arg(shown, hash.left(7));
            }
        }
        message = QCoreApplication::translate("CommandLine", "恢复 %1 %2 为版本 %3")
                      .arg(request.m_strBrand, request.m_strModel, shown);
        team::Restore(git, path, revision, Utf8(message));
    } catch (const team::CTeamError& error) {
        Refuse(FromUtf8(error.what()));
    }
    out << Utf8(message) << '\n';
    out.flush();
    return kExitDone;
}

} // namespace cli

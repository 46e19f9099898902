#include "TeamLibrary.h"

#include "CodeLibrary.h"
#include "Gbk.h"
#include "LibraryShare.h"
#include "TextBytes.h"
#include "Translate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace team {

namespace {

namespace fs = std::filesystem;

constexpr char kRemote[] = "origin";
constexpr char kLibraryFolder[] = "232Code";
constexpr char kModelExtension[] = ".ini";

std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The first line of what git said, for a message.
std::string FirstLine(const CGitResult& result) {
    const std::string& said = result.err.empty() ? result.out : result.err;
    std::size_t start = 0;
    while (start < said.size()) {
        std::size_t end = said.find('\n', start);
        if (end == std::string::npos) {
            end = said.size();
        }
        std::string line = Trim(said.substr(start, end - start));
        if (!line.empty() && line.rfind("hint:", 0) != 0) {
            return HidePasswords(line);
        }
        start = end + 1;
    }
    return result.timedOut ? std::string("timeout") : std::string();
}

[[noreturn]] void GitMissing() {
    throw CTeamError(text::translate(
        "Team", "找不到 git：团队功能需要 git 程序（Windows 上是 Git for Windows），请安装后再试；"
                "其他功能照常可用。"));
}

// History and restore work in a team library only; without git they say that git is missing.
void RefuseOutsideTeamLibrary(const CGit& git) {
    if (!git.Found()) {
        GitMissing();
    }
    if (!IsTeamLibrary(git)) {
        throw CTeamError(
            text::translate("Team", "这里不是团队代码库：先运行 qarvex team init 或 qarvex team clone。"));
    }
}

CGitResult Must(const CGit& git, const std::vector<std::string>& args) {
    if (!git.Found()) {
        GitMissing();
    }
    CGitResult result = git.Run(args);
    if (!result.started) {
        GitMissing();
    }
    if (!result.Ok()) {
        throw CTeamError(text::Format(text::translate("Team", "git %1 失败：%2"),
                                      {args.empty() ? "" : args.front(), FirstLine(result)}));
    }
    return result;
}

// Splits git's -z output.
std::vector<std::string> Fields(const std::string& out, char separator = '\0') {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find(separator, start);
        if (end == std::string::npos) {
            end = out.size();
        }
        fields.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// What git says when the remote wants a credential it was not given.
bool IsCredentialProblem(const std::string& said) {
    return Contains(said, "terminal prompts disabled") || Contains(said, "could not read Username") ||
           Contains(said, "could not read Password") || Contains(said, "Authentication failed") ||
           Contains(said, "Permission denied") || Contains(said, "Host key verification failed") ||
           Contains(said, "403") || Contains(said, "401");
}

bool IsRejectedPush(const std::string& said) {
    return Contains(said, "[rejected]") || Contains(said, "fetch first") ||
           Contains(said, "non-fast-forward") || Contains(said, "cannot lock ref") ||
           Contains(said, "failed to update ref");
}

bool IsModelPath(const std::string& path) {
    const std::string prefix = std::string(kLibraryFolder) + "/";
    const std::string extension = kModelExtension;
    return path.rfind(prefix, 0) == 0 && path.size() > prefix.size() + extension.size() &&
           path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

// "NEC P554W" of 232Code/NEC/P554W.ini.
std::string ShownModel(const std::string& path) {
    std::string rest = path.substr(std::string(kLibraryFolder).size() + 1);
    if (IsModelPath(path)) {
        rest.resize(rest.size() - std::string(kModelExtension).size());
    }
    const std::size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        rest[slash] = ' ';
    }
    return rest;
}

std::string Head(const CGit& git) {
    const CGitResult result = git.Run({"rev-parse", "-q", "--verify", "HEAD"});
    return result.Ok() ? Trim(result.out) : std::string();
}

bool HasStagedChanges(const CGit& git) {
    const CGitResult result = git.Run({"diff", "--cached", "--quiet"});
    return result.started && !result.timedOut && result.status == 1;
}

void Commit(const CGit& git, const std::string& message) {
    Must(git, {"commit", "-q", "--no-verify", "-m", message});
}

// The tool's own lines of .gitignore.
std::string IgnoreLines(bool withLogs) {
    std::string ignore = "# The tool's staging leftovers and its lock.\n.*.saving*\n";
    ignore += std::string("/") + kLockFile + "\n";
    if (!withLogs) {
        ignore += "# This machine's own download log.\n/logs/downloads.csv\n";
    }
    return ignore;
}

// The tool's own lines of .gitattributes.
constexpr char kAttributeLines[] =
    "# Model files byte for byte, never merged line by line: a model changed on both sides is a conflict "
    "the tool settles.\n*.ini -text -merge\n*.csv -text\n";

// existing (a file's bytes) with each of lines that it lacks added at its end, once.
std::string WithLines(const std::string& existing, const std::string& lines) {
    std::set<std::string> present;
    for (const std::string& line : Fields(existing, '\n')) {
        present.insert(Trim(line));
    }
    std::string merged = existing;
    for (const std::string& line : Fields(lines, '\n')) {
        if (present.insert(line).second) {
            if (!merged.empty() && merged.back() != '\n') {
                merged += '\n';
            }
            merged += line + '\n';
        }
    }
    return merged;
}

// A GBK name turned into its UTF-8 one by init, as paths relative to the folder.
struct CRename {
    std::string from;
    std::string to;
};

// Plans the renames of the GBK names below onDisk (a folder as it is named now; planned: as it will be
// named), each folder before its entries. A name whose UTF-8 form is taken is a refusal, before anything
// is renamed.
void PlanGbkRenames(const std::string& root, const std::string& onDisk, const std::string& planned,
                    GbkDecoder gbkToUtf8, std::vector<CRename>& renames, CInitResult& result) {
    std::vector<CFolderEntry> entries;
    std::error_code ec;
    ListFolder(ChildPath(root, onDisk), entries, ec);
    std::set<std::string> taken; // the UTF-8 names planned in this folder
    for (const CFolderEntry& entry : entries) {
        std::string name = entry.name;
        if (!IsValidUtf8(entry.name) && gbkToUtf8) {
            const std::string utf8 = gbkToUtf8(entry.name);
            if (utf8.empty() || !text::IsValidGbk(entry.name, utf8)) {
                result.notRenamed.push_back(
                    text::Format(text::translate("Team", "%1 没有改名：名称既不是 UTF-8 也不是 GBK"),
                                 {planned + "/" + entry.name}));
            } else if (TypeOf(ChildPath(root, onDisk + "/" + utf8), false) != EntryType::None ||
                       !taken.insert(utf8).second) {
                throw CNameTwinError(text::Format(
                    text::translate("Team", "%1 的名称是 GBK，不能改成 UTF-8 的 %2：那个名称已经有了。把其中"
                                            "一个改名（或把它的型号合到另一个里）后再运行 qarvex team "
                                            "init；什么都没有改。"),
                    {NameAsText(onDisk + "/" + entry.name, nullptr), onDisk + "/" + utf8}));
            } else {
                renames.push_back(CRename{planned + "/" + entry.name, planned + "/" + utf8});
                name = utf8;
            }
        }
        if (entry.type == EntryType::Folder) {
            PlanGbkRenames(root, onDisk + "/" + entry.name, planned + "/" + name, gbkToUtf8, renames, result);
        }
    }
}

// What init changed, undone when a later step fails, so that a failed init leaves the folder as it was.
class CInitSteps {
public:
    explicit CInitSteps(std::string root) : m_root(std::move(root)) {}
    CInitSteps(const CInitSteps&) = delete;
    CInitSteps& operator=(const CInitSteps&) = delete;
    ~CInitSteps() {
        if (!m_kept) {
            Undo();
        }
    }

    void Rename(const CRename& rename) {
        std::error_code ec;
        RenameNoReplace(NativePath(ChildPath(m_root, rename.from)), NativePath(ChildPath(m_root, rename.to)),
                        ec);
        if (ec) {
            throw CTeamError(text::Format(text::translate("Team", "%1 没有改名：%2；什么都没有改。"),
                                          {NameAsText(rename.from, nullptr), ec.message()}));
        }
        m_renamed.push_back(rename);
    }
    // Before git init: from here on the repository is the tool's.
    void MakingRepository() { m_madeRepository = true; }
    // name (beside 232Code) with the tool's lines added.
    void AddLines(const std::string& name, const std::string& lines) {
        const std::string path = ChildPath(m_root, name);
        try {
            const bool existed = TypeOf(path, false) != EntryType::None;
            const std::string before = existed ? ReadShareFile(path) : std::string();
            m_files.push_back(CSavedFile{name, existed, before});
            WriteShareFile(path, WithLines(before, lines));
        } catch (const std::exception& error) {
            throw CTeamError(error.what());
        }
    }
    void Keep() { m_kept = true; }

private:
    struct CSavedFile {
        std::string name;
        bool existed;
        std::string bytes;
    };

    void Undo() noexcept {
        std::error_code ec;
        for (auto file = m_files.rbegin(); file != m_files.rend(); ++file) {
            try {
                if (file->existed) {
                    WriteShareFile(ChildPath(m_root, file->name), file->bytes);
                } else {
                    RemoveOneEntry(NativePath(ChildPath(m_root, file->name)), ec);
                }
            } catch (const std::exception&) {
                // What cannot be put back stays; the error that stopped init is the one reported.
            }
        }
        if (m_madeRepository) {
            fs::remove_all(NativePath(ChildPath(m_root, ".git")), ec);
        }
        for (auto rename = m_renamed.rbegin(); rename != m_renamed.rend(); ++rename) {
            RenameNoReplace(NativePath(ChildPath(m_root, rename->to)),
                            NativePath(ChildPath(m_root, rename->from)), ec);
        }
    }

    std::string m_root;
    bool m_kept = false;
    bool m_madeRepository = false;
    std::vector<CRename> m_renamed;
    std::vector<CSavedFile> m_files;
};

// The path of the local version kept beside the remote's: "P554W（张工的电脑 2026-12-31）.ini", with a
// number when that name is taken too.
std::string KeptCopyPath(const std::string& root, const std::string& path, const CSyncOptions& options) {
    std::string stem = path;
    std::string extension;
    if (IsModelPath(path)) {
        extension = kModelExtension;
        stem.resize(stem.size() - extension.size());
    }
    for (int n = 1;; ++n) {
        const std::string number = n == 1 ? std::string() : " " + std::to_string(n);
        const std::string candidate = text::Format(text::translate("Team", "%1（%2 %3%4）"),
                                                   {stem, options.machine, options.date, number}) +
                                      extension;
        if (TypeOf(ChildPath(root, candidate), false) == EntryType::None) {
            return candidate;
        }
    }
}

// Settles every conflict of the merge so that nothing is lost, and commits it.
void SettleConflicts(const CGit& git, const CGitResult& merge, const CSyncOptions& options,
                     CSyncReport& report) {
    const CGitResult unmerged = Must(git, {"ls-files", "-u", "-z"});
    std::map<std::string, std::map<int, std::string>> stages; // path → stage → blob
    for (const std::string& line : Fields(unmerged.out)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab < 3) {
            continue;
        }
        const std::vector<std::string> parts = Fields(line.substr(0, tab), ' ');
        if (parts.size() == 3) {
            stages[line.substr(tab + 1)][std::stoi(parts[2])] = parts[1];
        }
    }
    if (stages.empty()) {
        // No conflict to settle: git refused the merge itself (histories of two separate team inits).
        git.Run({"merge", "--abort"});
        throw CTeamError(text::Format(text::translate("Team", "合并失败：%1"), {FirstLine(merge)}));
    }
    for (const auto& [path, blobs] : stages) {
        const bool ours = blobs.count(2) > 0;
        const bool theirs = blobs.count(3) > 0;
        const std::string shown = ShownModel(path);
        if (ours && theirs) {
            // The remote's version under the name, the local one beside it.
            const std::string local = Must(git, {"cat-file", "blob", blobs.at(2)}).out;
            const std::string copy = KeptCopyPath(git.Folder(), path, options);
            Must(git, {"checkout", "--theirs", "--", path});
            try {
                WriteShareFile(ChildPath(git.Folder(), copy), local);
            } catch (const std::exception& error) {
                throw CTeamError(error.what());
            }
            Must(git, {"add", "--", path, copy});
            report.keptCopies.push_back(copy);
            report.settled.push_back(text::Format(
                text::translate("Team", "%1 两边都改了：对方的版本留在原名下，本机的版本另存为 %2"),
                {shown, ShownModel(copy)}));
        } else if (theirs) {
            Must(git, {"checkout", "--theirs", "--", path});
            Must(git, {"add", "--", path});
            report.settled.push_back(text::Format(
                text::translate("Team", "%1 本机删除了，对方修改了：保留修改后的版本"), {shown}));
        } else {
            Must(git, {"add", "--", path});
            report.settled.push_back(text::Format(
                text::translate("Team", "%1 对方删除了，本机修改了：保留修改后的版本"), {shown}));
        }
    }
    Commit(git, text::translate("Team", "同步：合并团队的修改"));
}

// What a fetch or push that failed means: the report's line.
void Offline(const CGit& git, const CGitResult& result, const std::string& remoteRef, CSyncReport& report) {
    report.offline = true;
    const std::string said = result.err + result.out;
    const std::string url = HidePasswords(Trim(git.Run({"remote", "get-url", kRemote}).out));
    std::vector<std::string> count = {"rev-list", "--count", "HEAD"};
    if (!remoteRef.empty()) {
        count.push_back("^" + remoteRef);
    }
    const CGitResult pending = git.Run(count);
    report.pending = pending.Ok() ? std::stoul(Trim(pending.out)) : 0;
    if (result.timedOut) {
        report.problem = text::Format(
            text::translate("Team", "远程仓库 %1 没有及时回答；本机的修改都在，下次同步时发出。"), {url});
    } else if (IsCredentialProblem(said)) {
        report.problem = text::Format(
            text::translate("Team", "远程仓库 %1 需要登录凭据，但没有可用的（请用 git 配置凭据或 SSH 密钥）；"
                                    "本机的修改都在，下次同步时发出。"),
            {url});
    } else {
        report.problem = text::Format(
            text::translate("Team", "连不上远程仓库 %1（离线？）；本机的修改都在，下次同步时发出。"), {url});
    }
}

void CountIncoming(const CGit& git, const std::string& before, const std::string& after,
                   const std::set<std::string>& ignored, CSyncReport& report) {
    if (before.empty() || before == after) {
        return;
    }
    const CGitResult diff =
        Must(git, {"diff", "--no-renames", "--name-status", "-z", before, after, "--", kLibraryFolder});
    const std::vector<std::string> fields = Fields(diff.out);
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        const std::string& path = fields[i + 1];
        if (!IsModelPath(path) || ignored.count(path)) {
            continue;
        }
        switch (fields[i].empty() ? ' ' : fields[i][0]) {
        case 'A':
            ++report.added;
            break;
        case 'D':
            ++report.deleted;
            break;
        default:
            ++report.changed;
            break;
        }
    }
}

// An address that begins with '-' would reach git as an option, never as a remote.
void RefuseOptionAddress(const std::string& address) {
    if (!address.empty() && address.front() == '-') {
        throw CTeamError(text::Format(text::translate("Team", "%1 不是远程仓库的网址：网址不以 - 开头。"),
                                      {HidePasswords(address)}));
    }
}

// How old git's index lock must be to be one that a killed git left: git holds it for a moment.
constexpr auto kStaleIndexLock = std::chrono::minutes(1);

// Removes git's index lock when a killed git left it. A fresh one belongs to a git that runs now (none of
// the tool's, which all run under the library's lock): the sync is refused with a line that says to wait.
void RemoveStaleIndexLock(const std::string& path) {
    if (TypeOf(path, false) != EntryType::File) {
        return;
    }
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(NativePath(path), ec);
    if (!ec && fs::file_time_type::clock::now() - written < kStaleIndexLock) {
        throw CTeamError(text::translate(
            "Team", "另一个 git 正在改这个代码库（.git/index.lock 还在）：等它结束再同步；一分钟后它还在，"
                    "就是被中断的 git 留下的，同步会把它清掉。"));
    }
    RemoveOneEntry(NativePath(path), ec);
}

// A merge left unfinished — by a sync that was killed, or by a git pull by hand that stopped on a conflict
// — settled before anything else: its conflicts as every conflict (both versions kept), then its commit.
// Without this the next sync would commit the local side only, as files changed outside the tool.
void SettleInterruptedMerge(const CGit& git, const CSyncOptions& options, CSyncReport& report) {
    const std::string gitFolder = ChildPath(git.Folder(), ".git");
    bool merging = false;
    if (TypeOf(gitFolder, false) == EntryType::Folder) {
        // The usual layout: a look at the files, no git run, when nothing was left unfinished.
        RemoveStaleIndexLock(ChildPath(gitFolder, "index.lock"));
        merging = TypeOf(ChildPath(gitFolder, "MERGE_HEAD"), false) != EntryType::None;
        if (!merging) {
            return;
        }
    } else {
        merging = git.Run({"rev-parse", "-q", "--verify", "MERGE_HEAD"}).Ok();
    }
    const std::string before = Head(git);
    const bool conflicts = !Must(git, {"ls-files", "-u", "-z"}).out.empty();
    if (!conflicts && !merging) {
        return;
    }
    report.settled.push_back(
        text::translate("Team", "上次没有做完的合并（中断的同步或手动的 git pull）已经做完。"));
    if (conflicts) {
        SettleConflicts(git, CGitResult{}, options, report);
    } else {
        Commit(git, text::translate("Team", "同步：合并团队的修改"));
    }
    const std::set<std::string> kept(report.keptCopies.begin(), report.keptCopies.end());
    CountIncoming(git, before, Head(git), kept, report);
}

// The last sync's local time, kept in the repository's own config.
constexpr char kLastSyncKey[] = "qarvex.lastsync";

void RecordLastSync(const CGit& git) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char shown[64];
    std::snprintf(shown, sizeof shown, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    git.Run({"config", kLastSyncKey, shown});
}

} // namespace

std::string HidePasswords(const std::string& text) {
    std::string shown;
    std::size_t from = 0;
    for (std::size_t scheme = text.find("://"); scheme != std::string::npos;
         scheme = text.find("://", from)) {
        // The address's authority: user:password@host:port, up to the path, a blank or a quote.
        const std::size_t start = scheme + 3;
        const std::size_t end = std::min(text.find_first_of("/?#\\ \t\r\n'\"<>", start), text.size());
        const std::size_t at = text.rfind('@', end == start ? start : end - 1);
        const std::size_t colon = text.find(':', start);
        if (at != std::string::npos && at >= start && at < end && colon < at && colon + 1 < at) {
            shown.append(text, from, colon + 1 - from);
            shown += "***";
            from = at;
        } else {
            shown.append(text, from, end - from);
            from = end;
        }
    }
    shown.append(text, from, std::string::npos);
    return shown;
}

std::string LastSync(const CGit& git) {
    return Trim(git.Run({"config", kLastSyncKey}).out);
}

bool IsTeamLibrary(const CGit& git) {
    if (!git.Found() || TypeOf(ChildPath(git.Folder(), ".git"), true) == EntryType::None) {
        return false;
    }
    const CGitResult result = git.Run({"rev-parse", "--is-inside-work-tree"});
    return result.Ok() && Trim(result.out) == "true";
}

void CheckAuthor(const CGit& git) {
    if (!git.Found()) {
        GitMissing();
    }
    const CGitResult result = git.Run({"-c", "user.useConfigOnly=true", "var", "GIT_AUTHOR_IDENT"});
    if (!result.started) {
        GitMissing();
    }
    if (!result.Ok()) {
        throw CTeamError(text::translate(
            "Team", "git 还不知道作者是谁：请先运行 git config --global user.name \"你的名字\" 和 "
                    "git config --global user.email \"你的邮箱\"。"));
    }
}

CInitResult InitTeam(const CGit& git, const CInitOptions& options) {
    if (!git.Found()) {
        GitMissing();
    }
    RefuseOptionAddress(options.remote);
    if (TypeOf(ChildPath(git.Folder(), kLibraryFolder), true) != EntryType::Folder) {
        throw CTeamError(
            text::Format(text::translate("Team", "%1 中没有代码库 232Code：在放代码库的文件夹中运行。"),
                         {ShownPath(git.Folder())}));
    }
    if (TypeOf(ChildPath(git.Folder(), ".git"), false) != EntryType::None) {
        throw CTeamError(text::translate("Team", "这里已经是团队代码库了。"));
    }
    CheckAuthor(git);
    const CLibraryLock lock(git.Folder());
    CInitResult result;
    std::vector<CRename> renames;
    PlanGbkRenames(git.Folder(), kLibraryFolder, kLibraryFolder, options.gbkToUtf8, renames, result);
    // From here every step is undone when a later one fails.
    CInitSteps steps(git.Folder());
    for (const CRename& rename : renames) {
        steps.Rename(rename);
        result.renamed.emplace_back(rename.from, rename.to);
    }
    steps.MakingRepository();
    Must(git, {"init", "-q"});
    steps.AddLines(".gitattributes", kAttributeLines);
    steps.AddLines(".gitignore", IgnoreLines(options.withLogs));
    // Names as bytes, never quoted, on every client.
    Must(git, {"config", "core.quotePath", "false"});
    // A library of thousands of files: git keeps what it learnt of its folders.
    Must(git, {"config", "core.untrackedCache", "true"});
    Must(git, {"config", "core.precomposeUnicode", "true"});
    if (options.withLogs) {
        Must(git, {"config", "qarvex.teamLogs", "true"});
    }
    if (!options.remote.empty()) {
        Must(git, {"remote", "add", "--", kRemote, options.remote});
    }
    Must(git, {"add", "-A"});
    Commit(git, text::translate("Team", "团队代码库：第一次提交"));
    steps.Keep();
    return result;
}

void CloneTeam(const CGit& git, const std::string& url, const std::string& folder) {
    if (!git.Found()) {
        GitMissing();
    }
    RefuseOptionAddress(url);
    const CGitResult result = git.Run({"clone", "-q", "--", url, folder});
    if (!result.started) {
        GitMissing();
    }
    if (!result.Ok()) {
        const std::string said = result.err + result.out;
        if (IsCredentialProblem(said)) {
            throw CTeamError(
                text::Format(text::translate("Team", "没有克隆 %1：远程仓库需要登录凭据，但没有可用的。"),
                             {HidePasswords(url)}));
        }
        throw CTeamError(text::Format(text::translate("Team", "没有克隆 %1：%2"),
                                      {HidePasswords(url), FirstLine(result)}));
    }
    // The clone's folder as given: absolute, or in the folder git ran in.
    const CGit clone(NativePath(folder).is_absolute() ? folder : ChildPath(git.Folder(), folder));
    Must(clone, {"config", "core.quotePath", "false"});
    Must(clone, {"config", "core.untrackedCache", "true"});
}

bool CommitChanges(const CGit& git, const std::vector<std::string>& paths, const std::string& message) {
    if (paths.empty()) {
        return false;
    }
    CheckAuthor(git);
    std::vector<std::string> add = {"add", "-A", "--"};
    add.insert(add.end(), paths.begin(), paths.end());
    Must(git, add);
    if (!HasStagedChanges(git)) {
        return false;
    }
    std::vector<std::string> commit = {"commit", "-q", "--no-verify", "-m", message, "--"};
    commit.insert(commit.end(), paths.begin(), paths.end());
    Must(git, commit);
    return true;
}

std::vector<std::string> CSyncReport::Lines() const {
    std::vector<std::string> lines;
    if (offline) {
        lines.push_back(problem);
        return lines;
    }
    std::vector<std::string> parts;
    // One model and one change have texts of their own, for the languages that say them otherwise.
    if (added > 0) {
        parts.push_back(text::Format(added == 1 ? text::translate("Team", "新增 1 个型号")
                                                : text::translate("Team", "新增 %1 个型号"),
                                     {std::to_string(added)}));
    }
    if (changed > 0) {
        parts.push_back(text::Format(parts.empty()
                                         ? (changed == 1 ? text::translate("Team", "修改 1 个型号")
                                                         : text::translate("Team", "修改 %1 个型号"))
                                         : text::translate("Team", "修改 %1 个"),
                                     {std::to_string(changed)}));
    }
    if (deleted > 0) {
        parts.push_back(text::Format(parts.empty()
                                         ? (deleted == 1 ? text::translate("Team", "删除 1 个型号")
                                                         : text::translate("Team", "删除 %1 个型号"))
                                         : text::translate("Team", "删除 %1 个"),
                                     {std::to_string(deleted)}));
    }
    std::string in;
    for (const std::string& part : parts) {
        in += (in.empty() ? "" : text::translate("Team", "，")) + part;
    }
    const std::string incoming = in.empty() ? text::translate("Team", "没有新的修改") : in;
    const std::string outgoing =
        sent == 0   ? std::string(text::translate("Team", "没有修改"))
        : sent == 1 ? std::string(text::translate("Team", "1 个修改"))
                    : text::Format(text::translate("Team", "%1 个修改"), {std::to_string(sent)});
    lines.push_back(text::Format(text::translate("Team", "收到：%1；发出：%2"), {incoming, outgoing}));
    if (handCommitted) {
        lines.push_back(text::translate("Team", "在本工具之外改过的文件已作为一个提交记下并发出。"));
    }
    lines.insert(lines.end(), settled.begin(), settled.end());
    return lines;
}

namespace {

CSyncReport SyncWithRemote(const CGit& git, const CSyncOptions& options) {
    if (!git.Found()) {
        GitMissing();
    }
    if (!IsTeamLibrary(git)) {
        throw CTeamError(
            text::translate("Team", "这里不是团队代码库：先运行 qarvex team init 或 qarvex team clone。"));
    }
    CheckAuthor(git);
    const CLibraryLock lock(git.Folder());
    CSyncReport report;
    SettleInterruptedMerge(git, options, report);
    // The team's logs, then what was changed by hand, each as a commit of its own. One look at the work
    // tree first (the cheaper one): most syncs find nothing to add.
    const bool changes = !Must(git, {"status", "--porcelain", "-z"}).out.empty();
    if (changes && TypeOf(ChildPath(git.Folder(), kLogsFolder), false) == EntryType::Folder) {
        CommitChanges(git, {kLogsFolder}, text::translate("Team", "下载记录"));
    }
    if (changes) {
        Must(git, {"add", "-A"});
    }
    if (changes && HasStagedChanges(git)) {
        Commit(git, text::translate("Team", "在本工具之外改过的文件（同步时提交）"));
        report.handCommitted = true;
    }
    const std::string branch = Trim(Must(git, {"symbolic-ref", "--short", "HEAD"}).out);
    const CGitResult remotes = Must(git, {"remote"});
    if (Fields(remotes.out, '\n').empty() ||
        std::find(Fields(remotes.out, '\n').begin(), Fields(remotes.out, '\n').end(), kRemote) ==
            Fields(remotes.out, '\n').end()) {
        throw CTeamError(
            text::translate("Team", "这个团队代码库没有远程仓库：用 git remote add origin 网址 加上一个。"));
    }
    const std::string remoteRef = std::string("refs/remotes/") + kRemote + "/" + branch;
    std::set<std::string> kept;
    for (int attempt = 0; attempt < std::max(1, options.attempts); ++attempt) {
        const CGitResult fetch = git.Run({"fetch", "-q", kRemote});
        if (!fetch.Ok()) {
            const bool known = git.Run({"rev-parse", "-q", "--verify", remoteRef}).Ok();
            Offline(git, fetch, known ? remoteRef : std::string(), report);
            return report;
        }
        const bool remoteHas = git.Run({"rev-parse", "-q", "--verify", remoteRef}).Ok();
        if (remoteHas) {
            const std::string before = Head(git);
            const CGitResult merge = git.Run({"merge", "-q", "--no-edit", "--no-verify", "-m",
                                              text::translate("Team", "同步：合并团队的修改"), remoteRef});
            if (!merge.Ok()) {
                SettleConflicts(git, merge, options, report);
            }
            kept.insert(report.keptCopies.begin(), report.keptCopies.end());
            CountIncoming(git, before, Head(git), kept, report);
        }
        std::vector<std::string> count = {"rev-list", "--count", "--no-merges", "HEAD"};
        if (remoteHas) {
            count.push_back("^" + remoteRef);
        }
        const std::size_t outgoing = std::stoul(Trim(Must(git, count).out));
        if (remoteHas && Head(git) == Trim(Must(git, {"rev-parse", remoteRef}).out)) {
            return report;
        }
        // The first push makes the remote's branch this one's upstream, so that git pull works by hand too.
        const bool upstream = git.Run({"config", "branch." + branch + ".merge"}).Ok();
        std::vector<std::string> pushArgs = {"push", "-q", "--no-verify"};
        if (!upstream) {
            pushArgs.push_back("-u");
        }
        pushArgs.insert(pushArgs.end(), {kRemote, "HEAD:refs/heads/" + branch});
        const CGitResult push = git.Run(pushArgs);
        if (push.Ok()) {
            report.sent = outgoing; // the push moved the remote-tracking branch too
            return report;
        }
        if (!IsRejectedPush(push.err + push.out)) {
            Offline(git, push, remoteHas ? remoteRef : std::string(), report);
            return report;
        }
        // Another push came first: fetch, merge and try again.
    }
    report.offline = true;
    report.problem =
        text::translate("Team", "远程仓库一直在被别人更新，这次没有发出；本机的修改都在，下次同步时发出。");
    return report;
}

} // namespace

CSyncReport Sync(const CGit& git, const CSyncOptions& options) {
    CSyncReport report = SyncWithRemote(git, options);
    if (!report.offline) {
        RecordLastSync(git);
    }
    return report;
}

std::vector<CHistoryEntry> History(const CGit& git, const std::string& path) {
    RefuseOutsideTeamLibrary(git);
    // Every commit that changed the path on either side of a merge (this laptop's own edit too, when a
    // conflict's merge took the other version), and a merge only when it changed the path itself.
    std::vector<std::string> args = {"log",
                                     "-z",
                                     "--full-history",
                                     "--simplify-merges",
                                     "--format=%h%x1f%ad%x1f%an%x1f%s",
                                     "--date=format-local:%Y-%m-%d %H:%M"};
    if (!path.empty()) {
        args.push_back("--");
        args.push_back(path);
    }
    const CGitResult log = git.Run(args);
    std::vector<CHistoryEntry> entries;
    if (!log.Ok()) {
        return entries; // a repository without commits yet
    }
    for (const std::string& record : Fields(log.out)) {
        const std::vector<std::string> parts = Fields(record, '\x1f');
        if (parts.size() >= 4) {
            entries.push_back(CHistoryEntry{parts[0], parts[1], parts[2], HidePasswords(parts[3])});
        }
    }
    return entries;
}

std::string Restore(const CGit& git, const std::string& path, const std::string& revision,
                    const std::string& message) {
    RefuseOutsideTeamLibrary(git);
    CheckAuthor(git);
    const CLibraryLock lock(git.Folder());
    // A revision that begins with '-' would be an option to git: no revision is named so.
    const bool known = !revision.empty() && revision.front() != '-' &&
                       git.Run({"rev-parse", "-q", "--verify", revision + "^{commit}"}).Ok();
    if (!known) {
        throw CTeamError(text::Format(
            text::translate("Team", "没有版本 %1：qarvex history 列出这个型号的版本。"), {revision}));
    }
    const CGitResult blob = git.Run({"cat-file", "blob", revision + ":" + path});
    if (!blob.Ok()) {
        throw CTeamError(
            text::Format(text::translate("Team", "版本 %1 中没有 %2。"), {revision, ShownModel(path)}));
    }
    const std::string target = ChildPath(git.Folder(), path);
    if (const std::string refusal = TeamLinkRefusal(git.Folder(), target); !refusal.empty()) {
        throw CTeamError(refusal);
    }
    std::error_code ec;
    fs::create_directories(NativePath(target).parent_path(), ec);
    try {
        WriteShareFile(target, blob.out);
    } catch (const std::exception& error) {
        throw CTeamError(error.what());
    }
    if (!CommitChanges(git, {path}, message)) {
        throw CTeamError(text::Format(text::translate("Team", "%1 已经是版本 %2 的样子，没有新的提交。"),
                                      {ShownModel(path), revision}));
    }
    return message;
}

std::string ModelPath(const std::string& brand, const std::string& model) {
    return std::string(kLibraryFolder) + "/" + brand + "/" + model + kModelExtension;
}

std::string TeamLogPath(const CGit& git, const std::string& machine) {
    if (!IsTeamLibrary(git) || Trim(git.Run({"config", "--bool", "qarvex.teamLogs"}).out) != "true") {
        return std::string();
    }
    std::string id = Trim(git.Run({"config", "qarvex.machineId"}).out);
    if (id.empty()) {
        std::random_device device;
        const char digits[] = "0123456789abcdef";
        for (int i = 0; i < 6; ++i) {
            id += digits[device() % 16];
        }
        git.Run({"config", "qarvex.machineId", id});
    }
    std::string name;
    for (const char c : machine) {
        name += (c == '/' || c == '\\' || c == ':' || c == ' ') ? '_' : c;
    }
    return std::string(kLogsFolder) + "/downloads-" + name + "-" + id + ".csv";
}

std::string MachineName() {
#ifdef _WIN32
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size) || size == 0) {
        return "PC";
    }
    // The name as UTF-8, as the cores take text ("张工的电脑").
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(size), utf8.data(), length, nullptr, nullptr);
    return utf8;
#else
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "localhost";
    }
    return name;
#endif
}

} // namespace team

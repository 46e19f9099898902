#include "TeamLibrary.h"

#include "CodeLibrary.h"
#include "FileNames.h"
#include "Gbk.h"
#include "LibraryEntries.h"
#include "LibraryShare.h"
#include "ModelFile.h"
#include "TextBytes.h"
#include "Translate.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <unordered_map>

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

// git's command among its arguments: the first after the options before it ("-c key=value",
// "--literal-pathspecs").
std::string CommandOf(const std::vector<std::string>& args) {
    for (std::size_t at = 0; at < args.size(); ++at) {
        if (args[at] == "-c") {
            ++at;
        } else if (args[at].empty() || args[at][0] != '-') {
            return args[at];
        }
    }
    return std::string();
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
        throw CTeamError(
            text::Format(text::translate("Team", "git %1 失败：%2"), {CommandOf(args), FirstLine(result)}));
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

// "NEC P554W" of 232Code/NEC/P554W.ini; a file outside 232Code as its path.
std::string ShownModel(const std::string& path) {
    const std::string prefix = std::string(kLibraryFolder) + "/";
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) {
        return ShownEntry(path);
    }
    std::string rest = path.substr(prefix.size());
    if (IsModelPath(path)) {
        rest.resize(rest.size() - std::string(kModelExtension).size());
    }
    const std::size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        rest[slash] = ' ';
    }
    return rest;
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

// The attributes the tool keeps in the repository's own .git/info/attributes, which outweighs every
// .gitattributes and which no push reaches: a .gitattributes a teammate pushes never changes how model
// files and logs are checked out or merged (merge=union there would join both sides' lines into one
// model file, ident or working-tree-encoding would change its bytes).
constexpr char kOwnAttributeLines[] =
    "# The tool's own, above any .gitattributes: model files byte for byte, never merged line by line.\n"
    "* !merge !ident !filter !working-tree-encoding !eol !text\n*.ini -text -merge\n*.csv -text\n";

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

// Writes the tool's own attributes into info/attributes of the repository folder gitFolder (.git, or a
// clone's template), keeping the lines that are there; writes nothing when they are all there.
void KeepOwnAttributes(const std::string& gitFolder) {
    const std::string info = ChildPath(gitFolder, "info");
    const std::string path = ChildPath(info, "attributes");
    try {
        const bool existed = TypeOf(path, false) != EntryType::None;
        const std::string before = existed ? ReadShareFile(path) : std::string();
        const std::string after = WithLines(before, kOwnAttributeLines);
        if (after != before) {
            std::error_code ec;
            fs::create_directories(NativePath(info), ec);
            WriteShareFile(path, after);
        }
    } catch (const std::exception& error) {
        throw CTeamError(error.what());
    }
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
    // The name's extension stays its last part: "notes（…）.txt"; ".note" has none.
    const std::size_t name = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    const std::size_t dot = path.rfind('.');
    if (IsModelPath(path)) {
        extension = kModelExtension;
    } else if (dot != std::string::npos && dot > name) {
        extension = path.substr(dot);
    }
    stem.resize(stem.size() - extension.size());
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

bool IsTeamLog(const std::string& path) {
    const std::string prefix = std::string(kLogsFolder) + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

// A log changed on both sides: this side's lines, then the other side's lines this side has not, each
// line once and with its own line end (a last line without one gets its side's).
std::string MergedLines(const std::string& ours, const std::string& theirs) {
    std::set<std::string> seen;
    std::string merged;
    for (const std::string* side : {&ours, &theirs}) {
        const std::string ending = side->find("\r\n") != std::string::npos ? "\r\n" : "\n";
        for (std::size_t start = 0; start < side->size();) {
            const std::size_t end = side->find('\n', start);
            std::string line =
                side->substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
            start = end == std::string::npos ? side->size() : end + 1;
            if (line.back() != '\n') {
                line += ending;
            }
            const std::string text =
                line.substr(0, line.size() - (line.size() > 1 && line[line.size() - 2] == '\r' ? 2 : 1));
            if (seen.insert(text).second) {
                merged += line;
            }
        }
    }
    return merged;
}

// True when the conflict's path (one side only, no common version) is no path of that side's commit: git
// moved a file aside as "path~HEAD" or "path~<branch>" because the other side has a folder there.
bool IsMovedAside(const CGit& git, const std::string& path, bool ours) {
    if (path.find('~', path.rfind('/') == std::string::npos ? 0 : path.rfind('/')) == std::string::npos) {
        return false;
    }
    const CGitResult found =
        git.Run({"cat-file", "-e", std::string(ours ? "HEAD" : "MERGE_HEAD") + ":" + path});
    return found.started && !found.timedOut && found.status != 0;
}

// Adds the entries into the list (none: nowhere), each path once.
void AddLeftOut(const std::vector<CRefusedEntry>& entries, std::vector<CRefusedEntry>* into) {
    if (!into) {
        return;
    }
    for (const CRefusedEntry& entry : entries) {
        if (std::none_of(into->begin(), into->end(),
                         [&](const CRefusedEntry& had) { return had.path == entry.path; })) {
            into->push_back(entry);
        }
    }
}

// True when path is prefix or lies below it.
bool AtOrUnder(const std::string& path, const std::string& prefix) {
    return path.compare(0, prefix.size(), prefix) == 0 &&
           (path.size() == prefix.size() || path[prefix.size()] == '/');
}

// The pathspec of exactly path (a file, or a folder and all below it): no character of it a wildcard, a
// leading ':' or '-' only a character of the name.
std::string Literal(const std::string& path) {
    return ":(literal)" + path;
}

// Runs "git args" (a command that reads --pathspec-from-file) with the pathspecs in a file instead of on
// its command line, which Windows cuts at 32766 characters (a commit of a thousand models would not fit):
// NUL-separated, so that every name passes whole, in a file of this process's own in the repository's
// .git folder (a second copy of the tool committing there at once has its own), removed after the run.
CGitResult MustWithPathspecs(const CGit& git, std::vector<std::string> args,
                             const std::vector<std::string>& pathspecs) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = ".git/qarvex-pathspecs-" + std::to_string(CurrentProcessId()) + "-";
    std::string relative;
    std::string file;
    std::FILE* out = nullptr;
    int err = 0;
    for (int attempt = 0; attempt < 100 && !out; ++attempt) {
        // A name a copy of the tool that ended before it removed its file left behind is passed over.
        relative = stem + std::to_string(counter++);
        file = ChildPath(git.Folder(), relative);
        out = CreateNewFile(file, err);
        if (!out && err != EEXIST) {
            break;
        }
    }
    if (!out) {
        throw CTeamError(text::Format(text::translate("Team", "写不了 %1"), {ShownPath(file)}));
    }
    struct CRemoved {
        const std::string& file;
        ~CRemoved() {
            std::error_code ec;
            RemoveOneEntry(NativePath(file), ec);
        }
    } removed{file};
    std::string bytes;
    for (const std::string& pathspec : pathspecs) {
        bytes += pathspec;
        bytes += '\0';
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        throw CTeamError(text::Format(text::translate("Team", "写不了 %1"), {ShownPath(file)}));
    }
    args.push_back("--pathspec-from-file=" + relative);
    args.push_back("--pathspec-file-nul");
    return Must(git, args);
}

// Each folder above path and path itself: "232Code/NEC/P525.ini" gives "232Code", "232Code/NEC" and it.
std::vector<std::string> PathAndFolders(const std::string& path) {
    std::vector<std::string> parts;
    for (std::size_t end = path.find('/');; end = path.find('/', end + 1)) {
        parts.push_back(path.substr(0, end));
        if (end == std::string::npos) {
            return parts;
        }
    }
}

// A path relative to the repository as git writes an entry's: "./232Code//NEC/" is "232Code/NEC".
std::string EntryPath(const std::string& path) {
    std::string entry;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            entry += (entry.empty() ? "" : "/") + part;
        }
        start = end + 1;
    }
    return entry;
}

std::set<std::string> EntryPaths(const std::vector<std::string>& paths) {
    std::set<std::string> set;
    for (const std::string& path : paths) {
        set.insert(EntryPath(path));
    }
    return set;
}

// Takes the staged entries (at or below paths; none: all) that the library cannot hold out of the index
// again: back to the last commit's version, or out when it had none. Returns the staged entries that stay.
std::vector<std::string> UnstageRefused(const CGit& git, const std::vector<std::string>& paths,
                                        std::vector<CRefusedEntry>& refused) {
    // Every staged entry, then those of the paths: git diff takes no file of pathspecs, and a thousand
    // paths do not fit on a command line on Windows.
    const CGitResult staged = Must(git, {"diff", "--cached", "--raw", "-z", "--no-abbrev", "--no-renames",
                                         "--no-ext-diff", "--ignore-submodules=none"});
    const std::set<std::string> picked = EntryPaths(paths);
    std::vector<std::string> kept;
    std::vector<std::string> unstaged;
    for (const CRawChange& change : ParseRawChanges(staged.out)) {
        const std::vector<std::string> parts = PathAndFolders(change.path);
        if (!paths.empty() && std::none_of(parts.begin(), parts.end(),
                                           [&](const std::string& part) { return picked.count(part) > 0; })) {
            continue;
        }
        const CEntryRefusal refusal =
            change.status == 'D' ? CEntryRefusal{} : CheckEntry(change.path, change.newMode);
        if (refusal.prefix.empty()) {
            kept.push_back(change.path);
            continue;
        }
        refused.push_back(CRefusedEntry{change.path, refusal.reason, std::string(), std::string()});
        unstaged.push_back(change.path);
    }
    if (unstaged.empty()) {
        return kept;
    }
    std::vector<std::string> pathspecs;
    for (const std::string& path : unstaged) {
        pathspecs.push_back(Literal(path));
    }
    MustWithPathspecs(git, {"reset", "-q"}, pathspecs);
    // The reset of a link that replaced a folder puts the folder's entries back too: their deletions are
    // no longer staged.
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const std::string& path) {
                                  return std::any_of(
                                      unstaged.begin(), unstaged.end(),
                                      [&](const std::string& link) { return AtOrUnder(path, link); });
                              }),
               kept.end());
    return kept;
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
        if (ours != theirs && blobs.count(1) == 0 && IsMovedAside(git, path, ours)) {
            // A file or link where the other side has a folder, moved aside by git as path~side: the
            // folder's models stay, the file does not become a brand of that name.
            Must(git, {"--literal-pathspecs", "rm", "-q", "-f", "--", path});
            const std::string original = ShownModel(path.substr(0, path.rfind('~')));
            report.settled.push_back(text::Format(
                ours ? text::translate("Team", "%1 在对方是文件夹，在本机是文件或链接：保留文件夹中的型号，"
                                               "本机的这个文件没有留下（历史中还有）")
                     : text::translate("Team", "%1 在本机是文件夹，在对方是文件或链接：保留文件夹中的型号，"
                                               "没有收下对方的这个文件"),
                {original}));
        } else if (!ours && !theirs) {
            Must(git, {"--literal-pathspecs", "rm", "-q", "--cached", "--", path}); // deleted on both sides
        } else if (ours && theirs && IsTeamLog(path)) {
            const std::string merged = MergedLines(Must(git, {"cat-file", "blob", blobs.at(2)}).out,
                                                   Must(git, {"cat-file", "blob", blobs.at(3)}).out);
            try {
                WriteShareFile(ChildPath(git.Folder(), path), merged);
            } catch (const std::exception& error) {
                throw CTeamError(error.what());
            }
            Must(git, {"--literal-pathspecs", "add", "--", path});
            report.settled.push_back(
                text::Format(text::translate("Team", "%1 两边都有新的记录：两边的记录都留下了"), {shown}));
        } else if (ours && theirs) {
            // The remote's version under the name, the local one beside it.
            const std::string local = Must(git, {"cat-file", "blob", blobs.at(2)}).out;
            const std::string copy = KeptCopyPath(git.Folder(), path, options);
            Must(git, {"--literal-pathspecs", "checkout", "--theirs", "--", path});
            try {
                WriteShareFile(ChildPath(git.Folder(), copy), local);
            } catch (const std::exception& error) {
                throw CTeamError(error.what());
            }
            Must(git, {"--literal-pathspecs", "add", "--", path, copy});
            report.keptCopies.push_back(copy);
            report.settled.push_back(text::Format(
                text::translate("Team", "%1 两边都改了：对方的版本留在原名下，本机的版本另存为 %2"),
                {shown, ShownModel(copy)}));
        } else if (theirs) {
            Must(git, {"--literal-pathspecs", "checkout", "--theirs", "--", path});
            Must(git, {"--literal-pathspecs", "add", "--", path});
            report.settled.push_back(text::Format(
                text::translate("Team", "%1 本机删除了，对方修改了：保留修改后的版本"), {shown}));
        } else {
            Must(git, {"--literal-pathspecs", "add", "--", path});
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

// ---- What comes in ----

// The refused part of path (a key of refused at or above it), or none.
const std::string* RefusedPart(const std::map<std::string, std::string>& refused, const std::string& path) {
    for (std::size_t end = path.find('/');; end = path.find('/', end + 1)) {
        const auto found = refused.find(path.substr(0, end));
        if (found != refused.end()) {
            return &found->first;
        }
        if (end == std::string::npos) {
            return nullptr;
        }
    }
}

std::string AsciiLowered(std::string text) {
    for (char& c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// What the fetched commits change against the common version of both sides: all that the merge may
// check out.
std::vector<CRawChange> Incoming(const CGit& git, const std::string& remoteRef) {
    const CGitResult diff = git.Run({"diff", "--raw", "-z", "--no-abbrev", "--no-renames", "--no-ext-diff",
                                     "--ignore-submodules=none", "HEAD..." + remoteRef});
    // Without a common version (two separate inits) the merge says why it does not merge.
    return diff.Ok() ? ParseRawChanges(diff.out) : std::vector<CRawChange>();
}

// The entries of what comes in that the library cannot hold: the refused part of each path → why.
// leftOut: this side's entries that its commits leave out; an entry coming in there throws CTeamError.
std::map<std::string, std::string> RefusedIncoming(const CGit& git, const std::string& remoteRef,
                                                   const std::vector<CRawChange>& incoming,
                                                   const std::vector<CRefusedEntry>& leftOut) {
    std::map<std::string, std::string> refused;
    std::vector<const CRawChange*> added;
    std::vector<std::string> models;
    for (const CRawChange& change : incoming) {
        if (change.status == 'D') {
            continue;
        }
        const CEntryRefusal refusal = CheckEntry(change.path, change.newMode);
        if (!refusal.prefix.empty()) {
            refused.emplace(refusal.prefix, refusal.reason);
            continue;
        }
        const auto inTheWay = std::find_if(leftOut.begin(), leftOut.end(), [&](const CRefusedEntry& entry) {
            return AtOrUnder(change.path, entry.path) || AtOrUnder(entry.path, change.path);
        });
        if (inTheWay != leftOut.end()) {
            // This side's own entry, not the other's: nothing is merged (and nothing of the other side's
            // is left out for the team) until it is gone; git would not check the entry out there either.
            throw CTeamError(text::Format(
                text::translate("Team", "没有合并：对方的 %1 会碰到本机没有提交的 %2（%3）；请删除或移走 %2 "
                                        "后再同步。本机的修改都在。"),
                {ShownEntry(change.path), ShownEntry(inTheWay->path), inTheWay->reason}));
        }
        if (change.status == 'A') {
            added.push_back(&change);
        }
        if (IsModelPath(change.path) && change.newMode.compare(0, 3, "100") == 0) {
            models.push_back(change.path);
        }
    }
    if (!added.empty()) {
        // Names that differ only in case are one name on Windows: this side's stays.
        std::unordered_map<std::string, std::string> byLowered;
        std::set<std::string> exact;
        for (const std::string& path :
             Fields(Must(git, {"ls-tree", "-r", "-t", "-z", "--name-only", "--full-tree", "HEAD"}).out)) {
            byLowered.emplace(AsciiLowered(path), path);
            exact.insert(path);
        }
        for (const CRawChange* change : added) {
            for (std::size_t end = change->path.find('/');; end = change->path.find('/', end + 1)) {
                const std::string part = change->path.substr(0, end);
                if (exact.insert(part).second) {
                    const auto [had, inserted] = byLowered.emplace(AsciiLowered(part), part);
                    if (!inserted && had->second != part) {
                        exact.erase(part);
                        refused.emplace(part, text::Format(text::translate("Team", "与本机的 %1 只差大小写"),
                                                           {ShownEntry(had->second)}));
                        break;
                    }
                }
                if (end == std::string::npos) {
                    break;
                }
            }
        }
    }
    // The sizes of the model files that come in, a few hundred paths per git.
    std::vector<std::string> sizes;
    std::size_t length = 0;
    for (std::size_t i = 0; i <= models.size(); ++i) {
        if (i < models.size() && RefusedPart(refused, models[i])) {
            continue;
        }
        if (i == models.size() || length > 16000) {
            if (!sizes.empty()) {
                std::vector<std::string> args = {
                    "--literal-pathspecs", "ls-tree", "-l", "-z", remoteRef, "--"};
                args.insert(args.end(), sizes.begin(), sizes.end());
                for (const std::string& line : Fields(Must(git, args).out)) {
                    const std::size_t tab = line.find('\t');
                    const std::size_t size = line.find_last_of(' ', tab);
                    if (tab != std::string::npos && size != std::string::npos &&
                        std::strtoull(line.substr(size + 1, tab - size - 1).c_str(), nullptr, 10) >
                            kMaxModelFileBytes) {
                        refused.emplace(line.substr(tab + 1), text::translate("Team", "型号文件超过 1 MiB"));
                    }
                }
            }
            sizes.clear();
            length = 0;
        }
        if (i < models.size()) {
            sizes.push_back(models[i]);
            length += models[i].size() + 1;
        }
    }
    return refused;
}

// Writes a tree object of entries; returns its name (hex).
std::string WriteTree(const CGit& git, const std::vector<CTreeEntry>& entries) {
    const std::string relative = ".git/qarvex-tree.tmp";
    const std::string file = ChildPath(git.Folder(), relative);
    {
        std::ofstream out(NativePath(file), std::ios::binary | std::ios::trunc);
        out << TreeBytes(entries);
        if (!out.flush()) {
            throw CTeamError(text::Format(text::translate("Team", "写不了 %1"), {ShownPath(file)}));
        }
    }
    const CGitResult written =
        Must(git, {"hash-object", "-w", "-t", "tree", "--literally", "--no-filters", "--", relative});
    std::error_code ec;
    fs::remove(NativePath(file), ec);
    return Trim(written.out);
}

// The tree tree (hex) with each refused part (relative to it) replaced by what this side's tree ours
// (hex, or none) holds there, or left out where this side has nothing. Returns the new tree's name, or
// none when nothing is left in it.
std::string TreeWithout(const CGit& git, const std::string& tree, const std::string& ours,
                        const std::vector<std::string>& parts, std::size_t hashBytes) {
    std::vector<CTreeEntry> entries;
    std::vector<CTreeEntry> ourEntries;
    if (!ParseTree(Must(git, {"cat-file", "tree", tree}).out, hashBytes, entries) ||
        (!ours.empty() && !ParseTree(Must(git, {"cat-file", "tree", ours}).out, hashBytes, ourEntries))) {
        throw CTeamError(text::Format(text::translate("Team", "合并失败：%1"), {"tree " + tree}));
    }
    std::map<std::string, std::vector<std::string>> below; // name → the parts below it ("" : itself)
    for (const std::string& part : parts) {
        const std::size_t slash = part.find('/');
        below[part.substr(0, slash)].push_back(slash == std::string::npos ? std::string()
                                                                          : part.substr(slash + 1));
    }
    for (const auto& [name, rest] : below) {
        const auto byName = [&](const CTreeEntry& entry) { return entry.name == name; };
        const auto entry = std::find_if(entries.begin(), entries.end(), byName);
        const auto ourEntry = std::find_if(ourEntries.begin(), ourEntries.end(), byName);
        if (entry == entries.end()) {
            continue;
        }
        if (std::find(rest.begin(), rest.end(), std::string()) != rest.end() || !entry->IsFolder()) {
            entries.erase(entry);
            if (ourEntry != ourEntries.end()) {
                entries.push_back(*ourEntry);
            }
            continue;
        }
        const std::string inner =
            TreeWithout(git, HexName(entry->object),
                        ourEntry != ourEntries.end() && ourEntry->IsFolder() ? HexName(ourEntry->object) : "",
                        rest, hashBytes);
        if (inner.empty()) {
            entries.erase(entry);
        } else {
            entry->object = RawName(inner);
        }
    }
    return entries.empty() ? std::string() : WriteTree(git, entries);
}

// The refused entries with the newest fetched commit that brought each and its author.
void NameRefused(const CGit& git, const std::string& remoteRef,
                 const std::map<std::string, std::string>& refused, CSyncReport& report) {
    struct CBrought {
        std::string commit, author;
        std::vector<std::string> paths;
    };
    std::vector<CBrought> commits;
    const std::string log = Must(git, {"log", "-z", "--raw", "--no-renames", "--ignore-submodules=none",
                                       "--format=%x01%h%x1f%an", "HEAD.." + remoteRef})
                                .out;
    // "\1<commit>\37<author>\0" and "\n:<modes> <objects> <status>\0<path>\0" for each of its entries.
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = log.find('\0', at);
        const std::string field = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? log.size() : end + 1;
        if (!field.empty() && field[0] == '\x01') {
            const std::size_t unit = field.find('\x1f');
            commits.push_back(CBrought{field.substr(1, unit - 1),
                                       unit == std::string::npos ? std::string() : field.substr(unit + 1),
                                       {}});
        } else if (!commits.empty() && field.find(':') <= 1) {
            const std::size_t pathEnd = log.find('\0', at);
            commits.back().paths.push_back(
                log.substr(at, pathEnd == std::string::npos ? std::string::npos : pathEnd - at));
            at = pathEnd == std::string::npos ? log.size() : pathEnd + 1;
        }
    }
    for (const auto& [path, reason] : refused) {
        CRefusedEntry entry{path, reason, std::string(), std::string()};
        for (const CBrought& brought : commits) {
            if (std::any_of(brought.paths.begin(), brought.paths.end(),
                            [&](const std::string& changed) { return AtOrUnder(changed, path); })) {
                entry.commit = brought.commit;
                entry.author = brought.author;
                break;
            }
        }
        if (entry.commit.empty() && !commits.empty()) {
            entry.commit = commits.front().commit; // brought by a merge of the other side
            entry.author = commits.front().author;
        }
        report.refused.push_back(entry);
    }
}

// A commit on top of the remote's that leaves the refused entries out (this side's version stays where
// it has one): what the sync merges instead of the remote's commit.
std::string CommitWithout(const CGit& git, const std::string& remoteRef,
                          const std::map<std::string, std::string>& refused) {
    const std::vector<std::string> names =
        Fields(Must(git, {"rev-parse", remoteRef, remoteRef + "^{tree}", "HEAD^{tree}"}).out, '\n');
    if (names.size() < 3) {
        throw CTeamError(text::Format(text::translate("Team", "合并失败：%1"), {remoteRef}));
    }
    std::vector<std::string> parts;
    for (const auto& entry : refused) {
        parts.push_back(entry.first);
    }
    std::string tree = TreeWithout(git, names[1], names[2], parts, names[0].size() / 2);
    if (tree.empty()) {
        tree = WriteTree(git, {});
    }
    std::string message = text::translate("Team", "同步：没有收下代码库不能放的条目");
    for (const std::string& part : parts) {
        message += (part == parts.front() ? "\n\n" : "\n") +
                   text::Format(text::translate("Team", "%1：%2"), {ShownEntry(part), refused.at(part)});
    }
    return Trim(Must(git, {"commit-tree", tree, "-p", names[0], "-m", message}).out);
}

// Merges what came in, but for the entries the library cannot hold, and counts the models that came in.
// Returns true when a commit of this side's own (that leaves refused entries out) went into it.
bool MergeIncoming(const CGit& git, const std::string& remoteRef, const CSyncOptions& options,
                   std::set<std::string>& kept, CSyncReport& report) {
    const std::vector<CRawChange> incoming = Incoming(git, remoteRef);
    const std::map<std::string, std::string> refused =
        RefusedIncoming(git, remoteRef, incoming, report.leftOut);
    std::string target = remoteRef;
    if (!refused.empty()) {
        NameRefused(git, remoteRef, refused, report);
        target = CommitWithout(git, remoteRef, refused);
    }
    const CGitResult merge = git.Run({"merge", "-q", "--no-edit", "--no-verify", "-m",
                                      text::translate("Team", "同步：合并团队的修改"), target});
    if (!merge.Ok()) {
        SettleConflicts(git, merge, options, report);
        kept.insert(report.keptCopies.begin(), report.keptCopies.end());
        CountIncoming(git, "HEAD^1", "HEAD", kept, report);
        return !refused.empty();
    }
    // Merged as git found it: the models the other side changed are what came in.
    for (const CRawChange& change : incoming) {
        if (!IsModelPath(change.path) || RefusedPart(refused, change.path)) {
            continue;
        }
        ++(change.status == 'A' ? report.added : change.status == 'D' ? report.deleted : report.changed);
    }
    return !refused.empty();
}

// The branch a sync works on, from the first entry of git status --branch: "## main...origin/main",
// "## main" or "## No commits yet on main".
std::string StatusBranch(const CGit& git, const std::string& status) {
    const std::string line = status.substr(0, status.find('\0'));
    const std::string unborn = "## No commits yet on ";
    if (line.compare(0, unborn.size(), unborn) == 0) {
        return line.substr(unborn.size());
    }
    if (line.compare(0, 3, "## ") == 0 && line.compare(0, 8, "## HEAD ") != 0) {
        return line.substr(3,
                           line.find("...") == std::string::npos ? std::string::npos : line.find("...") - 3);
    }
    return Trim(Must(git, {"symbolic-ref", "--short", "HEAD"}).out); // says what is wrong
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

// The commit HEAD names, or empty in a repository without commits.
std::string Head(const CGit& git) {
    const CGitResult result = git.Run({"rev-parse", "-q", "--verify", "HEAD"});
    return result.Ok() ? Trim(result.out) : std::string();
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
    // A link someone commits is checked out as a plain file holding its target, never as a link.
    Must(git, {"config", "core.symlinks", "false"});
    KeepOwnAttributes(ChildPath(git.Folder(), ".git"));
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
    std::vector<CRefusedEntry> leftOut; // a link, a submodule, a refused name: each sync names them
    UnstageRefused(git, {}, leftOut);
    Commit(git, text::translate("Team", "团队代码库：第一次提交"));
    steps.Keep();
    return result;
}

void CloneTeam(const CGit& git, const std::string& url, const std::string& folder) {
    if (!git.Found()) {
        GitMissing();
    }
    RefuseOptionAddress(url);
    // A link in the remote's commits is checked out as a plain file from the first checkout on, and the
    // tool's own attributes hold from it too: the clone's repository is made from a template holding them.
    const fs::path temporary =
        fs::temp_directory_path() / ("qarvex-clone-" + std::to_string(std::random_device{}()));
    const std::string templateFolder = NameText(temporary);
    KeepOwnAttributes(templateFolder);
    const CGitResult result = git.Run(
        {"clone", "-q", "-c", "core.symlinks=false", "--template=" + templateFolder, "--", url, folder});
    std::error_code removed;
    fs::remove_all(temporary, removed);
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

bool CommitChanges(const CGit& git, const std::vector<std::string>& paths, const std::string& message,
                   std::vector<CRefusedEntry>* leftOut) {
    if (paths.empty()) {
        return false;
    }
    CheckAuthor(git);
    std::vector<std::string> added;
    for (const std::string& path : paths) {
        added.push_back(Literal(EntryPath(path)));
    }
    MustWithPathspecs(git, {"add", "-A"}, added);
    std::vector<CRefusedEntry> refused;
    const std::vector<std::string> kept = UnstageRefused(git, paths, refused);
    AddLeftOut(refused, leftOut);
    if (kept.empty()) {
        return false;
    }
    // Only these paths, as the work tree has them now; never the entries just left out. A path that
    // holds no change that stays (a new link, taken out of the index again) is no pathspec: git would
    // refuse one that names nothing it knows.
    const std::set<std::string> given = EntryPaths(paths);
    std::set<std::string> changed;
    for (const std::string& path : kept) {
        for (const std::string& part : PathAndFolders(path)) {
            if (given.count(part) > 0) {
                changed.insert(part);
            }
        }
    }
    std::vector<std::string> pathspecs;
    for (const std::string& path : paths) {
        if (changed.erase(EntryPath(path)) > 0) {
            pathspecs.push_back(Literal(EntryPath(path)));
        }
    }
    for (const CRefusedEntry& entry : refused) {
        pathspecs.push_back(":(exclude,literal)" + entry.path);
    }
    MustWithPathspecs(git, {"commit", "-q", "--no-verify", "-m", message}, pathspecs);
    return true;
}

std::vector<std::string> CSyncReport::Lines() const {
    std::vector<std::string> lines;
    const auto addLeftOut = [&] {
        for (const CRefusedEntry& entry : leftOut) {
            lines.push_back(text::Format(
                text::translate("Team", "没有提交 %1（%2）：团队代码库不收这样的条目，请删除它或改名"),
                {ShownEntry(entry.path), entry.reason}));
        }
    };
    if (offline) {
        lines.push_back(problem);
        addLeftOut();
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
    for (const CRefusedEntry& entry : refused) {
        lines.push_back(text::Format(text::translate("Team", "没有收下 %1（%2）：来自 %3 的提交 %4"),
                                     {ShownEntry(entry.path), entry.reason, entry.author, entry.commit}));
    }
    addLeftOut();
    return lines;
}

namespace {

CSyncReport SyncWithRemote(const CGit& git, const CSyncOptions& options) {
    if (!git.Found()) {
        GitMissing();
    }
    const std::string notTeam =
        text::translate("Team", "这里不是团队代码库：先运行 qarvex team init 或 qarvex team clone。");
    if (TypeOf(ChildPath(git.Folder(), ".git"), true) == EntryType::None) {
        throw CTeamError(notTeam);
    }
    // The remote, whether the branch has it as its upstream yet and the author, from one look at the
    // settings.
    std::map<std::string, std::string> settings;
    for (const std::string& setting : Fields(Must(git, {"config", "-z", "--list"}).out)) {
        const std::size_t end = setting.find('\n');
        settings.emplace(setting.substr(0, end), end == std::string::npos ? "" : setting.substr(end + 1));
    }
    if (settings["user.name"].empty() || settings["user.email"].empty()) {
        CheckAuthor(git); // from the environment, or says how to set one
    }
    if (!settings.count(std::string("remote.") + kRemote + ".url")) {
        throw CTeamError(
            text::translate("Team", "这个团队代码库没有远程仓库：用 git remote add origin 网址 加上一个。"));
    }
    const CLibraryLock lock(git.Folder());
    // A library made before the tool kept its own attributes gets them before anything is merged.
    KeepOwnAttributes(ChildPath(git.Folder(), ".git"));
    CSyncReport report;
    SettleInterruptedMerge(git, options, report);
    // One look at the work tree and the branch first (the cheaper one): most syncs find nothing to add.
    const std::vector<std::string> look = {"status", "--porcelain", "-z", "--branch", "--no-ahead-behind"};
    CGitResult status = git.Run(look);
    if (!status.Ok()) {
        if (!IsTeamLibrary(git)) {
            throw CTeamError(notTeam);
        }
        status = Must(git, look); // git's reason
    }
    const std::string branch = StatusBranch(git, status.out);
    // The team's logs, then what was changed by hand, each as a commit of its own, without what the
    // library cannot hold.
    const std::size_t branchLine = status.out.find('\0');
    const bool changes = branchLine != std::string::npos && branchLine + 1 < status.out.size();
    if (changes && TypeOf(ChildPath(git.Folder(), kLogsFolder), false) == EntryType::Folder) {
        CommitChanges(git, {kLogsFolder}, text::translate("Team", "下载记录"), &report.leftOut);
    }
    if (changes) {
        Must(git, {"add", "-A"});
        std::vector<CRefusedEntry> refused;
        if (!UnstageRefused(git, {}, refused).empty()) {
            Commit(git, text::translate("Team", "在本工具之外改过的文件（同步时提交）"));
            report.handCommitted = true;
        }
        AddLeftOut(refused, &report.leftOut);
    }
    bool upstream = settings.count("branch." + branch + ".merge") > 0;
    const std::string remoteRef = std::string("refs/remotes/") + kRemote + "/" + branch;
    std::set<std::string> kept;
    for (int attempt = 0; attempt < std::max(1, options.attempts); ++attempt) {
        const CGitResult fetch = git.Run({"fetch", "-q", kRemote});
        if (!fetch.Ok()) {
            const bool known = git.Run({"rev-parse", "-q", "--verify", remoteRef}).Ok();
            Offline(git, fetch, known ? remoteRef : std::string(), report);
            return report;
        }
        // The commits of either side that the other has not: "<" this side's, ">" the remote's, each with
        // its parents (a merge has two).
        const CGitResult sides = git.Run({"rev-list", "--left-right", "--parents", "HEAD..." + remoteRef});
        const bool remoteHas = sides.Ok();
        std::size_t ahead = 0, outgoing = 0, behind = 0;
        for (const std::string& line : Fields(sides.out, '\n')) {
            if (!line.empty() && line[0] == '<') {
                ++ahead;
                outgoing += std::count(line.begin(), line.end(), ' ') <= 1 ? 1 : 0;
            } else if (!line.empty() && line[0] == '>') {
                ++behind;
            }
        }
        if (!remoteHas) {
            outgoing = std::stoul(Trim(Must(git, {"rev-list", "--count", "--no-merges", "HEAD"}).out));
        }
        if (remoteHas && behind > 0 && MergeIncoming(git, remoteRef, options, kept, report)) {
            ++ahead; // the commit that leaves refused entries out goes back to the remote
            ++outgoing;
        }
        if (remoteHas && ahead == 0) {
            return report; // the remote's commit is this side's now
        }
        // The first push makes the remote's branch this one's upstream, so that git pull works by hand too.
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
    std::vector<std::string> args = {"--literal-pathspecs",
                                     "log",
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

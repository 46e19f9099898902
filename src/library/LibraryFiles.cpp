#include "LibraryFiles.h"

#include "CodeLibrary.h"
#include "FileNames.h"
#include "LibraryLock.h"
#include "Translate.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <unordered_map>
#include <unordered_set>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

using text::Format;
using text::translate;

// ---- What the user types ----

namespace {

const char* FieldText(NameField field) {
    return field == NameField::Brand ? translate("LibraryFiles", "品牌名称")
                                     : translate("LibraryFiles", "型号名称");
}

bool IsControlByte(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// A C1 control character (U+0080 to U+009F) in UTF-8, the encoding of names inside the program on
// Windows and of the names typed on Linux.
bool IsUtf8C1Control(const std::string& name, std::size_t i) {
    return static_cast<unsigned char>(name[i]) == 0xC2 && i + 1 < name.size() &&
           static_cast<unsigned char>(name[i + 1]) >= 0x80 && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
}

bool HoldsModelExtension(const std::string& name) {
    for (std::size_t pos = 0; pos < name.size(); ++pos) {
        if (IsModelExtensionAt(name, pos)) {
            return true;
        }
    }
    return false;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// A brand is a folder of its name; a model file is written under its staging name first (StagingName), so
// the longest that name can be must still be a name the file system takes.
std::string CheckNameLength(NameField field, const std::string& name) {
    const std::size_t extra =
        field == NameField::Model ? kStagingNameExtra + std::strlen(kModelExtension) : 0;
    if (NameLength(name) + extra <= kMaxNameLength) {
        return {};
    }
    const std::string most = std::to_string(kMaxNameLength - extra);
#ifdef _WIN32
    return Format(translate("LibraryFiles", "%1太长：最多可以有 %2 个字符。"), {FieldText(field), most});
#else
    return Format(translate("LibraryFiles", "%1太长：最多可以有 %2 个字节（一个汉字占 3 个字节）。"),
                  {FieldText(field), most});
#endif
}

} // namespace

std::string CheckName(NameField field, const std::string& name) {
    // The field's name is looked up only for a refusal: most names pass.
    if (name.empty()) {
        return Format(translate("LibraryFiles", "%1不能为空。"), {FieldText(field)});
    }
    if (name == "." || name == "..") {
        return Format(translate("LibraryFiles", "%1不能是“%2”。"), {FieldText(field), name});
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (IsSeparator(c)) {
            return Format(translate("LibraryFiles", "%1不能包含“%2”。"),
                          {FieldText(field), std::string(1, c)});
        }
        if (IsControlByte(static_cast<unsigned char>(c))) {
            return Format(translate("LibraryFiles", "%1不能包含控制字符（如制表符或换行符）。"),
                          {FieldText(field)});
        }
        if (IsUtf8C1Control(name, i)) {
            return Format(translate("LibraryFiles", "%1不能包含控制字符（如制表符或换行符）。"),
                          {FieldText(field)});
        }
    }
#ifdef _WIN32
    for (char c : name) {
        if (std::strchr(":*?\"<>|", c) != nullptr) {
            return Format(
                translate("LibraryFiles", "%1不能包含“%2”：文件名不能包含 \\ / : * ? \" < > | 这些字符。"),
                {FieldText(field), std::string(1, c)});
        }
    }
    if (name.back() == ' ' || name.back() == '.') {
        return Format(translate("LibraryFiles", "%1不能以空格或“.”结尾。"), {FieldText(field)});
    }
    if (IsWindowsDeviceName(name)) {
        return Format(translate("LibraryFiles", "%1不能是“%2”：这是 Windows 的设备名，不能用作文件名。"),
                      {FieldText(field), name});
    }
#endif
    if (field == NameField::Brand && IsHiddenName(name)) {
        return Format(
            translate("LibraryFiles", "%1不能以“.”开头：这样的文件夹是隐藏的，品牌列表不会显示它。"),
            {FieldText(field)});
    }
    if (field == NameField::Model && HoldsModelExtension(name)) {
        return Format(translate("LibraryFiles", "%1不能包含“%2”：型号列表会去掉它，以后就找不到这个文件了。"),
                      {FieldText(field), kModelExtension});
    }
    return CheckNameLength(field, name);
}

bool IsSinglePathPart(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(), [](char c) { return IsSeparator(c); });
}

namespace {

// The code point of the UTF-8 sequence at i, and where the next one starts; a byte that begins no valid
// sequence is a code point of its own (its value), so that nothing is skipped.
char32_t NextCodePoint(const std::string& text, std::size_t& i) {
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length <= 1 || i + length > text.size() || !IsValidUtf8(text.substr(i, length))) {
        ++i;
        return lead;
    }
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

bool IsBlankCodePoint(char32_t cp) {
    return cp == U' ' || cp == 0x00A0 || cp == 0x3000;
}

// Characters that take no room on the screen: a name holding one looks like a name without it.
bool IsInvisibleCodePoint(char32_t cp) {
    return cp == 0x00AD || cp == 0x034F || cp == 0x061C || cp == 0x115F || cp == 0x1160 || cp == 0x180E ||
           (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x2064) || (cp >= 0x2066 && cp <= 0x206F) || cp == 0x3164 || cp == 0xFEFF ||
           cp == 0xFFA0;
}

struct CCodePointRun {
    std::size_t start;
    std::size_t end;
    char32_t cp;
};

std::vector<CCodePointRun> CodePoints(const std::string& text) {
    std::vector<CCodePointRun> points;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t cp = NextCodePoint(text, i);
        points.push_back({start, i, cp});
    }
    return points;
}

// What a name looks like: without blanks at its ends and invisible characters, in Unicode form NFC.
std::string LookOf(const std::string& name, const CNameText& text) {
    std::vector<CCodePointRun> points = CodePoints(name);
    std::size_t first = 0;
    std::size_t last = points.size();
    while (first < last && IsBlankCodePoint(points[first].cp)) {
        ++first;
    }
    while (last > first && IsBlankCodePoint(points[last - 1].cp)) {
        --last;
    }
    std::string look;
    for (std::size_t k = first; k < last; ++k) {
        if (!IsInvisibleCodePoint(points[k].cp)) {
            look += name.substr(points[k].start, points[k].end - points[k].start);
        }
    }
    // ASCII is in form NFC as it is: most names need no call into the text layer.
    const bool ascii =
        std::all_of(look.begin(), look.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return text.normalized && !ascii && IsValidUtf8(look) ? text.normalized(look) : look;
}

} // namespace

std::string NameLook(const std::string& name, const CNameText& text) {
    return LookOf(name, text);
}

std::vector<CListedName>
ListedNames(const std::vector<std::string>& names, GbkDecoder gbkToUtf8,
            const std::function<bool(const std::string&, const std::string&)>& before) {
    std::vector<CListedName> listed;
    listed.reserve(names.size());
    for (const std::string& bytes : names) {
        listed.push_back({bytes, NameAsText(bytes, gbkToUtf8)});
    }
    std::stable_sort(listed.begin(), listed.end(), [&](const CListedName& a, const CListedName& b) {
        return before ? before(a.text, b.text) : a.text < b.text;
    });
    return listed;
}

namespace {

// A look with ASCII letters in lower case: names Windows keeps as one file (its names ignore case).
std::string CaseFolded(std::string look) {
    std::transform(look.begin(), look.end(), look.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return look;
}

} // namespace

CFolderNames::CFolderNames(const std::vector<std::string>& names, const CNameText& text) : m_text(text) {
    for (const std::string& bytes : names) {
        const std::string shown = NameAsText(bytes, text.gbkToUtf8);
        m_bytes.insert(bytes);
        m_byText.emplace(shown, bytes);
        std::string look = LookOf(shown, text);
        m_byCase.emplace(CaseFolded(look), shown);
        m_byLook.emplace(std::move(look), shown);
    }
}

const std::string* CFolderNames::Find(const std::string& typed) const {
    if (const auto it = m_bytes.find(typed); it != m_bytes.end()) {
        return &*it;
    }
    const auto it = m_byText.find(typed);
    return it == m_byText.end() ? nullptr : &it->second;
}

const std::string* CFolderNames::LookingLike(const std::string& name) const {
    if (m_byLook.empty()) {
        return nullptr;
    }
    const auto it = m_byLook.find(LookOf(name, m_text));
    return it == m_byLook.end() ? nullptr : &it->second;
}

const std::string* CFolderNames::DifferingInCase(const std::string& name) const {
    if (m_byCase.empty()) {
        return nullptr;
    }
    const auto it = m_byCase.find(CaseFolded(LookOf(name, m_text)));
    return it == m_byCase.end() ? nullptr : &it->second;
}

std::string CheckTypedName(NameField field, const std::string& typed,
                           const std::vector<std::string>& existing, const CNameText& text) {
    return CheckTypedName(field, typed, CFolderNames(existing, text));
}

std::string CheckTypedName(NameField field, const std::string& typed, const CFolderNames& folder) {
    if (folder.Find(typed)) {
        return {};
    }
    const CNameText& text = folder.Text();
    // Blanks and look-alikes first: on Windows a trailing blank is refused by CheckName too, without
    // naming the library's name it resembles.
    if (typed.empty()) {
        return CheckName(field, typed);
    }
    // Printable ASCII without a blank at an end, beside no names: no look-alike, no invisible character,
    // its own GBK form; what is left is CheckName (a walk checks every name of the library so).
    if (folder.Empty() && typed.front() != ' ' && typed.back() != ' ' &&
        std::all_of(typed.begin(), typed.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        return CheckName(field, typed);
    }
    // The existing name this one only looks like.
    const std::string* lookAlike = folder.LookingLike(typed);
    const std::string twin = lookAlike ? ShownValue(*lookAlike) : std::string();
    const std::vector<CCodePointRun> points = CodePoints(typed);
    if (IsBlankCodePoint(points.front().cp) || IsBlankCodePoint(points.back().cp)) {
        return twin.empty()
                   ? Format(translate("LibraryFiles", "%1不能以空格开头或结尾。"), {FieldText(field)})
                   : Format(translate("LibraryFiles", "%1不能以空格开头或结尾；已有的名称是“%2”。"),
                            {FieldText(field), twin});
    }
    for (const CCodePointRun& point : points) {
        if (IsInvisibleCodePoint(point.cp)) {
            return twin.empty()
                       ? Format(translate("LibraryFiles",
                                          "%1不能包含看不见的字符（如字节顺序标记、零宽空格或方向标记）。"),
                                {FieldText(field)})
                       : Format(translate("LibraryFiles", "%1不能包含看不见的字符（如字节顺序标记、零宽空格或"
                                                          "方向标记）；已有的名称是“%2”。"),
                                {FieldText(field), twin});
        }
    }
    if (!twin.empty()) {
        return Format(translate("LibraryFiles", "%1“%2”与已有的“%3”看起来一样，只是空格、看不见的字符或 "
                                                "Unicode 的写法不同；请使用已有的名称。"),
                      {FieldText(field), ShownValue(typed), twin});
    }
    if (const std::string* sameButCase = folder.DifferingInCase(typed)) {
        return Format(translate("LibraryFiles",
                                "%1“%2”与已有的“%3”只是大小写不同：Windows 把这样的两个名称当作"
                                "同一个文件；请使用已有的名称。"),
                      {FieldText(field), ShownValue(typed), ShownValue(*sameButCase)});
    }
    if (std::string refusal = CheckName(field, typed); !refusal.empty()) {
        return refusal;
    }
    if (text.toGbk) {
        std::string gbk;
        for (const CCodePointRun& point : points) {
            const std::string character = typed.substr(point.start, point.end - point.start);
            if (!text.toGbk(character, gbk)) {
                return Format(translate("LibraryFiles", "%1中的“%2”没有 GBK 编码：旧版程序和按代码页 936 "
                                                        "读取名称的程序都打不开这样的名称。"),
                              {FieldText(field), character});
            }
        }
    }
    return {};
}

std::string TypedNameBytes(const std::string& typed, const std::vector<std::string>& existing,
                           const std::string& folderName, const CNameText& text) {
    return TypedNameBytes(typed, CFolderNames(existing, text), folderName);
}

std::string TypedNameBytes(const std::string& typed, const CFolderNames& folder,
                           const std::string& folderName) {
    if (const std::string* found = folder.Find(typed)) {
        return *found;
    }
#ifndef _WIN32
    // On Windows every name is text; on Linux a folder copied from Windows keeps its names in GBK.
    const CNameText& text = folder.Text();
    std::string gbk;
    if (!folderName.empty() && !IsValidUtf8(folderName) && text.toGbk && text.toGbk(typed, gbk)) {
        return gbk;
    }
#else
    (void)folderName;
#endif
    return typed;
}

// ---- Loading ----

int BaudListPosition(int rate) {
    for (int i = 0; i < static_cast<int>(std::size(kBaudRates)); ++i) {
        if (kBaudRates[i] == rate) {
            return i;
        }
    }
    return -1;
}

// ---- The file operations that can fail ----

namespace {

void RealSyncToDisk(std::FILE* file, std::error_code& ec) {
    errno = 0;
#ifdef _WIN32
    const int result = _commit(_fileno(file));
#else
    const int result = ::fsync(::fileno(file));
#endif
    if (result != 0) {
        ec.assign(errno ? errno : EIO, std::generic_category());
    }
}

const CFileOps kRealFileOps{&RealSyncToDisk, &RenameReplacing, &RemoveOneEntry, &SyncFileSystemOf,
                            &SyncFolder};

CFileOps g_fileOps = kRealFileOps;

} // namespace

const CFileOps& RealFileOps() {
    return kRealFileOps;
}

void SetFileOps(const CFileOps* ops) {
    const CFileOps& given = ops ? *ops : kRealFileOps;
    g_fileOps.syncToDisk = given.syncToDisk ? given.syncToDisk : kRealFileOps.syncToDisk;
    g_fileOps.rename = given.rename ? given.rename : kRealFileOps.rename;
    g_fileOps.remove = given.remove ? given.remove : kRealFileOps.remove;
    g_fileOps.syncFileSystem = given.syncFileSystem ? given.syncFileSystem : kRealFileOps.syncFileSystem;
    g_fileOps.syncFolder = given.syncFolder ? given.syncFolder : kRealFileOps.syncFolder;
}

void SetRemoveEntry(RemoveEntryFunction remove) {
    g_fileOps.remove = remove ? remove : kRealFileOps.remove;
}

void RemoveEntry(const fs::path& path, std::error_code& ec) {
    ec.clear();
    g_fileOps.remove(path, ec);
}

// ---- Writing a model file whole ----

std::string FileErrorText(int err, const std::string& filePath) {
    const std::string path = ShownPath(filePath);
    switch (err) {
    case ENOENT:
        return Format(translate("LibraryFiles", "没有找到 %1。"), {path});
    case EACCES:
    case EPERM:
        return Format(translate("LibraryFiles", "没有访问 %1 的权限。"), {path});
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Format(translate("LibraryFiles", "磁盘空间不足，无法写入 %1。"), {path});
    case EFBIG:
        return Format(translate("LibraryFiles", "%1 太大，无法写入。"), {path});
    case EISDIR:
        return Format(translate("LibraryFiles", "%1 是一个文件夹。"), {path});
    case ENOTDIR:
        return Format(translate("LibraryFiles", "路径 %1 中有一部分不是文件夹。"), {path});
    case ENAMETOOLONG:
        return Format(translate("LibraryFiles", "%1 的名称太长。"), {path});
    case EROFS:
        return Format(translate("LibraryFiles", "%1 所在的磁盘是只读的。"), {path});
    case EEXIST:
        return Format(translate("LibraryFiles", "%1 已经存在。"), {path});
    case ENOTEMPTY:
        return Format(translate("LibraryFiles", "文件夹 %1 不是空的。"), {path});
    case EBUSY:
        return Format(translate("LibraryFiles", "%1 正在被使用。"), {path});
    case EIO:
        return Format(translate("LibraryFiles", "读写 %1 时发生输入/输出错误。"), {path});
    default:
        return Format(translate("LibraryFiles", "访问 %1 时出错：%2。"), {path, std::strerror(err)});
    }
}

std::string FileErrorText(const std::error_code& ec, const std::string& path) {
    const std::error_condition condition = ec.default_error_condition();
    if (condition.category() == std::generic_category()) {
        return FileErrorText(condition.value(), path);
    }
    return Format(translate("LibraryFiles", "访问 %1 时出错：%2。"), {ShownPath(path), ec.message()});
}

namespace {

bool ExistsNoFollow(const std::string& path) {
    return TypeOf(path, false) != EntryType::None;
}

// The folder part of a path ("." when there is none) and its last part.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
#ifdef _WIN32
    const std::size_t backslash = path.find_last_of('\\');
    if (backslash != std::string::npos && (slash == std::string::npos || backslash > slash)) {
        slash = backslash;
    }
#endif
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// The errno value an error of the file operations stands for (EIO when it has none).
int ErrnoOf(const std::error_code& ec) {
    const std::error_condition condition = ec.default_error_condition();
    return condition.category() == std::generic_category() ? condition.value() : EIO;
}

// True when the entry at path was last written more than seconds ago.
bool OlderThan(const std::string& path, int seconds) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(NativePath(path), ec);
    return !ec && fs::file_time_type::clock::now() - written > std::chrono::seconds(seconds);
}

// Removes the staging files that saves of the file name in folder left behind: never listed, never loaded,
// they would lie there for good. The staging file of a running process is being written and stays, unless
// it is older than any save takes. What cannot be removed stays (the new staging file has another name).
// An empty name stands for every file of the folder.
void RemoveLeftovers(const std::string& folder, const std::string& name) {
    std::vector<CFolderEntry> entries;
    std::error_code ec;
    ListFolder(folder, entries, ec);
    for (const CFolderEntry& entry : entries) {
        const bool staging = name.empty() ? IsStagingName(entry.name) : IsStagingNameOf(entry.name, name);
        if (!staging || entry.type == EntryType::Folder) {
            continue;
        }
        if (!IsStagingLeftover(folder, entry.name)) {
            continue;
        }
        std::error_code removeEc;
        RemoveEntry(NativePath(ChildPath(folder, entry.name)), removeEc);
    }
}

// The random part of a staging name: another for every staging file of the process.
std::uint32_t StagingRandom() {
    static std::mt19937 generator = [] {
        std::random_device device;
        std::seed_seq seed{
            device(), device(), static_cast<unsigned>(CurrentProcessId()),
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937(seed);
    }();
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    return static_cast<std::uint32_t>(generator());
}

} // namespace

bool IsStagingLeftover(const std::string& folder, const std::string& name) {
    const unsigned long pid = StagingProcess(name);
    return IsStagingName(name) && !(pid != 0 && ProcessIsRunning(pid) &&
                                    !OlderThan(ChildPath(folder, name), kStagingLeftoverSeconds));
}

void RemoveStagingLeftovers(const std::string& folder) {
    RemoveLeftovers(folder, {});
}

CStagedFile::CStagedFile(std::string destination, Leftovers leftovers)
    : m_strDestination(std::move(destination)), m_leftovers(leftovers) {}

CStagedFile::~CStagedFile() {
    Discard();
}

void CStagedFile::Create() {
    Discard();
    m_bFolderRefused = false;
    const auto [folder, name] = SplitPath(m_strDestination);
    if (m_leftovers == Leftovers::Remove) {
        RemoveLeftovers(folder, name);
    }
    // Beside the destination (a rename within one folder replaces the file in one step), hidden.
    const unsigned long pid = CurrentProcessId();
    std::string candidate;
    for (int attempt = 0; attempt < 100; ++attempt) {
        candidate = ChildPath(folder, StagingName(name, pid, StagingRandom()));
        int err = 0;
        m_file = CreateNewFile(candidate, err, true);
        if (m_file) {
            m_strStaging = candidate;
            return;
        }
        if (err != EEXIST) {
            // What stops this file stops every other one in the folder too.
            m_bFolderRefused = err == ENOENT || err == ENOTDIR || err == EACCES || err == EPERM ||
                               err == EROFS || err == ENOSPC;
#ifdef EDQUOT
            m_bFolderRefused = m_bFolderRefused || err == EDQUOT;
#endif
            if (err == ENOENT) {
                throw CFileError(
                    Format(translate("LibraryFiles", "没有找到文件夹 %1。"), {ShownPath(folder)}),
                    m_strDestination);
            }
            if (err == EACCES || err == EPERM) {
                throw CFileError(Format(translate("LibraryFiles", "没有在文件夹 %1 中建立文件的权限。"),
                                        {ShownPath(folder)}),
                                 m_strDestination);
            }
            throw CFileError(FileErrorText(err, m_strDestination), m_strDestination);
        }
    }
    throw CFileError(FileErrorText(EEXIST, candidate), m_strDestination);
}

void CStagedFile::ThrowWriteError(int err) {
    Discard();
    const std::string outcome = ExistsNoFollow(m_strDestination)
                                    ? translate("LibraryFiles", "原有的文件保持不变。")
                                    : translate("LibraryFiles", "没有留下写了一半的文件。");
    throw CFileError(Format(translate("LibraryFiles", "写入文件：%1 失败：%2\n%3"),
                            {ShownPath(m_strDestination), FileErrorText(err, m_strDestination), outcome}),
                     m_strDestination);
}

void CStagedFile::Write(const char* data, std::size_t size) {
    if (!m_file) {
        ThrowWriteError(EBADF);
    }
    errno = 0;
    if (std::fwrite(data, 1, size, m_file) != size) {
        ThrowWriteError(errno ? errno : EIO);
    }
}

std::string CStagedFile::ReadAll() {
    if (!m_file) {
        ThrowWriteError(EBADF);
    }
    errno = 0;
    if (std::fflush(m_file) != 0) {
        ThrowWriteError(errno ? errno : EIO);
    }
    std::rewind(m_file);
    std::string bytes;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, m_file)) > 0) {
        bytes.append(buffer, got);
    }
    if (std::ferror(m_file)) {
        throw CFileError(Format(translate("LibraryFiles", "读取文件：%1 失败：%2"),
                                {ShownPath(m_strStaging), FileErrorText(errno ? errno : EIO, m_strStaging)}),
                         m_strStaging);
    }
    std::fseek(m_file, 0, SEEK_END);
    return bytes;
}

void CStagedFile::Rewrite(const std::string& bytes) {
    if (!m_file) {
        ThrowWriteError(EBADF);
    }
    std::error_code ec;
    TruncateFile(m_file, 0, ec);
    if (ec) {
        ThrowWriteError(ErrnoOf(ec));
    }
    std::rewind(m_file);
    Write(bytes.data(), bytes.size());
}

void CStagedFile::SetMode(fs::perms mode) {
    if (!m_file) {
        ThrowWriteError(EBADF);
    }
    std::error_code ec;
    SetFileMode(m_file, mode, ec);
}

void CStagedFile::FlushBuffer() {
    if (!m_file) {
        ThrowWriteError(EBADF);
    }
    errno = 0;
    if (std::fflush(m_file) != 0) {
        ThrowWriteError(errno ? errno : EIO);
    }
}

bool CStagedFile::CloseAndRename(bool replace) {
    std::error_code ec;
    ShowFile(m_file, ec);
    if (ec) {
        ThrowWriteError(ErrnoOf(ec));
    }
    std::FILE* file = m_file;
    m_file = nullptr;
    errno = 0;
    if (std::fclose(file) != 0) {
        ThrowWriteError(errno ? errno : EIO);
    }
    if (replace) {
        g_fileOps.rename(NativePath(m_strStaging), NativePath(m_strDestination), ec);
    } else {
        RenameNoReplace(NativePath(m_strStaging), NativePath(m_strDestination), ec);
        if (ec == std::errc::file_exists) {
            Discard();
            return false;
        }
    }
    if (ec) {
        Discard();
        throw CFileError(Format(translate("LibraryFiles", "保存文件：%1 失败：%2"),
                                {ShownPath(m_strDestination), FileErrorText(ec, m_strDestination)}),
                         m_strDestination);
    }
    m_strStaging.clear();
    return true;
}

void CStagedFile::Commit() {
    FlushBuffer();
    std::error_code ec;
    g_fileOps.syncToDisk(m_file, ec);
    if (ec) {
        ThrowWriteError(ErrnoOf(ec));
    }
    CloseAndRename();
    // The rename itself on the disk; the file is in place already, so a failure here is no failure of it.
    g_fileOps.syncFolder(NativePath(SplitPath(m_strDestination).first), ec);
}

bool CStagedFile::CommitNew() {
    FlushBuffer();
    std::error_code ec;
    g_fileOps.syncToDisk(m_file, ec);
    if (ec) {
        ThrowWriteError(ErrnoOf(ec));
    }
    if (!CloseAndRename(false)) {
        return false;
    }
    g_fileOps.syncFolder(NativePath(SplitPath(m_strDestination).first), ec);
    return true;
}

void CStagedFile::Discard() noexcept {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_strStaging.empty()) {
        std::error_code ec;
        RemoveEntry(NativePath(m_strStaging), ec);
        m_strStaging.clear();
    }
}

std::string FolderOf(const std::string& path) {
    return SplitPath(path).first;
}

// ---- Committing many staged files together ----

CStagedBatch::CStagedBatch() : m_capacity(std::max<std::size_t>(1, FilesOpenAtOnce())) {}

CStagedBatch::~CStagedBatch() = default;

void CStagedBatch::Add(std::unique_ptr<CStagedFile> file, Outcome done) {
    m_files.push_back({std::move(file), std::move(done)});
}

void CStagedBatch::Commit() {
    std::vector<CHeld> files = std::move(m_files);
    m_files.clear();
    std::vector<std::string> failures(files.size());
    const auto noteFailure = [&failures](std::size_t i, const CFileError& error) {
        failures[i] = error.what();
    };
    // Every file's bytes out of the C library's buffers, then onto the disk: in one flush of the file
    // system where there is one, else each file on its own.
    std::FILE* any = nullptr;
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            files[i].file->FlushBuffer();
            any = files[i].file->m_file;
        } catch (const CFileError& error) {
            noteFailure(i, error);
        }
    }
    std::error_code ec;
    const bool syncedAll = any && g_fileOps.syncFileSystem(any, ec);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!failures[i].empty()) {
            continue;
        }
        CStagedFile& file = *files[i].file;
        try {
            if (!syncedAll) {
                g_fileOps.syncToDisk(file.m_file, ec);
            }
            if (ec) {
                file.ThrowWriteError(ErrnoOf(ec));
            }
            file.CloseAndRename();
            const std::string folder = SplitPath(file.Destination()).first;
            if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end()) {
                m_folders.push_back(folder);
            }
        } catch (const CFileError& error) {
            noteFailure(i, error);
        }
        if (!syncedAll) {
            ec.clear();
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].done(failures[i]);
    }
}

void CStagedBatch::SyncAtFinish(const std::string& folder) {
    if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end()) {
        m_folders.push_back(folder);
    }
}

void CStagedBatch::Finish() {
    Commit();
    for (const std::string& folder : m_folders) {
        std::error_code ec;
        g_fileOps.syncFolder(NativePath(folder), ec);
    }
    m_folders.clear();
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

CopyFailure CopyIntoStagedFile(const std::string& source, CStagedFile& destination, std::string& description,
                               std::size_t maxBytes) {
    const CReadOpen opened = OpenRegularFileForReading(source);
    std::unique_ptr<std::FILE, FileCloser> in(opened.file);
    if (opened.notRegular) {
        description =
            Format(translate("LibraryFiles", "%1 不是普通文件，不能用来做型号文件。"), {ShownPath(source)});
        return CopyFailure::OpenSource;
    }
    if (!in) {
        description = FileErrorText(opened.error ? opened.error : EIO, source);
        return CopyFailure::OpenSource;
    }
    try {
        destination.Create();
    } catch (const CFileError& e) {
        description = e.what();
        return CopyFailure::CreateDestination;
    }
    char buffer[4096];
    std::size_t total = 0;
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, in.get());
        if (got == 0) {
            if (std::ferror(in.get())) {
                throw CFileError(Format(translate("LibraryFiles", "读取文件：%1 失败：%2"),
                                        {ShownPath(source), FileErrorText(errno ? errno : EIO, source)}),
                                 source);
            }
            break;
        }
        total += got;
        if (total > maxBytes) {
            throw CFileError(
                Format(translate("LibraryFiles", "文件：%1 太大（超过 %2 KB），不能用来做型号文件。"),
                       {ShownPath(source), std::to_string(maxBytes / 1024)}),
                source);
        }
        destination.Write(buffer, got);
    }
    return CopyFailure::None;
}

void FillStagedFile(CStagedFile& file, const CModelValues& values) {
    file.Rewrite(FillTemplate(file.ReadAll(), values));
}

// ---- Deleting ----

namespace {

// Removes one entry and notes a failure. A folder that is not empty because something below it stayed is
// not noted again: what stayed below it says enough.
void RemoveNoting(const std::string& path, std::vector<CDeleteFailure>& failures, bool somethingBelowStayed) {
    std::error_code ec;
    RemoveEntry(NativePath(path), ec);
    if (!ec) {
        return;
    }
    const std::error_condition condition = ec.default_error_condition();
    const bool notEmpty = condition == std::errc::directory_not_empty || condition == std::errc::file_exists;
    if (notEmpty && somethingBelowStayed) {
        return;
    }
    failures.push_back({path, FileErrorText(ec, path)});
}

void DeleteContents(const std::string& folder, std::vector<CDeleteFailure>& failures) {
    // Take the entries first, then remove them: the folder is not changed while it is being read.
    std::vector<CFolderEntry> entries;
    std::error_code ec;
    ListFolder(folder, entries, ec);
    if (ec) {
        failures.push_back({folder, FileErrorText(ec, folder)});
    }
    for (const CFolderEntry& entry : entries) {
        const std::string path = ChildPath(folder, entry.name);
        // The entry's own type: a link is a link, whatever it points to.
        if (entry.type == EntryType::Folder) {
            const std::size_t before = failures.size();
            DeleteContents(path, failures);
            RemoveNoting(path, failures, failures.size() > before);
        } else {
            RemoveNoting(path, failures, false);
        }
    }
}

} // namespace

bool DeleteFolderTree(const std::string& folder, std::vector<CDeleteFailure>* failures) {
    std::vector<CDeleteFailure> local;
    std::vector<CDeleteFailure>& noted = failures ? *failures : local;
    const EntryType type = TypeOf(folder, false);
    if (type == EntryType::None) {
        return false;
    }
    if (type == EntryType::Link) {
        RemoveNoting(folder, noted, false);
        return !ExistsNoFollow(folder);
    }
    if (type != EntryType::Folder) {
        noted.push_back({folder, Format(translate("LibraryFiles", "%1 不是文件夹。"), {ShownPath(folder)})});
        return false;
    }
    const std::size_t before = noted.size();
    DeleteContents(folder, noted);
    RemoveNoting(folder, noted, noted.size() > before);
    return !ExistsNoFollow(folder);
}

std::string DeleteModelFile(const std::string& brandPath, const std::string& model) {
    const std::string path = ModelPath(brandPath, model);
    const std::string shown = ShownPath(path);
    const EntryType type = TypeOf(path, false);
    const bool found = type != EntryType::None;
    if (found) {
        if (type == EntryType::Folder) {
            return Format(translate("LibraryFiles", "%1 是一个文件夹，不是型号文件，没有删除。"), {shown});
        }
        std::error_code ec;
        RemoveEntry(NativePath(path), ec);
        if (ec) {
            return Format(translate("LibraryFiles", "文件 %1 无法删除：%2"),
                          {shown, FileErrorText(ec, path)});
        }
        if (ExistsNoFollow(path)) {
            return Format(translate("LibraryFiles", "文件 %1 仍然存在。"), {shown});
        }
    }
    // What the next listing of the brand would show again.
    std::vector<std::string> names;
    ListModelFiles(brandPath, names);
    if (std::find(names.begin(), names.end(), model) == names.end()) {
        return {};
    }
    if (found) {
        return Format(translate("LibraryFiles", "文件 %1 已删除，但文件夹中显示为“%2”的另一个文件还在。"),
                      {shown, model});
    }
    return Format(
        translate("LibraryFiles", "没有找到文件 %1。文件夹中显示为“%2”的文件不是“%3”，所以没有删除。"),
        {shown, model, model + kModelExtension});
}

// ---- Writing into a team library ----

std::string LinkInPath(const std::string& root, const std::string& path) {
    std::string rest;
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
        (path[root.size()] == '/' || root.back() == '/')) {
        rest = path.substr(root.size());
    } else if (root == "." && !path.empty() && path[0] != '/' && path[0] != '\\' &&
               !(path.size() > 1 && path[1] == ':')) {
        rest = path;
    } else {
        return {};
    }
#ifdef _WIN32
    const char* const separators = "/\\";
#else
    const char* const separators = "/";
#endif
    std::string at = root;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find_first_of(separators, start);
        if (end == std::string::npos) {
            end = rest.size();
        }
        const std::string part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        at = ChildPath(at, part);
        if (TypeOf(at, false) == EntryType::Link) {
            return at;
        }
    }
    return {};
}

std::string TeamLinkRefusal(const std::string& folder, const std::string& path, WriteKind kind) {
    if (!IsTeamLibraryFolder(folder)) {
        return {};
    }
    const std::string link = LinkInPath(folder, kind == WriteKind::Removal ? FolderOf(path) : path);
    if (link.empty()) {
        return {};
    }
    return Format(translate("LibraryFiles",
                            "%1 是一个符号链接：团队代码库不通过链接写入任何文件（链接可能是同步"
                            "带来的）。请删除这个链接后再试。"),
                  {ShownPath(link)});
}

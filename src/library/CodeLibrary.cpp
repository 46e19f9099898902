#include "CodeLibrary.h"

#include "FileNames.h"
#include "LibraryFiles.h"
#include "Translate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

using text::Format;
using text::translate;

const char kCodeLibraryRoot[] = "./232Code";
const char kTemplatePath[] = "./Config/template.ini";
const char kModelExtension[] = ".ini";
const char kStagingSuffix[] = ".saving";

std::string BrandPath(const std::string& brand) {
    return std::string(kCodeLibraryRoot) + "/" + brand;
}

std::string ModelPath(const std::string& brandPath, const std::string& model) {
    return brandPath + "/" + model + kModelExtension;
}

bool IsHiddenName(const std::string& name) {
    return !name.empty() && name[0] == '.';
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLowerHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f');
}

// Where the staging suffix of name begins, or std::string::npos: name ends in ".saving", ".saving-" and
// decimal digits (the earlier forms), or ".saving-" + decimal digits + "-" + eight lower-case hex digits.
// pid is set to the process of the last form, 0 for the others.
std::size_t StagingSuffixStart(const std::string& name, unsigned long* pid = nullptr) {
    const std::string suffix = kStagingSuffix;
    std::size_t end = name.size();
    unsigned long process = 0;
    constexpr std::size_t kRandomDigits = 8;
    if (end > kRandomDigits + 2 && name[end - kRandomDigits - 1] == '-' &&
        std::all_of(name.end() - kRandomDigits, name.end(), IsLowerHexDigit)) {
        std::size_t digits = end - kRandomDigits - 1;
        while (digits > 0 && IsDigit(name[digits - 1])) {
            --digits;
        }
        const std::size_t count = end - kRandomDigits - 1 - digits;
        std::uint64_t value = 0;
        for (std::size_t i = digits; i < digits + count; ++i) {
            value = value * 10 + static_cast<std::uint64_t>(name[i] - '0');
        }
        if (count > 0 && count <= 10 && value <= 0xFFFFFFFFu && digits > 0 && name[digits - 1] == '-') {
            process = static_cast<unsigned long>(value);
            end = digits - 1;
        }
    }
    if (process == 0) {
        while (end > 0 && IsDigit(name[end - 1])) {
            --end;
        }
        if (end != name.size()) {
            if (end == 0 || name[end - 1] != '-') {
                return std::string::npos;
            }
            --end;
        }
    }
    if (end < suffix.size() || name.compare(end - suffix.size(), suffix.size(), suffix) != 0) {
        return std::string::npos;
    }
    if (pid) {
        *pid = process;
    }
    return end - suffix.size();
}

} // namespace

std::string StagingName(const std::string& destination, unsigned long pid, std::uint32_t random) {
    char tail[32];
    std::snprintf(tail, sizeof tail, "-%lu-%08x", pid, static_cast<unsigned>(random));
    return "." + destination + kStagingSuffix + tail;
}

bool IsStagingName(const std::string& name) {
    const std::size_t start = StagingSuffixStart(name);
    // A dot, the name of the file being saved (never empty), the suffix.
    return IsHiddenName(name) && start != std::string::npos && start > 1;
}

bool IsStagingNameOf(const std::string& name, const std::string& destination) {
    return !destination.empty() && StagingSuffixStart(name) == destination.size() + 1 && IsHiddenName(name) &&
           name.compare(1, destination.size(), destination) == 0;
}

unsigned long StagingProcess(const std::string& name) {
    unsigned long pid = 0;
    return IsStagingName(name) && StagingSuffixStart(name, &pid) != std::string::npos ? pid : 0;
}

bool IsModelExtensionAt(const std::string& name, std::size_t pos) {
    const std::string ext = kModelExtension;
    if (pos > name.size() || name.size() - pos < ext.size()) {
        return false;
    }
#ifdef _WIN32
    for (std::size_t i = 0; i < ext.size(); ++i) {
        char c = name[pos + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != ext[i]) {
            return false;
        }
    }
    return true;
#else
    return name.compare(pos, ext.size(), ext) == 0;
#endif
}

std::string StripModelExtension(const std::string& fileName) {
    const std::size_t extSize = std::string(kModelExtension).size();
    // A model file is its name and one ".ini": "X.ini.ini" is the model "X.ini", never a second "X".
    if (fileName.size() >= extSize && IsModelExtensionAt(fileName, fileName.size() - extSize)) {
        return fileName.substr(0, fileName.size() - extSize);
    }
    std::string out;
    out.reserve(fileName.size());
    std::size_t pos = 0;
    while (pos < fileName.size()) {
        if (IsModelExtensionAt(fileName, pos)) {
            pos += extSize;
        } else {
            out += fileName[pos++];
        }
    }
    return out;
}

std::vector<CLibraryEntry> BrandEntries(const std::vector<CFolderEntry>& entries) {
    std::vector<CLibraryEntry> brands;
    brands.reserve(entries.size());
    for (const CFolderEntry& entry : entries) {
        // A link to a folder counts as a folder, as the directory search reports it. Files lying in the
        // root are no brands.
        if (entry.folder && !IsHiddenName(entry.name)) {
            brands.push_back({entry.name, entry.type});
        }
    }
    return brands;
}

std::vector<CLibraryEntry> ModelEntries(const std::vector<CFolderEntry>& entries) {
    std::vector<CLibraryEntry> models;
    models.reserve(entries.size());
    for (const CFolderEntry& entry : entries) {
        // A staging file cannot be loaded: the save it belongs to was cut short.
        if (!entry.folder && !IsStagingName(entry.name)) {
            std::string name = StripModelExtension(entry.name);
            // The model's file is its name and ".ini": another name lists a model whose file is another
            // entry, of a type not known.
            const bool own = entry.name.size() == name.size() + std::strlen(kModelExtension);
            models.push_back({std::move(name), own ? entry.type : EntryType::None});
        }
    }
    return models;
}

void ListBrandFolders(std::string root, std::vector<std::string>& names) {
    names.clear();
    std::vector<CFolderEntry> entries;
    std::error_code ec;
    ListFolder(root, entries, ec);
    for (CLibraryEntry& brand : BrandEntries(entries)) {
        names.push_back(std::move(brand.name));
    }
}

void ListModelFiles(std::string brandPath, std::vector<std::string>& names) {
    names.clear();
    std::vector<CFolderEntry> entries;
    std::error_code ec;
    ListFolder(brandPath, entries, ec);
    for (CLibraryEntry& model : ModelEntries(entries)) {
        names.push_back(std::move(model.name));
    }
}

bool IsTeamLibraryRoot(const std::string& root) {
    const std::size_t slash = root.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string(".") : root.substr(0, slash);
    return TypeOf(ChildPath(folder.empty() ? std::string("/") : folder, ".git"), false) == EntryType::Folder;
}

std::string BrandFolderProblem(const std::string& brandPath, EntryType type, bool followLinks,
                               const std::error_code& ec) {
    if (type == EntryType::Link && !followLinks) {
        return Format(translate("CodeLibrary", "品牌文件夹 %1 是符号链接：团队代码库中的链接不会被跟随，"
                                               "它指向的文件夹没有读取。"),
                      {ShownPath(brandPath)});
    }
    if (ec) {
        const std::error_condition condition = ec.default_error_condition();
        const int err = condition.category() == std::generic_category() ? condition.value() : EIO;
        return Format(translate("CodeLibrary", "品牌文件夹 %1 无法读取：%2"),
                      {ShownPath(brandPath), FileErrorText(err, brandPath)});
    }
    return {};
}

EntryType CWalkedFolder::TypeOfName(const std::string& name) const {
    const auto it = m_types.find(name);
    return it == m_types.end() ? EntryType::None : it->second;
}

void CWalkedFolder::Add(std::string name, EntryType type) {
    const auto [it, added] = m_types.emplace(name, type);
    if (!added) {
        it->second = EntryType::None;
    }
    names.push_back(std::move(name));
}

CWalkedFolder WalkRoot(const std::string& root) {
    CWalkedFolder walked;
    ListFolder(root, walked.entries, walked.ec);
    for (CLibraryEntry& brand : BrandEntries(walked.entries)) {
        walked.Add(std::move(brand.name), brand.type);
    }
    return walked;
}

CWalkedFolder WalkBrandFolder(const std::string& brandPath, EntryType type, bool followLinks) {
    CWalkedFolder walked;
    if (type != EntryType::Link || followLinks) {
        ListFolder(brandPath, walked.entries, walked.ec);
    }
    walked.problem = BrandFolderProblem(brandPath, type, followLinks, walked.ec);
    for (CLibraryEntry& model : ModelEntries(walked.entries)) {
        walked.Add(std::move(model.name), model.type);
    }
    return walked;
}

std::string BrandProblem(const std::string& root, const std::string& brand) {
    const std::string path = ChildPath(root, brand);
    const bool follow = !IsTeamLibraryRoot(root);
    const EntryType type = TypeOf(path, false);
    std::error_code ec;
    if (type != EntryType::Link || follow) {
        std::vector<CFolderEntry> entries;
        ListFolder(path, entries, ec);
    }
    return BrandFolderProblem(path, type, follow, ec);
}

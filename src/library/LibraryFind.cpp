#include "LibraryFind.h"

#include "CodeLibrary.h"
#include "FileNames.h"
#include "ModelCheck.h"
#include "ModelFile.h"

#include <algorithm>
#include <unordered_map>

std::vector<CNamedEntry> SortedByText(const std::vector<std::string>& names, const CShareText& text) {
    std::vector<CNamedEntry> named;
    for (const std::string& bytes : names) {
        named.push_back({bytes, NameAsText(bytes, text.gbkToUtf8)});
    }
    std::stable_sort(named.begin(), named.end(), [&](const CNamedEntry& a, const CNamedEntry& b) {
        return text.before ? text.before(a.text, b.text) : a.text < b.text;
    });
    return named;
}

std::string SearchKey(const std::string& text) {
    std::string key;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            continue;
        }
        if (text.compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        if (text.compare(i, 3, "\xE3\x80\x80") == 0) {
            i += 2;
            continue;
        }
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

std::vector<CFoundModel> FindModels(const std::string& root, const std::string& wanted,
                                    const CShareText& text, std::vector<std::string>* unreadable) {
    std::vector<CFoundModel> found;
    const std::string key = SearchKey(wanted);
    const auto cannotRead = [unreadable](std::string line) {
        if (unreadable) {
            unreadable->push_back(std::move(line));
        }
    };
    // One listing of the root and one of each brand folder: every entry's type comes with it.
    const bool followLinks = !IsTeamLibraryRoot(root);
    std::vector<CFolderEntry> entries;
    std::error_code ec;
    ListFolder(root, entries, ec);
    std::vector<std::string> brandNames;
    std::unordered_map<std::string, EntryType> brandTypes;
    for (CLibraryEntry& entry : BrandEntries(entries)) {
        brandTypes.emplace(entry.name, entry.type);
        brandNames.push_back(std::move(entry.name));
    }
    for (const CNamedEntry& brand : SortedByText(brandNames, text)) {
        const std::string folder = ChildPath(root, brand.bytes);
        const EntryType brandType = brandTypes[brand.bytes];
        entries.clear();
        ec.clear();
        if (brandType != EntryType::Link || followLinks) {
            ListFolder(folder, entries, ec);
        }
        if (std::string problem = BrandFolderProblem(folder, brandType, followLinks, ec); !problem.empty()) {
            cannotRead(std::move(problem));
        }
        std::vector<std::string> modelNames;
        std::unordered_map<std::string, EntryType> modelTypes;
        for (CLibraryEntry& entry : ModelEntries(entries)) {
            const auto [it, added] = modelTypes.emplace(entry.name, entry.type);
            if (!added) {
                it->second = EntryType::None;
            }
            modelNames.push_back(std::move(entry.name));
        }
        for (const CNamedEntry& model : SortedByText(modelNames, text)) {
            bool match = SearchKey(model.text).find(key) != std::string::npos;
            if (!match) {
                try {
                    const CModelText values =
                        ReadModelText(ReadFileBytes(ModelPath(folder, model.bytes), kMaxModelFileBytes,
                                                    CListedFile{modelTypes[model.bytes], followLinks}));
                    match =
                        SearchKey(NameAsText(values.models, text.gbkToUtf8)).find(key) != std::string::npos;
                } catch (const CFileError& error) {
                    // Found by its name only; what was not searched is said.
                    cannotRead(error.what());
                }
            }
            if (match) {
                found.push_back({brand.text, model.text, brand.bytes, model.bytes});
            }
        }
    }
    return found;
}

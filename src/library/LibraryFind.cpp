#include "LibraryFind.h"

#include "CodeLibrary.h"
#include "FileNames.h"
#include "ModelCheck.h"
#include "ModelFile.h"

#include <algorithm>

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
    const CWalkedFolder brands = WalkRoot(root);
    for (const CNamedEntry& brand : SortedByText(brands.names, text)) {
        const std::string folder = ChildPath(root, brand.bytes);
        const CWalkedFolder models = WalkBrandFolder(folder, brands.TypeOfName(brand.bytes), followLinks);
        if (!models.problem.empty()) {
            cannotRead(models.problem);
        }
        for (const CNamedEntry& model : SortedByText(models.names, text)) {
            bool match = SearchKey(model.text).find(key) != std::string::npos;
            if (!match) {
                try {
                    const CModelText values = ReadModelText(
                        ReadFileBytes(ModelPath(folder, model.bytes), kMaxModelFileBytes,
                                      CListedFile{models.TypeOfName(model.bytes), followLinks}));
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

#include "CommandSupport.h"

#include "CodeLibrary.h"
#include "CommandLine.h"
#include "FileNames.h"
#include "ModelFile.h"
#include "ModelLoad.h"
#include "SortOrder.h"
#include "Text.h"

#include <QCoreApplication>

namespace cli {

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

QString Quoted(const QString& text) {
    // The quotes of the interface's language: “…” in Chinese, ASCII quotes in English.
    return QCoreApplication::translate("CommandLine", "“%1”").arg(text);
}

void Refuse(const QString& reason) {
    throw CUsageError(Utf8(reason));
}

namespace {

// Refuses when the current working folder holds no code library.
void CheckLibraryRoot() {
    if (TypeOf(kCodeLibraryRoot, true) != EntryType::Folder) {
        Refuse(QCoreApplication::translate(
            "CommandLine", "当前文件夹中没有代码库 232Code。请在包含 232Code 的文件夹中运行 qarvex。"));
    }
}

std::vector<CListedName> SortedNames(const std::vector<std::string>& names) {
    std::vector<CListedName> sorted;
    for (const std::string& bytes : names) {
        const QString text = FromNameBytes(bytes);
        const int position = SortedPosition(
            static_cast<int>(sorted.size()), [&](int i) -> const QString& { return sorted[i].m_strText; },
            text);
        sorted.insert(sorted.begin() + position, CListedName{text, bytes});
    }
    return sorted;
}

// The listed name the user meant, or nullptr when there is none.
const CListedName* FindListed(const std::vector<CListedName>& names, const QString& wanted) {
    const std::string bytes = Utf8(wanted);
    for (const CListedName& name : names) {
        if (name.m_strBytes == bytes) {
            return &name;
        }
    }
    for (const CListedName& name : names) {
        if (name.m_strText == wanted) {
            return &name;
        }
    }
    return nullptr;
}

} // namespace

std::vector<CListedName> ListedBrands() {
    CheckLibraryRoot();
    std::vector<std::string> names;
    ListBrandFolders(kCodeLibraryRoot, names);
    return SortedNames(names);
}

std::vector<CListedName> ListedModels(const std::string& brandBytes) {
    std::vector<std::string> names;
    ListModelFiles(BrandPath(brandBytes), names);
    return SortedNames(names);
}

std::string BrandBytes(const QString& brand) {
    const std::vector<CListedName> brands = ListedBrands();
    const CListedName* found = FindListed(brands, brand);
    if (!found) {
        Refuse(QCoreApplication::translate("CommandLine", "代码库中没有品牌 %1（qarvex list 列出品牌）。")
                   .arg(Quoted(brand)));
    }
    return found->m_strBytes;
}

CCheckedModel LoadNamedModel(const QString& brand, const QString& model) {
    const std::string brandBytes = BrandBytes(brand);
    const std::vector<CListedName> models = ListedModels(brandBytes);
    const CListedName* found = FindListed(models, model);
    const std::string path = found ? ModelPath(BrandPath(brandBytes), found->m_strBytes) : std::string();
    if (!found || TypeOf(path, true) != EntryType::File) {
        Refuse(
            QCoreApplication::translate("CommandLine", "品牌 %1 中没有型号 %2（qarvex list %3 列出型号）。")
                .arg(Quoted(brand), Quoted(model), brand));
    }
    CModelLoad load;
    try {
        load = ::LoadModel(BrandPath(brandBytes), found->m_strBytes, Utf8(found->m_strText));
    } catch (const CFileError& error) {
        Refuse(FromUtf8(error.what()));
    }
    if (!load.problem.empty()) {
        Refuse(FromUtf8(load.problem));
    }
    return load.checked;
}

} // namespace cli

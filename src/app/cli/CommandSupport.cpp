#include "CommandSupport.h"

#include "CodeLibrary.h"
#include "CommandLine.h"
#include "FileNames.h"
#include "LibraryLock.h"
#include "ModelFile.h"
#include "ModelLoad.h"
#include "NameText.h"
#include "SortOrder.h"
#include "Text.h"

#include <QCoreApplication>
#include <QSysInfo>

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

void CheckLibraryRoot() {
    if (TypeOf(kCodeLibraryRoot, true) != EntryType::Folder) {
        Refuse(QCoreApplication::translate(
                   "CommandLine", "当前文件夹中没有代码库 232Code。请在包含 232Code 的文件夹中运行 "
                                  "qarvex，或在空文件夹中运行 qarvex samples --add，从安装的示例（%1）"
                                  "建立一个。")
                   .arg(ShownSampleLibrary()));
    }
}

namespace {

// The name of a folder the user meant (CFolderNames::Find: the same bytes, or else the same text, a GBK
// name of a library copied from Windows typed in UTF-8); false when there is none.
bool FindNamed(const std::vector<std::string>& names, const QString& wanted, std::string& bytes) {
    const CFolderNames folder(names, QtNameText());
    const std::string* found = folder.Find(Utf8(wanted));
    if (found) {
        bytes = *found;
    }
    return found != nullptr;
}

} // namespace

std::vector<CListedName> ListedBrands() {
    CheckLibraryRoot();
    std::vector<std::string> names;
    ListBrandFolders(kCodeLibraryRoot, names);
    return ListedNames(names, &FileBytesAsUtf8, &SortsBefore);
}

std::vector<CListedName> ListedModels(const std::string& brandBytes) {
    std::vector<std::string> names;
    ListModelFiles(BrandPath(brandBytes), names);
    return ListedNames(names, &FileBytesAsUtf8, &SortsBefore);
}

std::string BrandBytes(const QString& brand) {
    CheckLibraryRoot();
    std::vector<std::string> names;
    ListBrandFolders(kCodeLibraryRoot, names);
    std::string bytes;
    if (!FindNamed(names, brand, bytes)) {
        Refuse(QCoreApplication::translate("CommandLine", "代码库中没有品牌 %1（qarvex list 列出品牌）。")
                   .arg(Quoted(brand)));
    }
    return bytes;
}

CCheckedModel LoadNamedModel(const QString& brand, const QString& model) {
    const std::string brandBytes = BrandBytes(brand);
    std::vector<std::string> names;
    ListModelFiles(BrandPath(brandBytes), names);
    std::string modelBytes;
    // A model the list shows is that model: a file that cannot be read says why when it is read.
    if (!FindNamed(names, model, modelBytes)) {
        Refuse(
            QCoreApplication::translate("CommandLine", "品牌 %1 中没有型号 %2（qarvex list %3 列出型号）。")
                .arg(Quoted(brand), Quoted(model), brand));
    }
    CModelLoad load;
    try {
        load = ::LoadModel(BrandPath(brandBytes), modelBytes, NameAsText(modelBytes, &FileBytesAsUtf8));
    } catch (const CFileError& error) {
        Refuse(FromUtf8(error.what()));
    }
    if (!load.problem.empty()) {
        Refuse(FromUtf8(load.problem));
    }
    return load.checked;
}

CLockNotes::CLockNotes(const char* command, std::ostream& err) {
    SetLibraryLockHolder(std::string(kProgram) + " " + command, Utf8(QSysInfo::machineHostName()));
    SetLibraryLockWaiting([&err](const std::string& line) {
        err << kProgram << ": " << line << '\n';
        err.flush();
    });
}

CLockNotes::~CLockNotes() {
    SetLibraryLockWaiting(nullptr);
}

} // namespace cli

// qarvex find TEXT, qarvex check [--brand B] and qarvex samples --add: a projector found by its model
// number, the library checked, and the installed samples brought into a library made earlier.
#include "CodeLibrary.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "FileNames.h"
#include "LibraryCheck.h"
#include "LibraryFind.h"
#include "NameText.h"
#include "Samples.h"
#include "SortOrder.h"
#include "Text.h"

#include <QCoreApplication>
#include <QDir>
#include <ostream>

namespace cli {

namespace {

// Names and GBK names read as the dialog reads them, sorted as its lists are.
CShareText LibraryText() {
    return CShareText{&FileBytesAsUtf8, &SortsBefore, QtNameText()};
}

void PrintLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        out << line << '\n';
    }
    out.flush();
}

} // namespace

QString SampleLibrary() {
    const QDir program(QCoreApplication::applicationDirPath());
    // A build tree is told by CMake's folder beside the program.
    const bool buildTree = program.exists(QStringLiteral("CMakeFiles"));
    for (const char* relative : {QARVEX_SAMPLES_INSTALL_DIR, buildTree ? QARVEX_BUILD_SAMPLES_DIR : ""}) {
        if (!*relative) {
            continue;
        }
        const QString root =
            QDir::cleanPath(program.filePath(QString::fromUtf8(relative) + QStringLiteral("/232Code")));
        if (TypeOf(ToNameBytes(root), true) == EntryType::Folder) {
            return root;
        }
    }
    return {};
}

int RunFind(const CCommandRequest& request, std::ostream& out, std::ostream& err) {
    ListedBrands(); // refuses when there is no library
    std::vector<std::string> unreadable;
    const std::vector<CFoundModel> found =
        FindModels(kCodeLibraryRoot, Utf8(request.m_strCodeText), LibraryText(), &unreadable);
    std::vector<std::string> lines;
    for (const CFoundModel& model : found) {
        lines.push_back(ShownValue(model.brand + "/" + model.model));
    }
    PrintLines(out, lines);
    // What could not be searched: a line each, and the search is no complete one.
    for (const std::string& line : unreadable) {
        err << kProgram << ": " << line << '\n';
    }
    err.flush();
    return found.empty() || !unreadable.empty() ? kExitNotFound : kExitDone;
}

int RunCheck(const CCommandRequest& request, std::ostream& out, std::ostream& /*err*/) {
    const std::string brand =
        request.m_strBrand.isNull() ? (ListedBrands(), std::string()) : BrandBytes(request.m_strBrand);
    const CLibraryCheck check = CheckLibrary(kCodeLibraryRoot, brand, LibraryText());
    PrintLines(out, check.lines);
    return check.findings > 0 ? kExitFindings : kExitDone;
}

int RunSamples(const CCommandRequest& /*request*/, std::ostream& out, std::ostream& /*err*/) {
    ListedBrands(); // refuses when there is no library
    const QString samples = SampleLibrary();
    if (samples.isEmpty()) {
        Refuse(QCoreApplication::translate("CommandLine", "没有找到安装的示例代码库（%1）。")
                   .arg(QDir::toNativeSeparators(
                       QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                                       QStringLiteral(QARVEX_SAMPLES_INSTALL_DIR)))));
    }
    const CSamplesAdded added = AddSamples(ToNameBytes(samples), kCodeLibraryRoot, LibraryText());
    PrintLines(out, added.lines);
    return added.failures > 0 ? kExitTransferFailed : kExitDone;
}

} // namespace cli

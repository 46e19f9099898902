// qarvex find TEXT, qarvex check [--brand B] and qarvex samples --add: a projector found by its model
// number, the library checked, and the installed samples brought into a library made earlier.
#include "CodeLibrary.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "FileNames.h"
#include "LibraryCheck.h"
#include "LibraryFind.h"
#include "LibraryLock.h"
#include "NameText.h"
#include "Samples.h"
#include "SortOrder.h"
#include "Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

QString ShownSampleLibrary() {
    const QString found = SampleLibrary();
    return QDir::toNativeSeparators(
        found.isEmpty()
            ? QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                              QStringLiteral(QARVEX_SAMPLES_INSTALL_DIR) + QStringLiteral("/232Code"))
            : found);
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

int RunSamples(const CCommandRequest& /*request*/, std::ostream& out, std::ostream& err) {
    // An empty folder becomes a library of the samples (with their template); any other folder must hold
    // one already.
    const bool start = TypeOf(kCodeLibraryRoot, false) == EntryType::None &&
                       QDir(QStringLiteral("."))
                           .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (!start) {
        ListedBrands(); // refuses when there is no library
    }
    const QString samples = SampleLibrary();
    if (samples.isEmpty()) {
        Refuse(QCoreApplication::translate("CommandLine", "没有找到安装的示例代码库（%1）。")
                   .arg(ShownSampleLibrary()));
    }
    if (start) {
        // Made anew or by another copy of the tool meanwhile: either way a folder from here on.
        QDir().mkdir(QStringLiteral("232Code"));
        const QString sampleTemplate = QDir(samples).filePath(QStringLiteral("../Config/template.ini"));
        if (QDir().mkpath(QStringLiteral("Config"))) {
            QFile::copy(sampleTemplate, QString::fromUtf8(kTemplatePath)); // refuses to overwrite
        }
    }
    // What the library lacks is decided under its lock, with the copies.
    const CLockNotes notes("samples", err);
    const CLibraryLock lock(".");
    const CSamplesAdded added = AddSamples(ToNameBytes(samples), kCodeLibraryRoot, LibraryText());
    PrintLines(out, added.lines);
    return added.failures > 0 ? kExitTransferFailed : kExitDone;
}

} // namespace cli

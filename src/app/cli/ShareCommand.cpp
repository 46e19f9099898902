// qarvex export FILE.csv [--brand B] and qarvex import FILE.csv [...]: the code library of the working
// folder written to one CSV file, and read back from one on another machine.
#include "CodeLibrary.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "LibraryShare.h"
#include "NameText.h"
#include "SortOrder.h"
#include "TeamLibrary.h"
#include "Text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <ostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace cli {

namespace {

// Names and GBK files read as the dialog reads them, sorted as its lists are.
CShareText ShareText() {
    return CShareText{&FileBytesAsUtf8, &SortsBefore, QtNameText()};
}

void PrintLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        out << line << '\n';
    }
    out.flush();
}

// The import's one commit: the model files it wrote, and a message naming what changed and the file by
// its name only (where it lay on this machine is nobody else's business).
void CommitImport(const team::CGit& git, const CImportPlan& plan, const std::string& path,
                  std::ostream& err) {
    const CImportChange change = ImportChange(plan, Utf8(QFileInfo(FromNameBytes(path)).fileName()));
    try {
        team::CommitChanges(git, change.paths, change.message);
    } catch (const team::CTeamError& error) {
        // The files are written; the next sync commits them.
        err << kProgram << ": " << error.what() << '\n';
        err.flush();
    }
}

} // namespace

int RunExport(const CCommandRequest& request, std::ostream& out, std::ostream& err) {
    // Refuses when there is no library, and a brand the library does not have.
    const std::string brand =
        request.m_strBrand.isNull() ? (ListedBrands(), std::string()) : BrandBytes(request.m_strBrand);
    const std::string path = ToNameBytes(request.m_strFile);
    const CExport exported = ExportLibrary(kCodeLibraryRoot, brand, ShareText());
    // "-": the file goes to standard output, and what was done to stderr.
    const bool toOutput = request.m_strFile == QLatin1String("-");
    if (toOutput) {
#ifdef _WIN32
        // The bytes as they are: text mode would make every CR LF a CR CR LF.
        std::fflush(stdout);
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        out.write(exported.csv.data(), static_cast<std::streamsize>(exported.csv.size()));
        out.flush();
    } else {
        try {
            WriteExportFile(path, kCodeLibraryRoot, exported.csv);
        } catch (const CFileError& error) {
            Refuse(QCoreApplication::translate("CommandLine", "没有导出：%1").arg(FromUtf8(error.what())));
        }
    }
    for (const std::string& skipped : exported.skipped) {
        err << kProgram << ": " << skipped << '\n';
    }
    err.flush();
    const std::string shown = toOutput ? Utf8(QCoreApplication::translate("CommandLine", "标准输出")) : path;
    PrintLines(toOutput ? err : out, {ExportReport(exported, shown).back()});
    return exported.skipped.empty() ? kExitDone : kExitTransferFailed;
}

int RunImport(const CCommandRequest& request, std::ostream& out, std::ostream& err) {
    ListedBrands(); // refuses when there is no library
    const std::string path = ToNameBytes(request.m_strFile);
    std::string bytes;
    try {
        bytes = ReadShareFile(path);
    } catch (const CFileError& error) {
        Refuse(FromUtf8(error.what()));
    }
    CImportOptions options;
    options.replace = request.m_bReplace;
    options.skipBad = request.m_bSkipBad;
    if (request.m_strEncoding == QLatin1String("utf-8")) {
        options.encoding = CsvEncoding::Utf8;
    } else if (request.m_strEncoding == QLatin1String("gbk")) {
        options.encoding = CsvEncoding::Gbk;
    }
    // A write plans and writes under the library's lock: two imports at once never both add one model.
    // In a team library the import is one commit, made under the lock too.
    const CLockNotes notes("import", err);
    std::unique_ptr<CLibraryLock> lock;
    if (!request.m_bDryRun) {
        lock = std::make_unique<CLibraryLock>(".");
    }
    CImportPlan plan = PlanImport(std::move(bytes), kCodeLibraryRoot, kTemplatePath, options, ShareText());
    if (!plan.problem.empty() && plan.rows.empty()) {
        Refuse(QCoreApplication::translate("CommandLine", "没有导入 %1：%2")
                   .arg(FromNameBytes(path), FromUtf8(plan.problem)));
    }
    if (!request.m_bDryRun) {
        ApplyImport(plan, kTemplatePath);
        const team::CGit git(".");
        if (team::IsTeamLibrary(git)) {
            CommitImport(git, plan, path, err);
        }
        lock.reset();
    }
    WriteImportReport(plan, options, [&out](const std::string& line) { out << line << '\n'; });
    out.flush();
    if (!plan.MayApply()) {
        return kExitRefused;
    }
    return plan.Failures() > 0 ? kExitTransferFailed : kExitDone;
}

} // namespace cli

#include "DialogModule.h"
#include "Windows.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <ostream>

namespace {

// The folder of the running program, found without an application object (the dialog's application is
// made inside the module, and there can be only one).
QString ProgramFolder(const char* argv0) {
#ifdef _WIN32
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(sizeof path / sizeof path[0]));
    if (length > 0 && length < sizeof path / sizeof path[0]) {
        return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
    }
#else
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists()) {
        return QFileInfo(self.canonicalFilePath()).absolutePath();
    }
#endif
    return QFileInfo(QString::fromLocal8Bit(argv0 ? argv0 : "")).absolutePath();
}

} // namespace

QStringList DialogModuleCandidates(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString name = QStringLiteral(QARVEX_DIALOG_MODULE);
    return {QDir::cleanPath(folder.filePath(name)),
            QDir::cleanPath(folder.filePath(QStringLiteral(QARVEX_DIALOG_INSTALL_DIR "/") + name))};
}

int RunDialogModule(int argc, char** argv, const QStringList& ports, UiLanguage language, std::ostream& err) {
    const QStringList candidates = DialogModuleCandidates(ProgramFolder(argc > 0 ? argv[0] : nullptr));
    // The first that exists is loaded.
    QString file;
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            file = candidate;
            break;
        }
    }
    if (file.isEmpty()) {
        // QLibrary would try other names and folders and report the last of them: name ours instead.
        err << "qarvex: cannot load the dialog module "
            << QDir::toNativeSeparators(candidates.back()).toStdString() << ": no such file (nor "
            << QDir::toNativeSeparators(candidates.front()).toStdString() << ")" << std::endl;
        return kDialogModuleMissing;
    }
    // The module stays loaded until the process ends: the dialog may end the process from inside it.
    QLibrary module(file);
    if (!module.load()) {
        err << "qarvex: cannot load the dialog module " << QDir::toNativeSeparators(file).toStdString()
            << ": " << module.errorString().toStdString() << std::endl;
        return kDialogModuleMissing;
    }
    const auto run = reinterpret_cast<QarvexRunDialogFunction>(module.resolve(kDialogEntryPoint));
    if (!run) {
        err << "qarvex: the dialog module " << QDir::toNativeSeparators(file).toStdString() << " has no "
            << kDialogEntryPoint << ": " << module.errorString().toStdString() << std::endl;
        return kDialogModuleMissing;
    }
    return run(argc, argv, &ports, language);
}

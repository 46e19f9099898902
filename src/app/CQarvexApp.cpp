#include "CQarvexApp.h"

#include "Accessibility.h"
#include "CAboutDlg.h"
#include "CQarvexDlg.h"
#include "Chrome.h"
#include "CodeLibrary.h"
#include "FileNames.h"
#include "HandlerGuard.h"
#include "LibraryFiles.h"
#include "TeamActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

CQarvexApp::CQarvexApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromLatin1(kInternalName));
    setApplicationVersion(QStringLiteral(QARVEX_VERSION));
    setOrganizationName(QString::fromLatin1(kInternalName));
    UseDialogStyle();
}

CQarvexApp::~CQarvexApp() = default;

bool CQarvexApp::InitInstance(const QStringList& extraPorts, UiLanguage language) {
    InstallLanguage(language);
    const CWorkingFolder where = ChooseWorkingFolder(QDir::currentPath(), applicationDirPath());
    QDir::setCurrent(where.folder);
    CQarvexDlg dlg(nullptr, extraPorts);
    const CTeamLibraryScope team(&dlg);
    ShowWorkingFolder(dlg, where);
    dlg.exec();
    return false;
}

bool CQarvexApp::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded(nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

namespace {

fs::path PathOf(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

QString FromPath(const fs::path& path) {
    return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path.string())));
}

// The library root and the template, as the library names them ("./232Code", "./Config/template.ini").
fs::path LibraryRoot() {
    return fs::path(kCodeLibraryRoot).filename();
}

fs::path TemplateFile() {
    return fs::path(kTemplatePath).lexically_normal();
}

bool IsFolder(const fs::path& path) {
    return TypeOf(path.string(), true) == EntryType::Folder;
}

// What went wrong, in the words of the library's file layer ("没有访问 … 的权限。").
// what is the pattern of the message, with %1 for the reason.
QString Failure(const char* what, const std::error_code& ec, const fs::path& path) {
    return QCoreApplication::translate("CQarvexApp", what)
        .arg(QString::fromUtf8(FileErrorText(ec.default_error_condition().value(), path.string()).c_str()));
}

} // namespace

CWorkingFolder ChooseWorkingFolder(const QString& current, const QString& programFolder) {
    CWorkingFolder where;
    where.folder = QDir(current).absolutePath();
    if (IsFolder(PathOf(current) / LibraryRoot())) {
        return where;
    }
    // The same folder that ./run.sh seeds; not AppDataLocation, which adds the organisation's name too.
    // On Windows %LOCALAPPDATA% when it is set, as ${XDG_DATA_HOME} is on Linux: a script may point it
    // elsewhere.
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#ifdef _WIN32
    if (const QString local = qEnvironmentVariable("LOCALAPPDATA"); !local.isEmpty()) {
        dataHome = QDir::fromNativeSeparators(local);
    }
#endif
    const QString dataFolder = dataHome + QStringLiteral("/qarvex");
    const fs::path data = PathOf(dataFolder);
    std::error_code ec;
    fs::create_directories(data, ec);
    if (ec || !IsFolder(data)) {
        where.problem = Failure(QT_TRANSLATE_NOOP("CQarvexApp", "无法创建数据文件夹：%1"),
                                ec ? ec : std::make_error_code(std::errc::not_a_directory), data);
        return where;
    }
    where.folder = QDir(dataFolder).absolutePath();

    const fs::path samples = PathOf(programFolder) / PathOf(QStringLiteral(QARVEX_SAMPLES_INSTALL_DIR));
    if (!IsFolder(data / LibraryRoot())) {
        if (!IsFolder(samples / LibraryRoot())) {
            where.problem = QCoreApplication::translate("CQarvexApp", "没有找到安装的示例代码库 %1")
                                .arg(FromPath((samples / LibraryRoot()).lexically_normal()));
            return where;
        }
        // Copied beside its place and then renamed, so that a copy cut short is never taken for a library.
        const fs::path copying = data / ".232Code.seeding";
        fs::remove_all(copying, ec);
        fs::copy(samples / LibraryRoot(), copying, fs::copy_options::recursive, ec);
        if (!ec) {
            fs::rename(copying, data / LibraryRoot(), ec);
        }
        if (ec) {
            std::error_code ignored;
            fs::remove_all(copying, ignored);
            where.problem = Failure(QT_TRANSLATE_NOOP("CQarvexApp", "无法从示例复制代码库：%1"), ec,
                                    data / LibraryRoot());
            return where;
        }
        where.seeded = true;
    }
    const fs::path sampleTemplate = samples / TemplateFile();
    if (!fs::exists(fs::symlink_status(data / TemplateFile())) &&
        TypeOf(sampleTemplate.string(), true) == EntryType::File) {
        fs::create_directories((data / TemplateFile()).parent_path(), ec);
        if (!ec) {
            fs::copy_file(sampleTemplate, data / TemplateFile(), fs::copy_options::skip_existing, ec);
        }
        if (ec) {
            where.problem =
                Failure(QT_TRANSLATE_NOOP("CQarvexApp", "无法从示例复制模板：%1"), ec, data / TemplateFile());
        }
    }
    return where;
}

QString WorkingFolderStatus(const CWorkingFolder& where) {
    const QString library = QDir::toNativeSeparators(QDir(where.folder).filePath(QStringLiteral("232Code")));
    if (!where.problem.isEmpty()) {
        return QCoreApplication::translate("CQarvexApp", "代码库：%1（%2）").arg(library, where.problem);
    }
    if (where.seeded) {
        return QCoreApplication::translate("CQarvexApp", "代码库：%1（首次使用，已从安装的示例复制）")
            .arg(library);
    }
    return QCoreApplication::translate("CQarvexApp", "代码库：%1").arg(library) +
           TeamStatusNote(where.folder);
}

void ShowWorkingFolder(CQarvexDlg& dlg, const CWorkingFolder& where) {
    auto* status = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_STATUS));
    if (!status || !status->text().isEmpty()) {
        return;
    }
    const QString text = WorkingFolderStatus(where);
    SetAnnouncedText(*status, text);
    status->setToolTip(text);
}

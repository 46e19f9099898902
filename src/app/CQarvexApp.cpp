#include "CQarvexApp.h"

#include "CAboutDlg.h"
#include "CQarvexDlg.h"
#include "Chrome.h"
#include "HandlerGuard.h"

#include <QLibraryInfo>
#include <QTranslator>

CQarvexApp::CQarvexApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromLatin1(kInternalName));
    setApplicationVersion(QStringLiteral(QARVEX_VERSION));
    setOrganizationName(QString::fromLatin1(kInternalName));
    UseDialogStyle();
}

CQarvexApp::~CQarvexApp() = default;

void LoadChineseTranslations(QCoreApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), folder)) {
            app.installTranslator(translator);
            break;
        }
        delete translator;
    }
}

bool CQarvexApp::InitInstance(const QStringList& extraPorts) {
    LoadChineseTranslations(*this);
    CQarvexDlg dlg(nullptr, extraPorts);
    dlg.exec();
    return false;
}

bool CQarvexApp::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded(nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

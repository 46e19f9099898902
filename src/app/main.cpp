#include "CommandLine.h"
#include "ConsoleCodePage.h"
#include "DialogModule.h"
#include "Language.h"
#include "Windows.h"

#include <QCoreApplication>
#include <QStringList>
#include <iostream>
#ifdef _WIN32
#include <shellapi.h> // CommandLineToArgvW, left out of the lean <windows.h>
#endif

namespace {

// The arguments after the program name. Windows gives them as UTF-16 (the narrow argv holds only what the
// code page can say); elsewhere they are the locale's bytes.
QStringList ProgramArguments(int argc, char** argv) {
    QStringList args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) {
            args << QString::fromWCharArray(wide[i]);
        }
        LocalFree(wide);
    }
#else
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
#endif
    return args;
}

} // namespace

int main(int argc, char** argv) {
    const QStringList args = ProgramArguments(argc, argv);
    // Chosen once, here: the dialog and the commands speak the same language.
    const UiLanguage language = ChosenLanguage(args);
    QStringList extraPorts;
    if (WantsDialog(args, extraPorts)) {
        // Only the dialog needs the widget libraries; they come with its module.
        return RunDialogModule(argc, argv, extraPorts, language, std::cerr);
    }
    // The command line writes UTF-8; a Chinese console shows it only when told so, and gets its own code
    // page back however the command ends.
    const text::CConsoleUtf8 console;
    // A command runs without a window, so it needs no display.
    QCoreApplication app(argc, argv);
    InstallLanguage(language);
    return RunCommandLine(args, std::cout, std::cerr);
}

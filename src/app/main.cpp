#include "CommandLine.h"
#include "DialogModule.h"

#include <QCoreApplication>
#include <QStringList>
#include <iostream>

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    QStringList extraPorts;
    if (WantsDialog(args, extraPorts)) {
        // Only the dialog needs the widget libraries; they come with its module.
        return RunDialogModule(argc, argv, extraPorts, std::cerr);
    }
    // A command runs without a window, so it needs no display.
    QCoreApplication app(argc, argv);
    return RunCommandLine(args, std::cout, std::cerr);
}

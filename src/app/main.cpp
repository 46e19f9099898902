#include "CQarvexApp.h"
#include "CommandLine.h"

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
        CQarvexApp app(argc, argv);
        app.InitInstance(extraPorts);
        return 0;
    }
    // A command runs without a window, so it needs no display.
    QCoreApplication app(argc, argv);
    return RunCommandLine(args, std::cout, std::cerr);
}

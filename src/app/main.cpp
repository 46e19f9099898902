#include "CQarvexApp.h"

#include <QStringList>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QStringList extraPorts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            extraPorts << QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("qarvex %s\n", QARVEX_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "qarvex: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    CQarvexApp app(argc, argv);
    app.InitInstance(extraPorts);
    return 0;
}

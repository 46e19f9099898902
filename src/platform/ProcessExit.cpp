#include "ProcessExit.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::function<void(int)>& ExitFunction() {
    static std::function<void(int)> exit;
    return exit;
}
} // namespace

void ExitProcess(int status) {
    if (ExitFunction()) {
        ExitFunction()(status);
        return;
    }
    std::fflush(nullptr);
    std::exit(status);
}

void SetProcessExit(std::function<void(int)> exit) {
    ExitFunction() = std::move(exit);
}

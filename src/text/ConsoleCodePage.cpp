#include "ConsoleCodePage.h"

#include <atomic>
#include <cstdlib>
#include <exception>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace text {

namespace {

// The code page to give back (0: none) and how; an exit handler may read them on any thread.
std::atomic<unsigned> g_savedCodePage{0};
std::atomic<bool (*)(unsigned)> g_setCodePage{nullptr};
std::terminate_handler g_previousTerminate = nullptr;

void GiveBackAtExit() {
    GiveConsoleCodePageBack();
}

[[noreturn]] void GiveBackAndTerminate() {
    GiveConsoleCodePageBack();
    if (g_previousTerminate) {
        g_previousTerminate();
    }
    std::abort();
}

#ifdef _WIN32
unsigned SystemGet() {
    return ::GetConsoleOutputCP();
}

bool SystemSet(unsigned codePage) {
    return ::SetConsoleOutputCP(codePage) != 0;
}

BOOL WINAPI OnConsoleControl(DWORD /*event*/) {
    GiveConsoleCodePageBack();
    return FALSE;
}
#else
unsigned SystemGet() {
    return 0;
}

bool SystemSet(unsigned /*codePage*/) {
    return false;
}
#endif

// The exit handlers, installed once for the program's lifetime.
void InstallExitHandlers() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    std::atexit(&GiveBackAtExit);
    g_previousTerminate = std::set_terminate(&GiveBackAndTerminate);
#ifdef _WIN32
    ::SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
#endif
}

} // namespace

CConsoleCodePageCalls SystemConsoleCodePageCalls() {
    return {&SystemGet, &SystemSet};
}

CConsoleUtf8::CConsoleUtf8(CConsoleCodePageCalls calls) {
    const unsigned before = calls.get();
    if (before == 0 || before == kUtf8CodePage || !calls.set(kUtf8CodePage)) {
        return;
    }
    g_setCodePage = calls.set;
    g_savedCodePage = before;
    InstallExitHandlers();
}

CConsoleUtf8::~CConsoleUtf8() {
    GiveConsoleCodePageBack();
}

void GiveConsoleCodePageBack() {
    const unsigned codePage = g_savedCodePage.exchange(0);
    bool (*set)(unsigned) = g_setCodePage.load();
    if (codePage != 0 && set) {
        set(codePage);
    }
}

} // namespace text

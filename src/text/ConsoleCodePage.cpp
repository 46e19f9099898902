#include "ConsoleCodePage.h"
#include "Windows.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

namespace text {

namespace {

// The code page to give back (0: none) and how; an exit handler may read them on any thread.
std::atomic<unsigned> g_savedCodePage{0};
std::atomic<bool (*)(unsigned)> g_setCodePage{nullptr};
std::terminate_handler g_previousTerminate = nullptr;
std::atomic<bool> g_commandTakesCtrlC{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag must be usable in a signal handler");

// What the program wrote is shown in UTF-8 still: it goes out before the code page changes back.
void FlushOutput() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

void GiveBackAtExit() {
    FlushOutput();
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

// The handlers run last-registered first, the C library's (which calls the SIGINT handler) before or after
// this one: OnConsoleControl asks whether the command takes the Ctrl-C. FALSE passes the event on.
BOOL WINAPI ConsoleControlHandler(DWORD event) {
    OnConsoleControl(event == CTRL_C_EVENT);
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
    ::SetConsoleCtrlHandler(&ConsoleControlHandler, TRUE);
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
    FlushOutput();
    GiveConsoleCodePageBack();
}

void SetCommandTakesCtrlC(bool takes) {
    g_commandTakesCtrlC = takes;
}

void OnConsoleControl(bool ctrlC) {
    if (!ctrlC || !g_commandTakesCtrlC) {
        GiveConsoleCodePageBack();
    }
}

void GiveConsoleCodePageBack() {
    const unsigned codePage = g_savedCodePage.exchange(0);
    bool (*set)(unsigned) = g_setCodePage.load();
    if (codePage != 0 && set) {
        set(codePage);
    }
}

} // namespace text

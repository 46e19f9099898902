// The console's output code page while the command line runs: UTF-8, which is what the command line writes
// (a Chinese console is at 936 otherwise), and the code page it had given back on every way out. Plain
// C++; on systems without a console code page it does nothing.
#pragma once

namespace text {

constexpr unsigned kUtf8CodePage = 65001;

// How the console's output code page is read and set; the system's calls, or a test's.
struct CConsoleCodePageCalls {
    unsigned (*get)();           // the code page, 0 where there is no console
    bool (*set)(unsigned pages); // true when the console took it
};

// The system's: GetConsoleOutputCP and SetConsoleOutputCP on Windows, none elsewhere.
CConsoleCodePageCalls SystemConsoleCodePageCalls();

// Sets the console to UTF-8 for its lifetime and gives the code page before back (after flushing
// std::cout, std::cerr and the C streams, so that their text is still shown as UTF-8) when it ends, when the
// program ends through exit(), when it is ended by std::terminate (an exception nothing caught), and on
// Windows when Ctrl-C, Ctrl-Break or closing the console ends it (a console control handler, after which
// the handlers before it, the program's own or the system's default, decide). Nothing changes without a
// console, when it is at UTF-8 already, or when it refuses UTF-8. One at a time.
class CConsoleUtf8 {
public:
    explicit CConsoleUtf8(CConsoleCodePageCalls calls = SystemConsoleCodePageCalls());
    ~CConsoleUtf8();
    CConsoleUtf8(const CConsoleUtf8&) = delete;
    CConsoleUtf8& operator=(const CConsoleUtf8&) = delete;
};

// Whether the command running takes Ctrl-C itself (a download cancels on it): the console control handler
// leaves the code page then, since the program goes on. The command's handler sets it back to false as it
// takes a Ctrl-C, so that the next one, which ends the program, gives the code page back. Safe from a
// signal handler.
void SetCommandTakesCtrlC(bool takes);

// What the console control handler does: gives the code page back, unless the event is a Ctrl-C (ctrlC)
// that the command takes itself. Ctrl-Break and closing the console end the program always.
void OnConsoleControl(bool ctrlC);

// Gives the console the code page it had back now; only the first call after CConsoleUtf8 set UTF-8 does
// anything. Safe from a signal or console control handler's thread.
void GiveConsoleCodePageBack();

} // namespace text

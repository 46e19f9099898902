// qarvex write --brand 品牌 --model 型号 --port 设备路径 …: a download of the model to the unit on the port,
// exactly as the dialog's 写入一体机 runs it; progress on stderr, the outcome on stdout, Ctrl-C cancels.
#include "CommandSupport.h"
#include "Commands.h"
#include "ConsoleCodePage.h"
#include "Download.h"
#include "PortLine.h"
#include "ReceivePath.h"
#include "SerialControl.h"
#include "TeamLibrary.h"
#include "Text.h"
#include "Version.h"

#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <ostream>
#include <string>

// How Ctrl-C reaches the command is the one thing that differs per system: its headers here, its
// functions below.
#ifdef Q_OS_UNIX
#include <unistd.h>
#else
#include <io.h>
#endif

namespace cli {

namespace {

// Ctrl-C during a download asks the sender to stop, as the dialog's cancel button does: it sends CAN and
// the outcome is the user's cancel. A second Ctrl-C ends the program at once. The flag is a lock-free
// atomic, safe in a signal handler and across threads: on Windows the handler runs on a thread of its own.
std::atomic<bool> g_bInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free,
              "the interrupt flag must be usable in a signal handler");

// The note Ctrl-C prints, in the interface's words, ready before the handler is installed (a signal handler
// may only write bytes that are there).
std::string g_interruptNote;

#ifdef Q_OS_UNIX
// Unix: sigaction, the handler reset to the default as it is called (SA_RESETHAND), so that a second Ctrl-C
// ends the program.
using CInterruptHandler = struct sigaction;

void WriteInterruptNote() {
    if (::write(STDERR_FILENO, g_interruptNote.data(), g_interruptNote.size()) < 0) {
        // Nothing to do about a lost note.
    }
}

void ResetInterruptHandlerInHandler() {}

CInterruptHandler InstallInterruptHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    CInterruptHandler previous{};
    sigaction(SIGINT, &action, &previous);
    return previous;
}

void RestoreInterruptHandler(const CInterruptHandler& previous) {
    sigaction(SIGINT, &previous, nullptr);
}
#else
// Windows: signal(). The C library calls the handler on a thread of its own and sets SIGINT back to the
// default before it does; the handler sets it so as well, for a C library that does not.
using CInterruptHandler = void (*)(int);

void WriteInterruptNote() {
    if (::_write(2, g_interruptNote.data(), unsigned(g_interruptNote.size())) < 0) {
        // Nothing to do about a lost note.
    }
}

void ResetInterruptHandlerInHandler() {
    std::signal(SIGINT, SIG_DFL);
}

CInterruptHandler InstallInterruptHandler(void (*handler)(int)) {
    return std::signal(SIGINT, handler);
}

void RestoreInterruptHandler(const CInterruptHandler& previous) {
    std::signal(SIGINT, previous);
}
#endif

extern "C" void OnInterrupt(int) {
    ResetInterruptHandlerInHandler();
    g_bInterrupted = true;
    // The next Ctrl-C ends the program: the console gets its code page back then.
    text::SetCommandTakesCtrlC(false);
    WriteInterruptNote();
}

class CInterruptScope {
public:
    CInterruptScope() {
        g_bInterrupted = false;
        g_interruptNote =
            Utf8(QCoreApplication::translate("CommandLine", "正在取消…（再按 Ctrl-C 立即退出）")) + "\n";
        text::SetCommandTakesCtrlC(true);
        m_previous = InstallInterruptHandler(OnInterrupt);
    }
    ~CInterruptScope() {
        RestoreInterruptHandler(m_previous);
        text::SetCommandTakesCtrlC(false);
    }
    CInterruptScope(const CInterruptScope&) = delete;
    CInterruptScope& operator=(const CInterruptScope&) = delete;

private:
    CInterruptHandler m_previous{};
};

bool IsOutcomeMessage(const std::string& text) {
    for (CTransferOutcome outcome :
         {CTransferOutcome::Completed, CTransferOutcome::NoAnswer, CTransferOutcome::UnitCancelledAtStart,
          CTransferOutcome::UnitCancelledInBlocks, CTransferOutcome::RetriesExceeded,
          CTransferOutcome::UserCancelled}) {
        if (text == OutcomeMessage(outcome)) {
            return true;
        }
    }
    return false;
}

// The edges of a download from the command line: progress and passing messages go to err, the outcome
// is printed by the caller, and Ctrl-C cancels.
class CConsoleEdges : public CDownloadEdges {
public:
    explicit CConsoleEdges(std::ostream& err) : m_err(err) {}

    void ShowMessage(const QString& text) override {
        if (!IsOutcomeMessage(Utf8(text))) {
            m_err << Utf8(text) << std::endl;
        }
    }
    void ShowStatus(const QString& text) override { m_err << Utf8(text) << std::endl; }
    bool CancelRequested() override { return g_bInterrupted; }
    void ShowLogFailure(const QString& text) override {
        m_err << kProgram << ": " << Utf8(text) << std::endl;
    }

private:
    std::ostream& m_err;
};

// Opens the port exactly as the dialog's 打开串口 does.
void OpenPort(CSerialControl& comm, const CCommandRequest& request) {
    comm.SetPortName(request.m_strPort);
    OpenLinkPort(comm, request.m_strLinkBaud);
}

// How long the end waits for the port's last bytes (a safety limit: they take milliseconds).
constexpr int kDrainLimitMs = 1000;

} // namespace

int RunWrite(const CCommandRequest& request, std::ostream& out, std::ostream& err) {
    const CCheckedModel model = LoadNamedModel(request.m_strBrand, request.m_strModel);

    CSerialControl comm;
    CReceivePath receivePath(comm);
    try {
        OpenPort(comm, request);
    } catch (const CCommError& error) {
        Refuse(FromUtf8(error.what()));
    }
    err << Utf8(QCoreApplication::translate("CommandLine", "已打开串口 %1，速率 %2")
                    .arg(request.m_strPort, request.m_strLinkBaud))
        << std::endl;

    CDownloadSettings settings;
    settings.m_nProtocol = request.m_nProtocol;
    settings.m_nDelaySeconds = request.m_nDelaySeconds;

    CInterruptScope interrupts;
    CConsoleEdges edges(err);
    CDownloadNames names;
    names.m_strVersion = kFileVersion;
    names.m_strBrand = Utf8(request.m_strBrand);
    names.m_strModel = Utf8(request.m_strModel);
    // In a team library that keeps its logs, this machine's own log there.
    SetDownloadLogPath(team::TeamLogPath(team::CGit("."), team::MachineName()));
    CDownloadLog log;
    CTransferResult result;
    try {
        result = RunLoggedPortDownload(receivePath, settings, model, edges, names, log);
    } catch (const std::exception& error) {
        // The line failed during the download; nothing more was sent.
        err << kProgram << ": " << error.what() << std::endl;
        return kExitTransferFailed;
    }
    // The last bytes (the answer to the unit's cancel, the CANs of a cancel) leave before the program ends.
    comm.FinishOutput(kDrainLimitMs);
    out << result.m_strMessage << '\n';
    out.flush();
    return result.m_outcome == CTransferOutcome::Completed ? kExitDone : kExitTransferFailed;
}

} // namespace cli

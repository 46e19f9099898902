// qarvex write --brand 品牌 --model 型号 --port 设备路径 …: a download of the model to the unit on the port,
// exactly as the dialog's 写入一体机 runs it; progress on stderr, the outcome on stdout, Ctrl-C cancels.
#include "CMSComm.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "Download.h"
#include "PortLine.h"
#include "ReceivePath.h"
#include "Text.h"

#include <QElapsedTimer>
#include <csignal>
#include <ostream>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace cli {

namespace {

// Ctrl-C during a download asks the sender to stop, as the dialog's cancel button does: it sends CAN and
// the outcome is the user's cancel. A second Ctrl-C ends the program at once.
volatile std::sig_atomic_t g_bInterrupted = 0;

extern "C" void OnInterrupt(int) {
    g_bInterrupted = 1;
#ifdef Q_OS_UNIX
    static const char note[] = "正在取消…（再按 Ctrl-C 立即退出）\n";
    if (::write(STDERR_FILENO, note, sizeof note - 1) < 0) {
        // Nothing to do about a lost note.
    }
#else
    std::signal(SIGINT, SIG_DFL);
#endif
}

class CInterruptScope {
public:
    CInterruptScope() {
        g_bInterrupted = 0;
#ifdef Q_OS_UNIX
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previous);
#else
        m_previous = std::signal(SIGINT, OnInterrupt);
#endif
    }
    ~CInterruptScope() {
#ifdef Q_OS_UNIX
        sigaction(SIGINT, &m_previous, nullptr);
#else
        std::signal(SIGINT, m_previous);
#endif
    }
    CInterruptScope(const CInterruptScope&) = delete;
    CInterruptScope& operator=(const CInterruptScope&) = delete;

private:
#ifdef Q_OS_UNIX
    struct sigaction m_previous {};
#else
    void (*m_previous)(int) = SIG_DFL;
#endif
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
    bool CancelRequested() override { return g_bInterrupted != 0; }

private:
    std::ostream& m_err;
};

// Opens the port exactly as the dialog's 打开串口 does.
void OpenPort(CMSComm& comm, const CCommandRequest& request) {
    comm.SetPortName(request.m_strPort);
    OpenLinkPort(comm, request.m_strLinkBaud);
}

// The last bytes (the answer to the unit's cancel, the CANs of a cancel) leave before the program ends.
void DrainOutput(const CMSComm& comm) {
    QElapsedTimer timer;
    timer.start();
    while (comm.GetPortOpen() && comm.Port().bytesToWrite() > 0 && timer.elapsed() < 1000) {
        PumpEventsFor(10);
    }
}

} // namespace

int RunWrite(const CCommandRequest& request, std::ostream& out, std::ostream& err) {
    const CCheckedModel model = LoadNamedModel(request.m_strBrand, request.m_strModel);

    CMSComm comm;
    CReceivePath receivePath(comm);
    try {
        OpenPort(comm, request);
    } catch (const CCommError& error) {
        Refuse(FromUtf8(error.what()));
    }
    err << Utf8(QStringLiteral("已打开串口 %1，速率 %2").arg(request.m_strPort, request.m_strLinkBaud))
        << std::endl;

    CDownloadSettings settings;
    settings.m_nProtocol = request.m_nProtocol;
    settings.m_nDelaySeconds = request.m_nDelaySeconds;

    CInterruptScope interrupts;
    CConsoleEdges edges(err);
    CTransferResult result;
    try {
        result = RunPortDownload(receivePath, settings, model, edges);
    } catch (const std::exception& error) {
        // The line failed during the download; nothing more was sent.
        err << kProgram << ": " << error.what() << std::endl;
        return kExitTransferFailed;
    }
    DrainOutput(comm);
    out << result.m_strMessage << '\n';
    out.flush();
    return result.m_outcome == CTransferOutcome::Completed ? kExitDone : kExitTransferFailed;
}

} // namespace cli

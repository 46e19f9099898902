// qarvex-unit: plays the projector all-in-one unit, or a projector, on a pseudo-terminal. See UnitHelpText
// for its use.
#include "UnitOptions.h"
#include "UnitProjector.h"
#include "UnitPty.h"
#include "UnitReceiver.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

int g_nStopWrite = -1;

extern "C" void OnStopSignal(int) {
    const int savedErrno = errno;
    const char mark = 's';
    if (write(g_nStopWrite, &mark, 1) < 0) {
        // The pipe is full, so a stop is already waiting to be seen.
    }
    errno = savedErrno;
}

// A signal only writes to a pipe; every wait of the unit watches its other end.
int InstallStopSignals() {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    for (int fd : fds) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    g_nStopWrite = fds[1];
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return fds[0];
}

// Before --once ends the line, the tool must get the unit's last answer: closing the master side drops
// what the tool has not read yet. Without an answer to EOT the sender repeats it; those are let pass.
void FinishLine(const CUnitPty& pty, CUnitPort& port, const CUnitOptions& options) {
    if (options.m_bNoEotAck) {
        port.DropUntilQuiet(options.m_nByteTimeoutMs);
    }
    // A write reaches the slave side a moment after it returns.
    const int settleMs = 50;
    port.Pause(settleMs);
    for (int waitedMs = 0; !pty.InputTaken() && waitedMs < options.m_nByteTimeoutMs; waitedMs += settleMs) {
        port.Pause(settleMs);
    }
}

} // namespace

int main(int argc, char** argv) {
    CUnitOptions options;
    try {
        options = ParseUnitOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const CUnitUsageError& error) {
        std::cerr << "qarvex-unit: " << error.what() << '\n';
        return 2;
    }
    if (options.m_bHelp) {
        std::cout << UnitHelpText();
        return 0;
    }
    if (options.m_bVersion) {
        std::cout << "qarvex-unit " << QARVEX_VERSION << '\n';
        return 0;
    }

    const int stopFd = InstallStopSignals();
    if (stopFd < 0) {
        std::cerr << "qarvex-unit: cannot make the stop pipe\n";
        return 1;
    }
    try {
        CUnitPty pty;
        if (!options.m_strLink.empty()) {
            pty.MakeLink(options.m_strLink);
        }
        std::cout << pty.SlavePath() << std::endl;

        CUnitPort port(pty.MasterFd(), stopFd);
        if (options.m_bProjector) {
            CUnitProjector projector(port, pty, options, std::cout);
            try {
                for (;;) {
                    projector.RunCommand();
                }
            } catch (const CUnitStopped&) {
                std::cout.flush();
                return 0;
            }
        }
        CUnitReceiver receiver(port, options, std::cout);
        try {
            for (;;) {
                const bool ok = receiver.RunDownload();
                if (options.m_bOnce) {
                    FinishLine(pty, port, options);
                    return ok ? 0 : 1;
                }
            }
        } catch (const CUnitStopped&) {
            receiver.ReportStray();
            std::cout.flush();
            return 0;
        }
    } catch (const std::exception& error) {
        std::cerr << "qarvex-unit: " << error.what() << '\n';
        return 1;
    }
}

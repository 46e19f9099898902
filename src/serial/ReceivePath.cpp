#include "ReceivePath.h"

#include "SerialControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <climits>

namespace {

class CQtWaitEnvironment : public CWaitEnvironment {
public:
    std::uint32_t TickCount() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }

    void ProcessEvents(std::uint32_t maxWaitMs) override {
        if (maxWaitMs == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return;
        }
        // The timer wakes the event loop at the deadline if nothing else does first.
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        deadline.start(static_cast<int>(maxWaitMs > INT_MAX ? INT_MAX : maxWaitMs));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
};

CQtWaitEnvironment g_qtWaitEnvironment;
CWaitEnvironment* g_waitEnvironment = &g_qtWaitEnvironment;

} // namespace

CReceivePath::CReceivePath(CSerialControl& comm) : m_comm(comm) {
    m_connection = QObject::connect(&m_comm, &CSerialControl::OnComm, [this] { OnComm(); });
}

CReceivePath::~CReceivePath() {
    QObject::disconnect(m_connection);
}

void CReceivePath::OnComm() {
    // Called from Qt's event dispatch: an error here goes back to the serial control without a message.
    try {
        if (m_comm.GetCommEvent() == kComEvReceive) {
            StoreChunk(m_comm.GetInput());
        }
    } catch (...) {
    }
}

void CReceivePath::StoreChunk(const QByteArray& chunk) {
    if (!chunk.isEmpty()) {
        m_rxFirstByte = static_cast<std::uint8_t>(chunk[0]);
        // Of a chunk longer than what is kept, only its newest bytes could stay anyway.
        const qsizetype first =
            chunk.size() > kMaxPendingReplyBytes ? chunk.size() - kMaxPendingReplyBytes : 0;
        for (qsizetype i = first; i < chunk.size(); ++i) {
            m_pending.push_back(static_cast<std::uint8_t>(chunk[i]));
        }
    } else if (m_pending.empty()) {
        m_pending.push_back(m_rxFirstByte);
    }
    while (m_pending.size() > static_cast<std::size_t>(kMaxPendingReplyBytes)) {
        m_pending.pop_front();
    }
}

void CReceivePath::DropPendingReplies() {
    m_pending.clear();
}

std::uint8_t CReceivePath::WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) {
    CWaitEnvironment& environment = WaitEnvironment();
    timedOut = 0;
    const std::uint32_t start = environment.TickCount();
    // The unsigned difference stays right when the tick count wraps during the wait.
    for (std::uint32_t elapsed = 0; elapsed < timeoutMs;
         elapsed = static_cast<std::uint32_t>(environment.TickCount() - start)) {
        // With a byte pending, only the events already waiting are handled (they may bring a later chunk);
        // otherwise the wait sleeps until an event comes or the time is up.
        environment.ProcessEvents(ReplyReady() ? 0 : timeoutMs - elapsed);
        if (ReplyReady()) {
            const std::uint8_t byte = m_pending.front();
            m_pending.pop_front();
            return byte;
        }
    }
    timedOut = 1;
    return 0;
}

CWaitEnvironment& WaitEnvironment() {
    return *g_waitEnvironment;
}

void SetWaitEnvironment(CWaitEnvironment* environment) {
    g_waitEnvironment = environment ? environment : &g_qtWaitEnvironment;
}

void PumpEventsFor(std::uint32_t ms) {
    CWaitEnvironment& environment = WaitEnvironment();
    const std::uint32_t start = environment.TickCount();
    for (std::uint32_t elapsed = 0; elapsed < ms;
         elapsed = static_cast<std::uint32_t>(environment.TickCount() - start)) {
        environment.ProcessEvents(ms - elapsed);
    }
}

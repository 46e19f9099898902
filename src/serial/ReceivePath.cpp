#include "ReceivePath.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <climits>
#include <deque>

QByteArray g_rxArray;
std::uint8_t g_rxFirstByte = 0;
std::uint8_t g_replyByte = 0;
int g_replyReady = 0;

namespace {

// Every pending reply byte, oldest first. g_replyByte and g_replyReady show its front; they are what
// counts, so code that clears g_replyReady (or sets the pair itself) is obeyed here.
std::deque<std::uint8_t> g_pendingReplies;

std::deque<std::uint8_t>& PendingReplies() {
    if (g_replyReady != 1) {
        g_pendingReplies.clear();
    } else if (g_pendingReplies.empty()) {
        g_pendingReplies.push_back(g_replyByte);
    } else {
        g_pendingReplies.front() = g_replyByte;
    }
    return g_pendingReplies;
}

void ShowFrontOfPendingReplies() {
    g_replyReady = g_pendingReplies.empty() ? 0 : 1;
    g_replyByte = g_pendingReplies.empty() ? 0 : g_pendingReplies.front();
}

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

void StoreReceiveChunk(const QByteArray& chunk) {
    g_rxArray = chunk;
    std::deque<std::uint8_t>& pending = PendingReplies();
    if (!chunk.isEmpty()) {
        g_rxFirstByte = static_cast<std::uint8_t>(chunk[0]);
        // Of a chunk longer than what is kept, only its newest bytes could stay anyway.
        const qsizetype first =
            chunk.size() > kMaxPendingReplyBytes ? chunk.size() - kMaxPendingReplyBytes : 0;
        for (qsizetype i = first; i < chunk.size(); ++i) {
            pending.push_back(static_cast<std::uint8_t>(chunk[i]));
        }
    } else if (pending.empty()) {
        pending.push_back(g_rxFirstByte);
    }
    while (pending.size() > static_cast<std::size_t>(kMaxPendingReplyBytes)) {
        pending.pop_front();
    }
    ShowFrontOfPendingReplies();
}

void DropPendingReplies() {
    PendingReplies().clear();
    ShowFrontOfPendingReplies();
}

CWaitEnvironment& WaitEnvironment() {
    return *g_waitEnvironment;
}

void SetWaitEnvironment(CWaitEnvironment* environment) {
    g_waitEnvironment = environment ? environment : &g_qtWaitEnvironment;
}

std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) {
    CWaitEnvironment& environment = WaitEnvironment();
    timedOut = 0;
    const std::uint32_t start = environment.TickCount();
    // The unsigned difference stays right when the tick count wraps during the wait.
    for (std::uint32_t elapsed = 0; elapsed < timeoutMs;
         elapsed = static_cast<std::uint32_t>(environment.TickCount() - start)) {
        // With a byte pending, only the events already waiting are handled (they may bring a later chunk);
        // otherwise the wait sleeps until an event comes or the time is up.
        environment.ProcessEvents(g_replyReady == 1 ? 0 : timeoutMs - elapsed);
        if (g_replyReady == 1) {
            std::deque<std::uint8_t>& pending = PendingReplies();
            const std::uint8_t byte = pending.front();
            pending.pop_front();
            ShowFrontOfPendingReplies();
            return byte;
        }
    }
    timedOut = 1;
    return 0;
}

void PumpEventsFor(std::uint32_t ms) {
    CWaitEnvironment& environment = WaitEnvironment();
    const std::uint32_t start = environment.TickCount();
    for (std::uint32_t elapsed = 0; elapsed < ms;
         elapsed = static_cast<std::uint32_t>(environment.TickCount() - start)) {
        environment.ProcessEvents(ms - elapsed);
    }
}

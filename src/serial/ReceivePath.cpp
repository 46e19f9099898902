#include "ReceivePath.h"

#include <QCoreApplication>
#include <QElapsedTimer>

QByteArray g_rxArray;
std::uint8_t g_rxFirstByte = 0;
std::uint8_t g_replyByte = 0;
int g_replyReady = 0;

void StoreReceiveChunk(const QByteArray& chunk) {
    g_rxArray = chunk;
    if (!chunk.isEmpty()) {
        g_rxFirstByte = static_cast<std::uint8_t>(chunk[0]);
    }
    g_replyByte = g_rxFirstByte;
    g_replyReady = 1;
}

std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) {
    timedOut = 0;
    QElapsedTimer timer;
    timer.start();
    while (static_cast<std::uint64_t>(timer.elapsed()) < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        if (g_replyReady == 1) {
            g_replyReady = 0;
            const std::uint8_t byte = g_replyByte;
            g_replyByte = 0;
            return byte;
        }
    }
    timedOut = 1;
    return 0;
}

#include "PortLine.h"

#include "CMSComm.h"
#include "ReceivePath.h"

#include <QByteArray>

void CPortSenderLine::Write(const std::vector<std::uint8_t>& bytes) {
    m_comm.SetOutput(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

std::uint8_t CPortSenderLine::WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) {
    return ::WaitForReply(timeoutMs, timedOut);
}

void CPortSenderLine::Pause(std::uint32_t ms) {
    PumpEventsFor(ms);
}

void CPortSenderLine::ShowMessage(const std::string& text) {
    if (m_onMessage) {
        m_onMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
}

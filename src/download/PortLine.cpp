#include "PortLine.h"

#include "CMSComm.h"
#include "ReceivePath.h"

#include <QByteArray>
#include <algorithm>

CPortSenderLine::CPortSenderLine(CMSComm& comm) : m_comm(comm) {
    m_lineFailed = QObject::connect(&m_comm, &CMSComm::LineFailed,
                                    [this](const QString& description) { m_strLineFailure = description; });
}

CPortSenderLine::~CPortSenderLine() {
    QObject::disconnect(m_lineFailed);
}

void CPortSenderLine::ThrowIfLineGone() const {
    if (!m_strLineFailure.isEmpty() && !m_comm.GetPortOpen()) {
        throw CCommError(m_strLineFailure.toStdString());
    }
}

void CPortSenderLine::Write(const std::vector<std::uint8_t>& bytes) {
    ThrowIfLineGone();
    m_comm.SetOutput(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

std::uint8_t CPortSenderLine::WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) {
    const std::uint32_t start = WaitEnvironment().TickCount();
    for (;;) {
        const std::uint32_t elapsed = WaitEnvironment().TickCount() - start;
        if (elapsed >= timeoutMs) {
            // A limit of 0 times out at once and leaves a pending byte pending.
            return ::WaitForReply(0, timedOut);
        }
        const std::uint8_t byte = ::WaitForReply(std::min(timeoutMs - elapsed, kWaitSliceMs), timedOut);
        if (!timedOut) {
            return byte;
        }
        ThrowIfLineGone();
        if (CancelRequested()) {
            timedOut = 1;
            return 0;
        }
    }
}

void CPortSenderLine::DropPendingReplies() {
    WaitEnvironment().ProcessEvents(0);
    ::DropPendingReplies();
}

void CPortSenderLine::Pause(std::uint32_t ms) {
    PumpEventsFor(ms);
}

void CPortSenderLine::ShowMessage(const std::string& text) {
    if (m_onMessage) {
        m_onMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
}

#include "PortLine.h"

#include "CMSComm.h"
#include "ReceivePath.h"

#include <QByteArray>
#include <algorithm>

namespace {

QString FromUtf8Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CPortSenderLine::CPortSenderLine(CReceivePath& receivePath, CDownloadEdges& edges)
    : m_receivePath(receivePath), m_comm(receivePath.Comm()), m_edges(edges) {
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
            return m_receivePath.WaitForReply(0, timedOut);
        }
        const std::uint8_t byte =
            m_receivePath.WaitForReply(std::min(timeoutMs - elapsed, kWaitSliceMs), timedOut);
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
    m_receivePath.DropPendingReplies();
}

void CPortSenderLine::Pause(std::uint32_t ms) {
    m_edges.ShowStatus(FromUtf8Text(PauseText(ms)));
    PumpEventsFor(ms);
}

void CPortSenderLine::ShowMessage(const std::string& text) {
    m_edges.ShowMessage(FromUtf8Text(text));
}

void CPortSenderLine::Progress(CTransferPhase phase, int count, int total) {
    m_edges.ShowProgress(FromUtf8Text(ProgressText(phase, count, total)));
}

bool CPortSenderLine::CancelRequested() {
    return m_edges.CancelRequested();
}

CTransferResult RunPortDownload(CReceivePath& receivePath, const CDownloadSettings& settings,
                                const CCheckedModel& model, CDownloadEdges& edges) {
    CPortSenderLine line(receivePath, edges);
    return RunDownload(line, settings, model);
}

#include "PortLine.h"

#include "ReceivePath.h"
#include "SerialControl.h"

#include <QByteArray>
#include <algorithm>
#include <ctime>
#include <exception>

namespace {

QString FromUtf8Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CPortSenderLine::CPortSenderLine(CReceivePath& receivePath, CDownloadEdges& edges)
    : m_receivePath(receivePath), m_comm(receivePath.Comm()), m_edges(edges) {
    m_lineFailed = QObject::connect(&m_comm, &CSerialControl::LineFailed,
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

CTransferResult RunLoggedPortDownload(CReceivePath& receivePath, const CDownloadSettings& settings,
                                      const CCheckedModel& model, CDownloadEdges& edges,
                                      const CDownloadNames& names, CDownloadLog& log) {
    CDownloadRecord record;
    record.m_strTime = IsoLocalTime(std::time(nullptr));
    record.m_strVersion = names.m_strVersion;
    record.m_strBrand = names.m_strBrand;
    record.m_strModel = names.m_strModel;
    record.m_strPort = receivePath.Comm().PortName().toStdString();
    record.m_strLinkBaud = receivePath.Comm().GetSettings().section(QLatin1Char(','), 0, 0).toStdString();
    record.m_nProtocol = settings.m_nProtocol;
    record.m_nDelaySeconds = settings.m_nDelaySeconds;
    const std::uint32_t start = WaitEnvironment().TickCount();
    auto writeLine = [&](const std::string& outcome) {
        record.m_strOutcome = outcome;
        record.m_nDurationMs = WaitEnvironment().TickCount() - start;
        const std::string why = log.Append(record);
        if (!why.empty()) {
            edges.ShowLogFailure(FromUtf8Text(why));
        }
    };
    CTransferResult result;
    try {
        // A code set that breaks the limits throws std::length_error here, before the unit hears anything;
        // its line then has no image.
        const std::vector<std::uint8_t> image = BuildConfigImage(model, settings.m_nDelaySeconds);
        record.m_bHasImage = true;
        record.m_nImageLength = image.size();
        record.m_nImageCrc = Crc32(image);
        CPortSenderLine line(receivePath, edges);
        result = RunDownloadOfImage(line, settings, image);
    } catch (const std::exception& error) {
        // The line is written before the failure goes on to the caller; telling a failure of the log must
        // not hide it.
        try {
            writeLine(error.what());
        } catch (...) {
        }
        throw;
    }
    // The log is data: its outcome column keeps the Chinese message whatever the interface speaks.
    writeLine(OutcomeSourceMessage(result.m_outcome));
    return result;
}

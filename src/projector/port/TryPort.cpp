#include "TryPort.h"

#include "ModelCheck.h"
#include "ReceivePath.h"
#include "SerialControl.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <utility>

namespace {

// The settings text's letter of each parity code, at the code's position.
constexpr char kParityLetters[kMaxParityCode + 1] = {'n', 'o', 'e', 'm', 's'};

// The longest piece of a wait between two looks at the line.
constexpr std::uint32_t kWaitSliceMs = 100;

// Takes every byte already pending on path, without waiting.
void TakePendingInto(CReceivePath& path, std::vector<std::uint8_t>& bytes) {
    while (path.ReplyReady()) {
        std::uint8_t timedOut = 0;
        bytes.push_back(path.WaitForReply(1, timedOut));
    }
}

// The exchange's line bound to the serial control behind a receive path.
class CPortTryLine : public CTryLine {
public:
    explicit CPortTryLine(CReceivePath& path) : m_path(path), m_comm(path.Comm()) {
        m_lineFailed =
            QObject::connect(&m_comm, &CSerialControl::LineFailed,
                             [this](const QString& description) { m_strLineFailure = description; });
    }
    ~CPortTryLine() override { QObject::disconnect(m_lineFailed); }
    CPortTryLine(const CPortTryLine&) = delete;
    CPortTryLine& operator=(const CPortTryLine&) = delete;

    void Write(const std::vector<std::uint8_t>& bytes) override {
        ThrowIfLineGone();
        m_comm.SetOutput(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    }

    // Waits in slices, so that a line that went away ends the wait at once instead of after its whole time.
    std::vector<std::uint8_t> Read(std::uint32_t waitMs) override {
        std::vector<std::uint8_t> chunk;
        const std::uint32_t start = TickCount();
        for (;;) {
            const std::uint32_t elapsed = TickCount() - start;
            if (elapsed >= waitMs) {
                WaitEnvironment().ProcessEvents(0);
                TakePending(chunk);
                if (chunk.empty()) {
                    ThrowIfLineGone();
                }
                return chunk;
            }
            std::uint8_t timedOut = 0;
            const std::uint8_t byte = m_path.WaitForReply(std::min(waitMs - elapsed, kWaitSliceMs), timedOut);
            if (!timedOut) {
                chunk.push_back(byte);
                TakePending(chunk);
                return chunk;
            }
            ThrowIfLineGone();
        }
    }

    std::uint32_t TickCount() override { return WaitEnvironment().TickCount(); }

private:
    void TakePending(std::vector<std::uint8_t>& chunk) { TakePendingInto(m_path, chunk); }

    void ThrowIfLineGone() const {
        if (!m_strLineFailure.isEmpty() && !m_comm.GetPortOpen()) {
            throw CCommError(m_strLineFailure.toStdString());
        }
    }

    CReceivePath& m_path;
    CSerialControl& m_comm;
    QString m_strLineFailure;
    QMetaObject::Connection m_lineFailed;
};

std::uint32_t SettingsBaudRate(const QString& settings) {
    return settings.section(QLatin1Char(','), 0, 0).trimmed().toUInt();
}

} // namespace

QString TrySettingsText(int baud, int parity) {
    if (baud <= 0 || static_cast<std::uint32_t>(baud) > kMaxModelBaudRate) {
        throw CCommError(QCoreApplication::translate("TryPort", "波特率无效：%1（应为 1 到 %2）。")
                             .arg(baud)
                             .arg(kMaxModelBaudRate)
                             .toStdString());
    }
    if (parity < 0 || static_cast<std::uint32_t>(parity) > kMaxParityCode) {
        throw CCommError(QCoreApplication::translate("TryPort", "校验方式无效：%1（应为 0 到 %2）。")
                             .arg(parity)
                             .arg(kMaxParityCode)
                             .toStdString());
    }
    return QStringLiteral("%1,%2,8,1").arg(baud).arg(QLatin1Char(kParityLetters[parity]));
}

void ApplyTrySettings(CSerialControl& comm, int baud, int parity) {
    comm.SetSettings(TrySettingsText(baud, parity));
}

CTrySettingsScope::CTrySettingsScope(CSerialControl& comm, int baud, int parity)
    : m_comm(comm), m_strPrevious(comm.GetSettings()) {
    try {
        ApplyTrySettings(comm, baud, parity);
    } catch (...) {
        RestorePrevious();
        throw;
    }
}

CTrySettingsScope::~CTrySettingsScope() {
    RestorePrevious();
}

void CTrySettingsScope::RestorePrevious() noexcept {
    try {
        m_comm.SetSettings(m_strPrevious);
    } catch (...) {
        // The port went away or refuses; the next open sets the line again.
    }
}

void OpenTryPort(CSerialControl& comm, int baud, int parity) {
    comm.SetInputMode(1);
    ApplyTrySettings(comm, baud, parity);
    comm.SetRThreshold(1);
    comm.SetInputLen(0);
    comm.SetPortOpen(true);
    comm.SetInBufferCount(0);
    comm.SetOutBufferCount(0);
}

CTryOutcome RunTryExchange(CReceivePath& path, const std::vector<std::uint8_t>& bytes, std::uint32_t waitMs) {
    CPortTryLine line(path);
    // What came before the send is no answer to it.
    WaitEnvironment().ProcessEvents(0);
    path.DropPendingReplies();
    return RunTryOnLine(line, bytes, TryTimingFor(waitMs, SettingsBaudRate(path.Comm().GetSettings())));
}

CTryPortHold::CTryPortHold(CReceivePath& path) : m_path(path) {}

CTryPortHold::~CTryPortHold() {
    GiveBack(false);
}

bool CTryPortHold::IsOpen() const {
    return m_path.Comm().GetPortOpen();
}

void CTryPortHold::Take(bool keepOpen, const QString& portToOpen, int baud, int parity,
                        std::function<void()> onBytes, std::function<void(const QString&)> onLineFailed) {
    if (Holds()) {
        return;
    }
    CSerialControl& comm = m_path.Comm();
    const QString name = keepOpen ? comm.PortName() : portToOpen;
    // The link's settings come back when the scope ends, also after a refusal here.
    std::unique_ptr<CTrySettingsScope> linkSettings;
    try {
        linkSettings = std::make_unique<CTrySettingsScope>(comm, baud, parity);
        if (!keepOpen) {
            comm.SetPortName(name);
            OpenTryPort(comm, baud, parity);
        }
    } catch (...) {
        // The port stays as it was.
        if (!keepOpen) {
            comm.SetPortOpen(false);
        }
        linkSettings.reset();
        throw;
    }
    m_linkSettings = std::move(linkSettings);
    m_baud = baud;
    m_parity = parity;
    m_wasOpen = keepOpen;
    m_portName = name;
    m_path.DropPendingReplies();
    m_bytesConnection = QObject::connect(&comm, &CSerialControl::OnComm, std::move(onBytes));
    m_failConnection = QObject::connect(&comm, &CSerialControl::LineFailed, std::move(onLineFailed));
}

void CTryPortHold::GiveBack(bool leaveClosed) noexcept {
    if (!Holds()) {
        return;
    }
    QObject::disconnect(m_bytesConnection);
    QObject::disconnect(m_failConnection);
    m_path.DropPendingReplies();
    try {
        if (!m_wasOpen || leaveClosed) {
            m_path.Comm().SetPortOpen(false);
        }
    } catch (...) {
        // A port that went away is closed already.
    }
    m_linkSettings.reset();
}

QString CTryPortHold::Settings() const {
    return m_path.Comm().GetSettings();
}

bool CTryPortHold::ReopenIfClosed() {
    CSerialControl& comm = m_path.Comm();
    if (comm.GetPortOpen()) {
        return false;
    }
    comm.SetPortName(m_portName);
    OpenTryPort(comm, m_baud, m_parity);
    return true;
}

std::vector<std::uint8_t> CTryPortHold::TakePending() {
    std::vector<std::uint8_t> bytes;
    TakePendingInto(m_path, bytes);
    return bytes;
}

void CTryPortHold::DropPending() {
    m_path.DropPendingReplies();
}

std::uint32_t CTryPortHold::TickCount() {
    return WaitEnvironment().TickCount();
}

void CTryPortHold::ProcessEvents() {
    WaitEnvironment().ProcessEvents(0);
}

CTryOutcome CTryPortHold::Exchange(const std::vector<std::uint8_t>& bytes, std::uint32_t waitMs) {
    return RunTryExchange(m_path, bytes, waitMs);
}

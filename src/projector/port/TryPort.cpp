#include "TryPort.h"

#include "ModelCheck.h"
#include "ReceivePath.h"
#include "SerialControl.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>

namespace {

// The settings text's letter of each parity code, at the code's position.
constexpr char kParityLetters[kMaxParityCode + 1] = {'n', 'o', 'e', 'm', 's'};

// The longest piece of a wait between two looks at the line.
constexpr std::uint32_t kWaitSliceMs = 100;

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
    // Takes every byte already pending, without waiting.
    void TakePending(std::vector<std::uint8_t>& chunk) {
        while (m_path.ReplyReady()) {
            std::uint8_t timedOut = 0;
            chunk.push_back(m_path.WaitForReply(1, timedOut));
        }
    }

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

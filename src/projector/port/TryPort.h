// Trying a command over the serial control, the one way the window and the command line do it: the port
// is set to the projector's line (the model's baud rate and parity, 8 data bits, 1 stop bit), the bytes go
// out, the reply comes from the port's receive path while events keep flowing. Qt Core.
#pragma once

#include "TryExchange.h"

#include <QMetaObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CSerialControl;
class CReceivePath;

// The serial control's settings text of a projector's line: "19200,e,8,1". Parity is a model file's code,
// 0 none, 1 odd, 2 even, 3 mark, 4 space. Throws CCommError for a baud rate outside 1 to kMaxModelBaudRate
// or a parity code outside 0 to 4.
QString TrySettingsText(int baud, int parity);

// Sets comm to the projector's line (applied at once when the port is open, else at its next open).
// Throws CCommError with the usual Chinese message when the values or the port refuse it.
void ApplyTrySettings(CSerialControl& comm, int baud, int parity);

// The projector's line on an open port for as long as it lives, and the settings it had (the unit's link,
// "9600,n,8,1") back afterwards, so that a download after a try runs at the link rate again. Throws
// CCommError as ApplyTrySettings does, with the settings unchanged; putting them back never throws (a port
// that went away is left as it is).
class CTrySettingsScope {
public:
    CTrySettingsScope(CSerialControl& comm, int baud, int parity);
    ~CTrySettingsScope();
    CTrySettingsScope(const CTrySettingsScope&) = delete;
    CTrySettingsScope& operator=(const CTrySettingsScope&) = delete;

private:
    void RestorePrevious() noexcept;

    CSerialControl& m_comm;
    QString m_strPrevious;
};

// Opens the port chosen before (SetCommPort or SetPortName) on the projector's line: binary input, a
// receive event for every byte, reads that take every waiting byte, both buffers emptied. Throws
// CCommError when the port cannot be opened.
void OpenTryPort(CSerialControl& comm, int baud, int parity);

// Runs one exchange over the open port behind path (opens and closes nothing): what was pending before is
// dropped, the bytes are sent, the reply is collected with the timing of waitMs at the port's baud rate
// (TryTimingFor). A line that goes away under it is kept in the outcome, told once.
CTryOutcome RunTryExchange(CReceivePath& path, const std::vector<std::uint8_t>& bytes, std::uint32_t waitMs);

// The test window's hold of the port behind a receive path: taken at the projector's line, used for
// exchanges, given back as it was. The window sees the port only through here.
class CTryPortHold {
public:
    explicit CTryPortHold(CReceivePath& path);
    // Gives the port back if it still holds it.
    ~CTryPortHold();
    CTryPortHold(const CTryPortHold&) = delete;
    CTryPortHold& operator=(const CTryPortHold&) = delete;

    // The port is open (whoever opened it).
    bool IsOpen() const;
    // Takes the port at the projector's line: the open port as it is when keepOpen, else the port
    // portToOpen, opened. Throws CCommError with the port as it was and nothing held. Once held, onBytes
    // hears of bytes that came and onLineFailed of a line that went away, until GiveBack.
    void Take(bool keepOpen, const QString& portToOpen, int baud, int parity, std::function<void()> onBytes,
              std::function<void(const QString&)> onLineFailed);
    // Gives the port back: open at the link's settings again when it was open at Take and leaveClosed is
    // false, else closed. Never throws.
    void GiveBack(bool leaveClosed) noexcept;
    bool Holds() const { return m_linkSettings != nullptr; }

    // The port's name and its settings text ("19200,e,8,1").
    QString PortName() const { return m_portName; }
    QString Settings() const;
    // Opens the port at the projector's line again when it closed under the hold (the line went away);
    // returns whether it did. Throws CCommError when it cannot be opened.
    bool ReopenIfClosed();

    // The reply bytes pending, taken without waiting; or dropped.
    std::vector<std::uint8_t> TakePending();
    void DropPending();
    // The wait environment's ticks, and its events handled without sleeping.
    static std::uint32_t TickCount();
    static void ProcessEvents();
    // One exchange on the held port (RunTryExchange).
    CTryOutcome Exchange(const std::vector<std::uint8_t>& bytes, std::uint32_t waitMs);

private:
    CReceivePath& m_path;
    int m_baud = 0;
    int m_parity = 0;
    bool m_wasOpen = false;
    QString m_portName;
    std::unique_ptr<CTrySettingsScope> m_linkSettings;
    QMetaObject::Connection m_bytesConnection;
    QMetaObject::Connection m_failConnection;
};

// The serial control: the operations the program uses on its port, over QSerialPort. Bytes received are
// announced by OnComm on the user-interface thread while events are dispatched there.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <optional>
#include <stdexcept>

// An access the port refused, with a description for the user.
class CCommError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The events CommEvent reports.
constexpr short kComEvReceive = 2;

class CSerialControl : public QObject {
    Q_OBJECT
public:
    explicit CSerialControl(QObject* parent = nullptr);
    ~CSerialControl() override;

    // The port of the next open: a number n names "COM<n>" (the Windows way); a device name (ttyUSB0,
    // COM12) or a path (/dev/pts/3, /dev/serial/by-id/..., \\.\COM12) names that device.
    void SetCommPort(short port);
    void SetPortName(const QString& name);
    QString PortName() const { return m_portName; }

    void SetInBufferSize(short size) { m_inBufferSize = size; }
    void SetOutBufferSize(short size) { m_outBufferSize = size; }
    short GetInBufferSize() const { return m_inBufferSize; }
    short GetOutBufferSize() const { return m_outBufferSize; }
    // 0 discards the bytes received and not yet read.
    void SetInBufferCount(short count);
    // 0 discards the bytes not yet sent.
    void SetOutBufferCount(short count);
    // 0: one read of Input takes every waiting byte; n: at most n bytes.
    void SetInputLen(short length) { m_inputLen = length; }
    // 1: a receive event whenever a byte waits; 0: no receive events.
    void SetRThreshold(short threshold) { m_rThreshold = threshold; }
    short GetRThreshold() const { return m_rThreshold; }
    // "rate,parity,data,stop", for example "9600,n,8,1". Throws CCommError for a text it cannot use.
    void SetSettings(const QString& settings);
    QString GetSettings() const { return m_settings; }
    // 1: binary; the only mode the program uses.
    void SetInputMode(long mode) { m_inputMode = mode; }
    long GetInputMode() const { return m_inputMode; }

    bool GetPortOpen() const;
    // true opens the port as set before, false closes it. Throws CCommError with the reason when the
    // port cannot be opened (no such port, in use, permission denied), in Chinese with the system's text.
    void SetPortOpen(bool open);

    // Queues exactly these bytes, in order. Throws CCommError when the port is not open.
    void SetOutput(const QByteArray& bytes);
    // Waits until the queued bytes have gone to the device, at most about timeoutMs: Windows writes
    // them in the background, and a program that ends meanwhile drops them.
    void FinishOutput(int timeoutMs);
    // Every waiting byte (at most InputLen when it is not 0); they leave the buffer.
    QByteArray GetInput();
    short GetCommEvent() const { return m_commEvent; }

    // The port behind the control, for the settings seen on the line (tests) and nothing else.
    const QSerialPort& Port() const { return m_port; }

signals:
    // Bytes were received (CommEvent 2).
    void OnComm();
    // The line failed under an open port (the adapter unplugged, the other end gone). The port is
    // already closed; this comes once per failure.
    void LineFailed(const QString& description);

private:
    void OnReadyRead();
    void OnErrorOccurred(QSerialPort::SerialPortError error);
    void ApplySettings();
    QString DescribeOpenFailure(QSerialPort::SerialPortError error, const QString& systemText) const;
    // The port's last error in Chinese with the system's text (the port is open or was just open).
    QString LastErrorText() const;

    // Counts the calls of ours into the port under way: what the port reports during one is that call's
    // outcome, which the call reports itself.
    class COwnCall;
    int m_ownCalls = 0;

    QSerialPort m_port;
    QString m_portName;
    QString m_settings = QStringLiteral("9600,n,8,1");
    short m_inBufferSize = 1024;
    short m_outBufferSize = 512;
    short m_inputLen = 0;
    short m_rThreshold = 0;
    long m_inputMode = 0;
    short m_commEvent = 0;
    bool m_failing = false;
    // Counts the opens: a line failure closes the port it came from only.
    unsigned m_openings = 0;
};

// Opens the port chosen before (SetCommPort or SetPortName) the way the unit is spoken to: buffers of 512
// and 1024 bytes, binary input, rate text + ",n,8,1", a receive event for every byte, reads that take every
// waiting byte, both buffers emptied. Throws CCommError when the port cannot be opened.
void OpenLinkPort(CSerialControl& comm, const QString& rateText);

// The system's device path of a port name, by the rule of PortNames.h ("ttyUSB0" -> "/dev/ttyUSB0" on
// Linux, "COM12" -> "\\.\COM12" on Windows; paths stay as they are).
QString PortSystemLocation(const QString& name);

// What went wrong with a port, as the user is told it.
enum class SerialFault {
    NoDevice,     // no such device
    NoPermission, // the user may not open it
    InUse,        // another program holds it
    AlreadyOpen,  // this control holds it open already
    NotOpen,      // an operation on a closed port
    DeviceGone,   // the device went away under an open port (unplugged, the other end closed)
    IoError,      // the device failed to read or write
    Timeout,      // the device did not finish in time
    Unsupported,  // the device does not do what a serial port does (not a serial line, a rate it lacks)
    Other,
};

// The fault a QSerialPort error names. underOpenPort: the error came while the port was open; a
// ResourceError is then the device going away, at the open an I/O error. A PermissionError is InUse:
// Windows answers so for a port another program holds, Linux for a locked or busy one (where the device
// itself refuses the user, the open's message says so from the device's mode bits).
SerialFault SerialFaultOf(QSerialPort::SerialPortError error, bool underOpenPort);

// Whether an error the port reports on its own under an open port (in no call of ours: a read or write of
// the line, or the wait for bytes, failed) ends the line, and the fault it is told as. Every error does but
// those that name no failure of the line (a timeout, a port already open or not open, an operation it does
// not do): a failed read or write is IoError, and so is an error Qt cannot name (UnknownError), and a
// device that went away (ResourceError), no longer lets itself be opened (PermissionError) or is gone
// (DeviceNotFoundError) is DeviceGone. Windows ends a pending read with such codes when the adapter is
// pulled out or the far end goes away (a broken pipe, a general failure, access denied), and Qt reads no
// more after any of them.
std::optional<SerialFault> LineFaultOf(QSerialPort::SerialPortError error);

// The fault in Chinese with the system's own text after it in parentheses, its final full stop left out:
// "设备不存在（No such file or directory）"; the Chinese alone when the system gave no text.
QString SerialFaultText(SerialFault fault, const QString& systemText);

// What to do about a port that was refused for lack of permission, given its device's mode bits, group id
// and group name, and the system's text: join the device's group when that group may read and write it
// (never root's), else ask the administrator.
QString PortPermissionHint(const QString& portName, unsigned mode, unsigned gid, const QString& groupName,
                           const QString& systemText = QString());

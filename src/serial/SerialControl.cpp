#include "SerialControl.h"

#include "PortNames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <iterator>

// The one thing about a refused open that differs per system (PermissionRefusal below) needs these.
#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#endif

namespace {

struct CLineSettings {
    qint32 rate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

CLineSettings ParseSettings(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) {
        throw CCommError(
            QCoreApplication::translate("CSerialControl", "串口参数无效：%1").arg(text).toStdString());
    }
    CLineSettings s;
    bool ok = false;
    s.rate = parts[0].trimmed().toInt(&ok);
    if (!ok || s.rate <= 0) {
        throw CCommError(
            QCoreApplication::translate("CSerialControl", "串口波特率无效：%1").arg(parts[0]).toStdString());
    }
    const QString parity = parts[1].trimmed().toLower();
    if (parity == QLatin1String("n")) {
        s.parity = QSerialPort::NoParity;
    } else if (parity == QLatin1String("e")) {
        s.parity = QSerialPort::EvenParity;
    } else if (parity == QLatin1String("o")) {
        s.parity = QSerialPort::OddParity;
    } else if (parity == QLatin1String("m")) {
        s.parity = QSerialPort::MarkParity;
    } else if (parity == QLatin1String("s")) {
        s.parity = QSerialPort::SpaceParity;
    } else {
        throw CCommError(QCoreApplication::translate("CSerialControl", "串口校验方式无效：%1")
                             .arg(parts[1])
                             .toStdString());
    }
    switch (parts[2].trimmed().toInt()) {
    case 5:
        s.dataBits = QSerialPort::Data5;
        break;
    case 6:
        s.dataBits = QSerialPort::Data6;
        break;
    case 7:
        s.dataBits = QSerialPort::Data7;
        break;
    case 8:
        s.dataBits = QSerialPort::Data8;
        break;
    default:
        throw CCommError(
            QCoreApplication::translate("CSerialControl", "串口数据位无效：%1").arg(parts[2]).toStdString());
    }
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1")) {
        s.stopBits = QSerialPort::OneStop;
    } else if (stop == QLatin1String("1.5")) {
        s.stopBits = QSerialPort::OneAndHalfStop;
    } else if (stop == QLatin1String("2")) {
        s.stopBits = QSerialPort::TwoStop;
    } else {
        throw CCommError(
            QCoreApplication::translate("CSerialControl", "串口停止位无效：%1").arg(parts[3]).toStdString());
    }
    return s;
}

// The one table of the faults' Chinese texts.
struct CFaultText {
    SerialFault fault;
    const char* text;
};

const CFaultText kFaultTexts[] = {
    {SerialFault::NoDevice, QT_TRANSLATE_NOOP("CSerialControl", "设备不存在")},
    {SerialFault::NoPermission, QT_TRANSLATE_NOOP("CSerialControl", "没有访问权限")},
    {SerialFault::InUse, QT_TRANSLATE_NOOP("CSerialControl", "设备正被占用")},
    {SerialFault::AlreadyOpen, QT_TRANSLATE_NOOP("CSerialControl", "串口已经打开")},
    {SerialFault::NotOpen, QT_TRANSLATE_NOOP("CSerialControl", "串口没有打开")},
    {SerialFault::DeviceGone, QT_TRANSLATE_NOOP("CSerialControl", "设备已拔出或不再可用")},
    {SerialFault::IoError, QT_TRANSLATE_NOOP("CSerialControl", "设备读写出错")},
    {SerialFault::Timeout, QT_TRANSLATE_NOOP("CSerialControl", "操作超时")},
    {SerialFault::Unsupported, QT_TRANSLATE_NOOP("CSerialControl", "设备不支持这项串口操作")},
    {SerialFault::Other, QT_TRANSLATE_NOOP("CSerialControl", "系统错误")},
};

} // namespace

SerialFault SerialFaultOf(QSerialPort::SerialPortError error, bool underOpenPort) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return SerialFault::NoDevice;
    case QSerialPort::PermissionError:
        return SerialFault::InUse;
    case QSerialPort::OpenError:
        return SerialFault::AlreadyOpen;
    case QSerialPort::NotOpenError:
        return SerialFault::NotOpen;
    case QSerialPort::ResourceError:
        return underOpenPort ? SerialFault::DeviceGone : SerialFault::IoError;
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        return SerialFault::IoError;
    case QSerialPort::TimeoutError:
        return SerialFault::Timeout;
    case QSerialPort::UnsupportedOperationError:
        return SerialFault::Unsupported;
    default:
        return SerialFault::Other;
    }
}

std::optional<SerialFault> LineFaultOf(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::PermissionError:
    case QSerialPort::DeviceNotFoundError:
        return SerialFault::DeviceGone;
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::UnknownError:
        return SerialFault::IoError;
    default:
        return std::nullopt;
    }
}

QString SerialFaultText(SerialFault fault, const QString& systemText) {
    const char* chinese = kFaultTexts[std::size(kFaultTexts) - 1].text;
    for (const CFaultText& row : kFaultTexts) {
        if (row.fault == fault) {
            chinese = row.text;
        }
    }
    QString system = systemText.trimmed();
    while (system.endsWith(QLatin1Char('.')) || system.endsWith(QChar(0x3002))) {
        system.chop(1);
    }
    const QString text = QCoreApplication::translate("CSerialControl", chinese);
    return system.isEmpty() ? text
                            : QCoreApplication::translate("CSerialControl", "%1（%2）").arg(text, system);
}

QString PortPermissionHint(const QString& portName, unsigned mode, unsigned gid, const QString& groupName,
                           const QString& systemText) {
    const QString refused = QCoreApplication::translate("CSerialControl", "无法打开串口 %1：%2。")
                                .arg(portName, SerialFaultText(SerialFault::NoPermission, systemText));
    // Group read and write (g+rw): joining the group is what gives access.
    constexpr unsigned kGroupReadWrite = 0060;
    if ((mode & kGroupReadWrite) == kGroupReadWrite && gid != 0 && !groupName.isEmpty()) {
        return refused +
               QCoreApplication::translate(
                   "CSerialControl", "请把当前用户加入 %1 组（sudo adduser $USER %1），然后注销并重新登录。")
                   .arg(groupName);
    }
    // No group of the device would help (it may not read and write it, or it is root's): only whoever
    // looks after the machine can give access.
    return refused + QCoreApplication::translate("CSerialControl",
                                                 "请联系系统管理员，为当前用户开通这个设备的读写权限。");
}

namespace {

// The message for an open refused with a PermissionError when the device itself refuses the user; empty
// when the port is in use instead.
#ifdef Q_OS_UNIX
// Linux gives the same error for a device the user may not open and for one in use (locked or busy): the
// device's own mode bits tell them apart, and its group says whom to ask.
QString PermissionRefusal(const QString& portName, const QString& location, const QString& systemText) {
    if (!QFileInfo::exists(location) || QFileInfo(location).isWritable()) {
        return QString();
    }
    struct stat st {};
    if (::stat(QFile::encodeName(location).constData(), &st) != 0) {
        return PortPermissionHint(portName, 0, 0, QString(), systemText);
    }
    const struct group* g = ::getgrgid(st.st_gid);
    return PortPermissionHint(portName, static_cast<unsigned>(st.st_mode), static_cast<unsigned>(st.st_gid),
                              g ? QString::fromLocal8Bit(g->gr_name) : QString(), systemText);
}
#else
// Windows refuses access to a port another program holds: serial ports open once at a time.
QString PermissionRefusal(const QString&, const QString&, const QString&) {
    return QString();
}
#endif

} // namespace

class CSerialControl::COwnCall {
public:
    explicit COwnCall(CSerialControl& control) : m_control(control) { ++m_control.m_ownCalls; }
    ~COwnCall() { --m_control.m_ownCalls; }
    COwnCall(const COwnCall&) = delete;
    COwnCall& operator=(const COwnCall&) = delete;

private:
    CSerialControl& m_control;
};

QString PortSystemLocation(const QString& name) {
    return QString::fromStdString(PortDevicePath(name.toStdString()));
}

void OpenLinkPort(CSerialControl& comm, const QString& rateText) {
    comm.SetInBufferSize(512);
    comm.SetOutBufferSize(1024);
    comm.SetInputMode(1);
    comm.SetSettings(rateText + QStringLiteral(",n,8,1"));
    comm.SetRThreshold(1);
    comm.SetInputLen(0);
    comm.SetInBufferCount(0);
    comm.SetOutBufferCount(0);
    comm.SetPortOpen(true);
}

CSerialControl::CSerialControl(QObject* parent) : QObject(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &CSerialControl::OnReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &CSerialControl::OnErrorOccurred);
}

CSerialControl::~CSerialControl() = default;

void CSerialControl::SetCommPort(short port) {
    m_portName = QStringLiteral("COM%1").arg(port);
}

void CSerialControl::SetPortName(const QString& name) {
    m_portName = name;
}

void CSerialControl::SetInBufferCount(short count) {
    if (count == 0 && m_port.isOpen()) {
        const COwnCall call(*this);
        m_port.clear(QSerialPort::Input);
        m_port.readAll();
    }
}

void CSerialControl::SetOutBufferCount(short count) {
    if (count == 0 && m_port.isOpen()) {
        const COwnCall call(*this);
        m_port.clear(QSerialPort::Output);
    }
}

void CSerialControl::SetSettings(const QString& settings) {
    ParseSettings(settings);
    m_settings = settings;
    if (m_port.isOpen()) {
        ApplySettings();
    }
}

void CSerialControl::ApplySettings() {
    const CLineSettings s = ParseSettings(m_settings);
    const COwnCall call(*this);
    const bool ok = m_port.setBaudRate(s.rate) && m_port.setParity(s.parity) &&
                    m_port.setDataBits(s.dataBits) && m_port.setStopBits(s.stopBits) &&
                    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        throw CCommError(QCoreApplication::translate("CSerialControl", "无法设置串口 %1 的参数 %2：%3。")
                             .arg(m_portName, m_settings, LastErrorText())
                             .toStdString());
    }
}

bool CSerialControl::GetPortOpen() const {
    return m_port.isOpen();
}

QString CSerialControl::DescribeOpenFailure(QSerialPort::SerialPortError error,
                                            const QString& systemText) const {
    const SerialFault fault = SerialFaultOf(error, false);
    if (fault == SerialFault::InUse) {
        const QString refusal = PermissionRefusal(m_portName, PortSystemLocation(m_portName), systemText);
        if (!refusal.isEmpty()) {
            return refusal;
        }
    }
    const QString refused = QCoreApplication::translate("CSerialControl", "无法打开串口 %1：%2。")
                                .arg(m_portName, SerialFaultText(fault, systemText));
    switch (fault) {
    case SerialFault::NoDevice:
        return refused +
               QCoreApplication::translate("CSerialControl", "请检查设备是否已接上、名称是否有误。");
    case SerialFault::InUse:
        return refused + QCoreApplication::translate("CSerialControl", "请先关闭正在使用它的程序。");
    default:
        return refused;
    }
}

QString CSerialControl::LastErrorText() const {
    return SerialFaultText(SerialFaultOf(m_port.error(), true), m_port.errorString());
}

void CSerialControl::SetPortOpen(bool open) {
    if (!open) {
        if (m_port.isOpen()) {
            m_port.close();
        }
        return;
    }
    if (m_port.isOpen()) {
        throw CCommError(QCoreApplication::translate("CSerialControl", "串口 %1 已经打开。")
                             .arg(m_portName)
                             .toStdString());
    }
    if (m_portName.isEmpty()) {
        throw CCommError(QCoreApplication::translate("CSerialControl", "没有选择串口。").toStdString());
    }
    const CLineSettings s = ParseSettings(m_settings);
    m_port.setPortName(PortSystemLocation(m_portName));
    m_port.setBaudRate(s.rate);
    m_port.setParity(s.parity);
    m_port.setDataBits(s.dataBits);
    m_port.setStopBits(s.stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_failing = false;
    ++m_openings;
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = m_port.error();
        const QString text = DescribeOpenFailure(error, m_port.errorString());
        m_port.clearError();
        throw CCommError(text.toStdString());
    }
    m_port.setReadBufferSize(0);
    try {
        ApplySettings();
    } catch (...) {
        m_port.close();
        throw;
    }
}

void CSerialControl::SetOutput(const QByteArray& bytes) {
    if (!m_port.isOpen()) {
        throw CCommError(
            QCoreApplication::translate("CSerialControl", "串口没有打开，无法发送数据。").toStdString());
    }
    if (m_port.write(bytes) != bytes.size()) {
        throw CCommError(QCoreApplication::translate("CSerialControl", "向串口 %1 发送数据失败：%2。")
                             .arg(m_portName, LastErrorText())
                             .toStdString());
    }
    m_port.flush();
}

void CSerialControl::FinishOutput(int timeoutMs) {
    // One limit for the whole wait: each wait may see only part of the bytes go.
    const QDeadlineTimer deadline(timeoutMs);
    while (m_port.isOpen() && m_port.bytesToWrite() > 0 && !deadline.hasExpired() &&
           m_port.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
    }
}

QByteArray CSerialControl::GetInput() {
    if (!m_port.isOpen()) {
        return QByteArray();
    }
    if (m_inputLen > 0) {
        return m_port.read(m_inputLen);
    }
    return m_port.readAll();
}

void CSerialControl::OnReadyRead() {
    if (m_rThreshold <= 0 || m_port.bytesAvailable() < m_rThreshold) {
        return;
    }
    m_commEvent = kComEvReceive;
    emit OnComm();
}

void CSerialControl::OnErrorOccurred(QSerialPort::SerialPortError error) {
    if (!m_port.isOpen()) {
        return;
    }
    std::optional<SerialFault> fault = LineFaultOf(error);
    // In a call of ours only a failed read or write of the line ends it (a write the call started at once,
    // or a read a purge started again); any other error is the call's outcome, which it reports.
    if (m_ownCalls > 0 && error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
        error != QSerialPort::WriteError) {
        fault.reset();
    }
    // QSerialPort repeats a failing read in a tight loop while the port stays open: tell the user once.
    if (!fault || m_failing) {
        return;
    }
    m_failing = true;
    const QString text = SerialFaultText(*fault, m_port.errorString());
    // The port is closed from the event loop, not in here: on Windows the error comes from the port's own
    // notifier, which closing the port deletes. Unless the port was closed or opened again meanwhile.
    const unsigned opening = m_openings;
    QMetaObject::invokeMethod(
        this,
        [this, text, opening] {
            if (opening != m_openings || !m_port.isOpen()) {
                return;
            }
            m_port.close();
            m_port.clearError();
            emit LineFailed(
                QCoreApplication::translate("CSerialControl", "串口 %1 的连接已断开：%2。串口已关闭。")
                    .arg(m_portName, text));
        },
        Qt::QueuedConnection);
}

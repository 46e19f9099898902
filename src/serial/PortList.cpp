#include "PortList.h"

#include <QSerialPort>
#include <QSerialPortInfo>

QStringList EnumeratePorts(const QStringList& extraPaths) {
    QStringList ports;
#ifdef Q_OS_WIN
    // COM0 to COM29: a port that opens is listed and closed at once; one in use is not listed.
    for (int n = 0; n < 30; ++n) {
        QSerialPort probe(QStringLiteral("COM%1").arg(n));
        if (probe.open(QIODevice::ReadWrite)) {
            probe.close();
            ports << probe.portName();
        }
    }
#else
    // Every device the system enumerates is listed, also one the user may not open, so that opening
    // it can say why.
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        ports << info.portName();
    }
#endif
    for (const QString& path : extraPaths) {
        if (!path.isEmpty() && !ports.contains(path)) {
            ports << path;
        }
    }
    return ports;
}

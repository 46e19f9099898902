#include "PortList.h"

#include <QSerialPortInfo>

QStringList EnumeratePorts(const QStringList& extraPaths) {
    QStringList ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        ports << info.portName();
    }
    for (const QString& path : extraPaths) {
        if (!path.isEmpty() && !ports.contains(path)) {
            ports << path;
        }
    }
    return ports;
}

#include "PortList.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <cctype>
#include <cstdint>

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

short PortNumberFromEntry(const std::string& text) {
    std::size_t i = text.find_first_not_of("COM");
    if (i == std::string::npos) {
        return 0;
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Read as an int that wraps, then kept to its low 16 bits, as a 16-bit property takes it.
    unsigned value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<unsigned>(text[i] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<short>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

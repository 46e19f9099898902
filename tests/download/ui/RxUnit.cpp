#include "RxUnit.h"

#include "TestSupport.h"

#ifdef _WIN32
#include "wine/WineCom.h"
#else
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#endif

namespace {

constexpr int kSafetyTimeoutMs = 20000;

} // namespace

#ifdef _WIN32

struct CRxUnit::CLine {
    CWineCom peer{{CWineCom::DosDevices(), "rx", "8", "received.bin"}};
};

CRxUnit::CRxUnit() : m_line(std::make_unique<CLine>()) {}

CRxUnit::~CRxUnit() = default;

QString CRxUnit::Port() const {
    // "-": rx is not installed on the Linux side.
    return m_line->peer.Port() == "-" ? QString() : QString::fromStdString(m_line->peer.Port());
}

int CRxUnit::Finish(QByteArray& received, std::string& errors) {
    errors = "(rx's messages are on the test's standard error)";
    std::string word;
    if (!m_line->peer.ReadWord(word, kSafetyTimeoutMs) || word.rfind("exit ", 0) != 0) {
        return -1;
    }
    char chunk[4096];
    int n = 0;
    while ((n = CWineCom::Receive(m_line->peer.Bytes(), chunk, sizeof chunk, kSafetyTimeoutMs)) > 0) {
        received.append(chunk, n);
    }
    return std::stoi(word.substr(5));
}

#else

struct CRxUnit::CLine {
    QTemporaryDir dir;
    QProcess pair;
    QProcess receiver;
    QString port;
};

CRxUnit::CRxUnit() : m_line(std::make_unique<CLine>()) {
    const QString socat = QStandardPaths::findExecutable("socat");
    const QString rx = QStandardPaths::findExecutable("rx");
    if (socat.isEmpty() || rx.isEmpty()) {
        return;
    }
    const QString toolSide = m_line->dir.filePath("tool");
    const QString unitSide = m_line->dir.filePath("unit");
    m_line->pair.start(socat, {"pty,raw,echo=0,link=" + toolSide, "pty,raw,echo=0,link=" + unitSide});
    if (!PumpUntil([&] { return QFile::exists(toolSide) && QFile::exists(unitSide); }, 5000)) {
        return;
    }
    // rx refuses an absolute file name when it runs as root, so it writes into its working folder.
    QProcess& receiver = m_line->receiver;
    receiver.setWorkingDirectory(m_line->dir.path());
    receiver.setStandardInputFile(unitSide);
    receiver.setStandardOutputFile(unitSide, QIODevice::Append);
    receiver.start("sh", {"-c", "head -c 8 >/dev/null && exec \"$0\" -b received.bin", rx});
    if (receiver.waitForStarted()) {
        m_line->port = toolSide;
    }
}

CRxUnit::~CRxUnit() {
    m_line->receiver.kill();
    m_line->receiver.waitForFinished();
    m_line->pair.kill();
    m_line->pair.waitForFinished();
}

QString CRxUnit::Port() const {
    return m_line->port;
}

int CRxUnit::Finish(QByteArray& received, std::string& errors) {
    QProcess& receiver = m_line->receiver;
    if (!PumpUntil([&] { return receiver.state() == QProcess::NotRunning; }, kSafetyTimeoutMs)) {
        return -1;
    }
    errors = receiver.readAllStandardError().toStdString();
    QFile file(m_line->dir.filePath("received.bin"));
    if (file.open(QIODevice::ReadOnly)) {
        received = file.readAll();
    }
    return receiver.exitCode();
}

#endif

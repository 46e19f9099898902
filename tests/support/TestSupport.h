// Fixtures shared by the Qt tests.
#pragma once

#include <QByteArray>
#include <filesystem>
#include <string>
#include <type_traits>

// A fresh temporary folder that is the current working folder while the object lives.
class CTempWorkingFolder {
public:
    CTempWorkingFolder();
    ~CTempWorkingFolder();
    CTempWorkingFolder(const CTempWorkingFolder&) = delete;
    CTempWorkingFolder& operator=(const CTempWorkingFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Writes a file (creating its folders) with exactly these bytes, relative to the folder. A relative
    // path is given in the program's encoding (UTF-8 on Windows, where a narrow path would be taken in
    // the code page).
    void Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    // The same for a path built with std::filesystem (only a path itself takes these: a string or a
    // literal goes to the forms above).
    template <class P, std::enable_if_t<std::is_same_v<P, std::filesystem::path>, int> = 0>
    void Write(const P& path, const std::string& bytes) const {
        Write(path.u8string(), bytes);
    }
    template <class P, std::enable_if_t<std::is_same_v<P, std::filesystem::path>, int> = 0>
    std::string Read(const P& path) const {
        return Read(path.u8string());
    }
    template <class P, std::enable_if_t<std::is_same_v<P, std::filesystem::path>, int> = 0>
    bool Exists(const P& path) const {
        return Exists(path.u8string());
    }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

// A port name that names nothing, its own in every test process on Linux. Qt SerialPort takes a lock
// file named after the device (LCK..name) before it opens it: test programs running side by side that
// tried one shared missing name would meet each other's lock and be told the device is busy.
std::string MissingPortPath();

// Whether the test runs under Wine (always false on Linux): for the cases a Windows program meets on
// Windows but not under Wine, which are skipped there.
bool RunningUnderWine();

#ifdef _WIN32
#include <memory>
class CWineCom;
#endif

// A pseudo-terminal pair: the tool opens SlavePath() as its port, the test plays the other end on the
// master. The master is in raw mode; the test keeps no slave open unless asked. On Windows (under Wine)
// the pseudo-terminal is made on the Linux side and linked as a COM port (tests/support/wine), and
// SlavePath() is that port's name.
class CPty {
public:
    explicit CPty(bool keepSlaveOpen = false);
#ifdef _WIN32
    // Linked as this COM port ("COM12"), as an adapter plugged in again comes back under its port's name;
    // throws when the name is taken.
    CPty(bool keepSlaveOpen, const std::string& comPort);
#endif
    ~CPty();
    CPty(const CPty&) = delete;
    CPty& operator=(const CPty&) = delete;

    const std::string& SlavePath() const {
        return m_slavePath;
    }
    void Write(const QByteArray& bytes) const;
    // Writes what the line takes now, without waiting; the count written (0 when it is full).
    qint64 WriteSome(const QByteArray& bytes) const;
    // Reads what is there within timeoutMs of the first byte's absence (a safety net, not a measure).
    QByteArray Read(int timeoutMs = 200) const;
    // Reads until at least count bytes came or timeoutMs passed without a byte.
    QByteArray ReadAtLeast(int count, int timeoutMs = 2000) const;
    // What has come and waits, without waiting: for a reader woken by a notifier on Handle().
    QByteArray ReadWaiting() const;
    // What a QSocketNotifier watches for the master's side (a descriptor, or a socket on Windows); -1
    // once the master is closed.
    qintptr Handle() const;
    // The line speed the slave side is set to, as the tool left it.
    unsigned SlaveBaudRate() const;
    void CloseMaster();

private:
    std::string m_slavePath;
#ifdef _WIN32
    std::unique_ptr<CWineCom> m_peer;
    bool m_masterOpen = true;
#else
    int m_master = -1;
    int m_slave = -1;
#endif
};

// Lets Qt dispatch events for about ms milliseconds (for tests that wait on a real pseudo-terminal).
void PumpEvents(int ms);
// Pumps events until done() is true or timeoutMs passes; returns done().
template <class F> bool PumpUntil(F done, int timeoutMs = 3000);

#include <QCoreApplication>
#include <QElapsedTimer>
template <class F> bool PumpUntil(F done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

#include <QString>
#include <ostream>
// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

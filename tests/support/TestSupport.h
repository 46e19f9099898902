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

#ifndef _WIN32
// A device path that names nothing, its own in every test process. Qt SerialPort takes a lock file named
// after the device (LCK..name) before it opens it: test programs running side by side that tried one
// shared missing name would meet each other's lock and be told the device is busy.
std::string MissingPortPath();

// A pseudo-terminal pair: the tool opens SlavePath() as its port, the test plays the other end on the
// master. The master is in raw mode; the test keeps no slave open unless asked. POSIX only: the
// test programs that need one are not built for Windows.
class CPty {
public:
    explicit CPty(bool keepSlaveOpen = false);
    ~CPty();
    CPty(const CPty&) = delete;
    CPty& operator=(const CPty&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master; }
    void Write(const QByteArray& bytes) const;
    // Reads what is there within timeoutMs of the first byte's absence (a safety net, not a measure).
    QByteArray Read(int timeoutMs = 200) const;
    // Reads until at least count bytes came or timeoutMs passed without a byte.
    QByteArray ReadAtLeast(int count, int timeoutMs = 2000) const;
    // The line speed the slave side is set to, as the tool left it.
    unsigned SlaveBaudRate() const;
    void CloseMaster();

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};
#endif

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

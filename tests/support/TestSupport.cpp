#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>
#ifdef _WIN32
#include "wine/WineCom.h"
#include <windows.h>
#else
#include "LineSpeed.h"

#include <poll.h>
#include <termios.h>
#endif

namespace fs = std::filesystem;

CTempWorkingFolder::CTempWorkingFolder() {
    static std::atomic<int> counter{0};
    m_previous = fs::current_path();
    m_path = fs::temp_directory_path() /
             ("qarvex-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(m_path);
    fs::create_directories(m_path);
    fs::current_path(m_path);
}

CTempWorkingFolder::~CTempWorkingFolder() {
    std::error_code ec;
    fs::current_path(m_previous, ec);
    // Give back write access a test may have taken away, so the folder can go.
    for (auto it = fs::recursive_directory_iterator(m_path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

void CTempWorkingFolder::Write(const std::string& relative, const std::string& bytes) const {
    const fs::path full = m_path / fs::u8path(relative);
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string CTempWorkingFolder::Read(const std::string& relative) const {
    std::ifstream in(m_path / fs::u8path(relative), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool CTempWorkingFolder::Exists(const std::string& relative) const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(m_path / fs::u8path(relative), ec));
}

#ifndef _WIN32
bool RunningUnderWine() {
    return false;
}

std::string MissingPortPath() {
    return "/dev/qarvex-no-such-port-" + std::to_string(::getpid());
}

CPty::CPty(bool keepSlaveOpen) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        throw std::runtime_error("cannot create a pseudo-terminal");
    }
    m_slavePath = ::ptsname(m_master);
    termios tio{};
    ::tcgetattr(m_master, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_master, TCSANOW, &tio);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Open the slave once in raw mode, so that bytes pass unchanged even before the tool sets it up.
    const int slave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios st{};
        ::tcgetattr(slave, &st);
        ::cfmakeraw(&st);
        ::tcsetattr(slave, TCSANOW, &st);
        if (keepSlaveOpen) {
            m_slave = slave;
        } else {
            ::close(slave);
        }
    }
}

CPty::~CPty() {
    if (m_slave >= 0) {
        ::close(m_slave);
    }
    CloseMaster();
}

void CPty::CloseMaster() {
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

void CPty::Write(const QByteArray& bytes) const {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            throw std::runtime_error("write to the pseudo-terminal failed");
        } else {
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 100);
        }
    }
}

QByteArray CPty::Read(int timeoutMs) const {
    QByteArray out;
    for (;;) {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) {
            return out;
        }
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0) {
            return out;
        }
        out.append(buffer, static_cast<qsizetype>(n));
        timeoutMs = 20;
    }
}

qint64 CPty::WriteSome(const QByteArray& bytes) const {
    const ssize_t n = ::write(m_master, bytes.constData(), static_cast<size_t>(bytes.size()));
    return n > 0 ? n : 0;
}

QByteArray CPty::ReadWaiting() const {
    QByteArray out;
    char buffer[4096];
    ssize_t n = 0;
    while (m_master >= 0 && (n = ::read(m_master, buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<qsizetype>(n));
    }
    return out;
}

qintptr CPty::Handle() const {
    return m_master;
}

unsigned CPty::SlaveBaudRate() const {
    return m_master >= 0 ? LineSpeedOf(m_master) : 0;
}
#else
bool RunningUnderWine() {
    // Wine's ntdll has functions of its own that Windows' lacks.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string MissingPortPath() {
    // qarvex-wine-com links COM10 to COM250.
    return "COM255";
}

namespace {

std::vector<std::string> LineArguments(bool keepSlaveOpen, const std::string& comPort) {
    std::vector<std::string> args{CWineCom::DosDevices(), "line"};
    if (keepSlaveOpen) {
        args.push_back("keep-slave");
    }
    if (!comPort.empty()) {
        args.push_back(comPort);
    }
    return args;
}

} // namespace

CPty::CPty(bool keepSlaveOpen) : CPty(keepSlaveOpen, std::string()) {}

CPty::CPty(bool keepSlaveOpen, const std::string& comPort)
    : m_peer(std::make_unique<CWineCom>(LineArguments(keepSlaveOpen, comPort))) {
    m_slavePath = m_peer->Port();
}

CPty::~CPty() = default;

void CPty::CloseMaster() {
    if (m_masterOpen) {
        m_masterOpen = false;
        std::string answer;
        CWineCom::SendAll(m_peer->Words(), "c", 1);
        m_peer->ReadWord(answer, 20000);
    }
}

void CPty::Write(const QByteArray& bytes) const {
    if (!CWineCom::SendAll(m_peer->Bytes(), bytes.constData(), static_cast<size_t>(bytes.size()))) {
        throw std::runtime_error("write to the pseudo-terminal failed");
    }
}

QByteArray CPty::Read(int timeoutMs) const {
    QByteArray out;
    char buffer[4096];
    int n = 0;
    while (m_masterOpen && (n = CWineCom::Receive(m_peer->Bytes(), buffer, sizeof buffer, timeoutMs)) > 0) {
        out.append(buffer, n);
        timeoutMs = 20;
    }
    return out;
}

qint64 CPty::WriteSome(const QByteArray& bytes) const {
    // The socket does not wait for a while (a notifier may have made it so already).
    u_long nonBlocking = 1;
    ioctlsocket(m_peer->Bytes(), FIONBIO, &nonBlocking);
    const int n = send(m_peer->Bytes(), bytes.constData(), static_cast<int>(bytes.size()), 0);
    nonBlocking = 0;
    ioctlsocket(m_peer->Bytes(), FIONBIO, &nonBlocking);
    return n > 0 ? n : 0;
}

QByteArray CPty::ReadWaiting() const {
    return Read(0);
}

qintptr CPty::Handle() const {
    return m_masterOpen ? static_cast<qintptr>(m_peer->Bytes()) : -1;
}

unsigned CPty::SlaveBaudRate() const {
    std::string answer;
    if (!CWineCom::SendAll(m_peer->Words(), "b", 1) || !m_peer->ReadWord(answer, 20000)) {
        return 0;
    }
    return static_cast<unsigned>(std::strtoul(answer.c_str(), nullptr, 10));
}
#endif

QByteArray CPty::ReadAtLeast(int count, int timeoutMs) const {
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (out.size() < count && timer.elapsed() < timeoutMs) {
        // Let the tool's side (in this same process) write what it queued.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        out += Read(5);
    }
    return out;
}

void PumpEvents(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

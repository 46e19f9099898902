/*
 * Starts a Linux helper from a Windows test process and talks to it over two loopback TCP
 * connections. The constructor listens, starts the helper with the port number on its command line
 * and accepts twice; only the order of arrival tells the byte connection from the word connection.
 * Sending and receiving work on whichever socket the caller passes, while words are cut into lines
 * through a buffer that outlives each call. The destructor closes both connections before it
 * waits, because that closing is what makes the helper end.
 */
#include "WineCom.h"

#include <cstdlib>
#include <stdexcept>
#include <windows.h>

namespace {

// Every wait here is a safety net against a peer that never came, never a measurement.
constexpr int kConnectTimeoutMs = 20000;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string(name) + " is not set: the Windows tests run under Wine "
                                                     "through scripts/test-windows.sh");
    }
    return value;
}

void StartSockets() {
    // Runs once per process; a failed start is remembered, so later calls throw as well.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) {
        throw std::runtime_error("WSAStartup failed");
    }
}

// Under Wine a wait on the listener now and then ends at once with no connection there (seen after many
// connections made and closed in one test program): such a wake is waited over until the safety net.
SOCKET Accept(SOCKET listener) {
    const ULONGLONG deadline = GetTickCount64() + kConnectTimeoutMs;
    for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
        // Built anew on each pass, because select overwrites the set.
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(listener, &ready);
        // Above 0 by the loop's condition; 1500 ms left becomes 1 s and 500000 us.
        const long left = static_cast<long>(deadline - now);
        timeval wait{left / 1000, (left % 1000) * 1000};
        if (select(0, &ready, nullptr, nullptr, &wait) == 1) {
            const SOCKET accepted = accept(listener, nullptr, nullptr);
            if (accepted != INVALID_SOCKET) {
                return accepted;
            }
        }
    }
    return INVALID_SOCKET;
}

// Wine's drive Z: is the Linux root.
std::wstring WindowsPath(const std::string& linuxPath) {
    std::wstring path = L"Z:";
    for (const char c : linuxPath) {
        // The step through unsigned char stops sign extension where char is signed: byte 0xE9
        // becomes 0x00E9, not 0xFFE9.
        path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return path;
}

// Keeps an argument with spaces in one piece on the command line; a"b becomes "a\"b".
std::wstring Quoted(const std::string& arg) {
    std::wstring out = L"\"";
    for (const char c : arg) {
        if (c == '"') {
            out += L'\\';
        }
        out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return out + L"\"";
}

} // namespace

std::string CWineCom::DosDevices() {
    return Environment("WINEPREFIX") + "/dosdevices";
}

std::string CWineCom::UnitProgram() {
    return Environment("QARVEX_UNIT");
}

CWineCom::CWineCom(const std::vector<std::string>& args) {
    StartSockets();
    const std::string peer = Environment("QARVEX_WINE_COM");
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The port stays 0, so bind picks a free one and getsockname below reads which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener, 2) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        closesocket(listener);
        throw std::runtime_error("cannot listen on loopback for qarvex-wine-com");
    }
    // The helper's own name comes first, as its argv[0], then the port in host byte order.
    std::wstring commandLine = Quoted(peer) + L" " + std::to_wstring(ntohs(address.sin_port));
    for (const std::string& arg : args) {
        commandLine += L" " + Quoted(arg);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const std::wstring program = WindowsPath(peer);
    // CreateProcessW may write into the command line, so that string is not const.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        closesocket(listener);
        throw std::runtime_error("cannot start " + peer);
    }
    CloseHandle(process.hThread);
    m_process = process.hProcess;
    m_bytes = Accept(listener);
    // Skipped when the first connection never came, so a missing helper costs one timeout, not
    // two.
    m_words = m_bytes == INVALID_SOCKET ? INVALID_SOCKET : Accept(listener);
    closesocket(listener);
    // An empty first line is the helper's sign of failure; "-" passes as a mode without a port.
    if (m_words == INVALID_SOCKET || !ReadWord(m_port, kConnectTimeoutMs) || m_port.empty()) {
        throw std::runtime_error("qarvex-wine-com gave no port");
    }
}

CWineCom::~CWineCom() {
    if (m_bytes != INVALID_SOCKET) {
        closesocket(m_bytes);
    }
    if (m_words != INVALID_SOCKET) {
        closesocket(m_words);
    }
    if (m_process != nullptr) {
        // The peer removes its link before it ends: the next test may take the same port.
        WaitForSingleObject(m_process, kConnectTimeoutMs);
        CloseHandle(m_process);
    }
}

bool CWineCom::SendAll(SOCKET socket, const char* data, size_t size) {
    while (size > 0) {
        // May take only part of the data; the loop goes on with the rest.
        const int n = send(socket, data, static_cast<int>(size), 0);
        if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
            // A notifier on the socket made it non-blocking: wait until it takes more.
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(socket, &writable);
            timeval wait{0, 100 * 1000};
            select(0, nullptr, &writable, nullptr, &wait);
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int CWineCom::Receive(SOCKET socket, char* buffer, int size, int timeoutMs) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket, &ready);
    timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (select(0, &ready, nullptr, nullptr, &wait) != 1) {
        return 0;
    }
    const int n = recv(socket, buffer, size, 0);
    // On a non-blocking socket the data may be gone despite select: nothing yet, not an end.
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
        return 0;
    }
    return n > 0 ? n : -1;
}

// Takes a buffered line before it touches the socket: if "COM12\nexit 0\n" arrives at once, the
// second call returns "exit 0" without waiting. The timeout holds for each receive, not for the
// whole line. On false, line is unchanged and a partial line stays buffered for the next call; a
// closed connection gives false too.
bool CWineCom::ReadWord(std::string& line, int timeoutMs) {
    for (;;) {
        const size_t end = m_wordBuffer.find('\n');
        if (end != std::string::npos) {
            line = m_wordBuffer.substr(0, end);
            m_wordBuffer.erase(0, end + 1);
            return true;
        }
        char chunk[256];
        const int n = Receive(m_words, chunk, sizeof chunk, timeoutMs);
        if (n <= 0) {
            return false;
        }
        m_wordBuffer.append(chunk, static_cast<size_t>(n));
    }
}

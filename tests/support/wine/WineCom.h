// The Windows test programs' end of qarvex-wine-com (WineComPeer.cpp), the Linux program that gives them a
// serial line under Wine: a pseudo-terminal linked as a COM port, or qarvex-unit on one. Started with the
// mode's arguments, it connects back twice over loopback: once for the bytes, once for the words.
// Windows only; the program's path comes from QARVEX_WINE_COM, Wine's prefix from WINEPREFIX.
#pragma once

#include <string>
#include <vector>
#include <winsock2.h>

class CWineCom {
public:
    // Starts qarvex-wine-com with the arguments after the loopback port (e.g. {DosDevices(), "line"}),
    // waits for both connections and reads the first word: the COM port's name. Throws when it cannot.
    explicit CWineCom(const std::vector<std::string>& args);
    // Closes both connections: the peer removes its link and ends.
    ~CWineCom();
    CWineCom(const CWineCom&) = delete;
    CWineCom& operator=(const CWineCom&) = delete;

    // "COM12", or "-" where the mode makes no port.
    const std::string& Port() const { return m_port; }
    SOCKET Bytes() const { return m_bytes; }
    SOCKET Words() const { return m_words; }

    // Sends every byte on the connection; false when it is closed.
    static bool SendAll(SOCKET socket, const char* data, size_t size);
    // What came within timeoutMs: > 0 bytes, 0 none yet, -1 the connection ended.
    static int Receive(SOCKET socket, char* buffer, int size, int timeoutMs);
    // The next line of words (without its newline); false when none came within timeoutMs.
    bool ReadWord(std::string& line, int timeoutMs);

    // Where Wine keeps the prefix's COM links, and the Linux path of qarvex-unit (QARVEX_UNIT).
    static std::string DosDevices();
    static std::string UnitProgram();

private:
    SOCKET m_bytes = INVALID_SOCKET;
    SOCKET m_words = INVALID_SOCKET;
    std::string m_wordBuffer;
    std::string m_port;
    void* m_process = nullptr;
};

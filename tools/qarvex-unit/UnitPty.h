// The unit's end of the line: a pseudo-terminal in raw mode, and byte reads with a time limit on it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A pseudo-terminal pair. The unit talks on the master side; the tool opens the slave device. The unit
// keeps a slave descriptor of its own open all along, so that the tool closing the port does not hang
// up the line (reads on the master would fail with EIO until the next open).
class CUnitPty {
public:
    // Creates the pair and puts the line in raw mode. Throws std::runtime_error.
    CUnitPty();
    // Closes both sides and removes the link made by MakeLink, if it still points to this device.
    ~CUnitPty();
    CUnitPty(const CUnitPty&) = delete;
    CUnitPty& operator=(const CUnitPty&) = delete;

    int MasterFd() const { return m_nMaster; }
    // The unit's own descriptor of the slave side, for the line settings the tool set (termios).
    int SlaveFd() const { return m_nSlave; }
    // The device the tool opens, for example /dev/pts/7.
    const std::string& SlavePath() const { return m_strSlavePath; }
    // Whether the tool has read everything the unit wrote (the slave side has no input waiting).
    bool InputTaken() const;
    // Makes a symbolic link at path to the device; an old symbolic link there is replaced, anything else
    // is left alone and refused. Throws std::runtime_error.
    void MakeLink(const std::string& path);

private:
    int m_nMaster = -1;
    int m_nSlave = -1;
    std::string m_strSlavePath;
    std::string m_strLink;
};

// Thrown out of any wait when the stop descriptor becomes readable (a signal asked the unit to end).
class CUnitStopped {};

// Byte I/O on the master side. Every wait also watches the stop descriptor.
class CUnitPort {
public:
    CUnitPort(int fd, int stopFd) : m_nFd(fd), m_nStopFd(stopFd) {}

    // Waits up to timeoutMs (negative: with no limit) for one byte. Returns false when the time ran out.
    bool ReadByte(int timeoutMs, std::uint8_t& byte);
    // Reads exactly count bytes, allowing at most timeoutMs of silence before each. Returns the bytes
    // read; fewer than count when the line fell silent.
    std::vector<std::uint8_t> ReadBytes(std::size_t count, int timeoutMs);
    // Puts bytes back in front of what is still to be read.
    void Unread(const std::vector<std::uint8_t>& bytes);
    void Unread(std::uint8_t byte) { m_dequePending.push_front(byte); }
    // Writes all the bytes as one write where the line allows it.
    void Write(const std::vector<std::uint8_t>& bytes);
    // Lets timeMs pass; only a stop request cuts it short.
    void Pause(int timeMs);
    // Reads and drops whatever comes until the line has been quiet for quietMs.
    void DropUntilQuiet(int quietMs);

private:
    // Waits up to timeoutMs for the descriptor to be ready for events; false on timeout.
    bool WaitFor(short events, int timeoutMs);

    int m_nFd;
    int m_nStopFd;
    std::deque<std::uint8_t> m_dequePending;
};

// Runs the built qarvex-unit as a child process and talks to it as the tool would: through the
// pseudo-terminal it names on its first line, with its report read from a pipe. Under Wine the simulator
// runs on the Linux side (tests/support/wine), its pseudo-terminal linked as a COM port, which Device()
// names, and its report comes over loopback.
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class CWineCom;

// Every wait below is a safety net against a hung simulator, never a measurement.
constexpr int kSafetyTimeoutMs = 20000;

using CBytes = std::vector<std::uint8_t>;

// The tool's end of the line: the pseudo-terminal device opened by the test.
class CTestLine {
public:
    explicit CTestLine(const std::string& device);
    ~CTestLine();
    CTestLine(const CTestLine&) = delete;
    CTestLine& operator=(const CTestLine&) = delete;

    bool IsOpen() const { return m_nFd >= 0; }
    void Write(const CBytes& bytes);
    // The next byte from the unit, or -1 when none came within the safety timeout.
    int ReadByte();
    // The next byte that is not a NAK (NAKs keep coming while the unit waits for a block).
    int ReadByteSkippingNaks();
    // Whether a byte from the unit is waiting right now.
    bool HasPendingByte();

private:
    int m_nFd = -1;
};

class CUnitProcess {
public:
    // Starts qarvex-unit with the arguments and reads the device line.
    explicit CUnitProcess(const std::vector<std::string>& args);
    // Terminates the simulator if it still runs.
    ~CUnitProcess();
    CUnitProcess(const CUnitProcess&) = delete;
    CUnitProcess& operator=(const CUnitProcess&) = delete;

    const std::string& Device() const { return m_strDevice; }
    // The lines of the next download report, up to and including its last line ("OK", "CANCELLED: ...",
    // "ERROR: ..."); whatever came when the safety timeout ran out otherwise.
    std::vector<std::string> ReadReport();
    // With --projector: the lines of the next command's report, up to and including its "  answer:"
    // line.
    std::vector<std::string> ReadCommandReport();
    // Reads lines up to and including the next one that starts with prefix; false when none came.
    bool WaitForLineStarting(const std::string& prefix);
    // Sends the signal and waits; returns the exit status, or -1 when it did not exit normally.
    int Terminate(int signal = SIGTERM);
    // Waits for the simulator to exit on its own; returns the exit status as Terminate does.
    int WaitForExit();

private:
    // One line of the simulator's output without its newline; false at end of output or timeout.
    bool ReadLine(std::string& line);
    // What the simulator wrote next, up to size bytes: the count, or <= 0 at end of output or timeout.
    int ReadOutput(char* chunk, int size);

#ifdef _WIN32
    std::unique_ptr<CWineCom> m_peer;
    bool m_bRunning = false;
#else
    pid_t m_nPid = -1;
    int m_nOut = -1;
#endif
    std::string m_strBuffer;
    std::string m_strDevice;
};

// Runs qarvex-unit to its end with the arguments (no pseudo-terminal talk) and returns its exit status
// and standard output.
int RunUnitToExit(const std::vector<std::string>& args, std::string& output);

// Text of a line list, one per line, for failure messages.
std::string JoinLines(const std::vector<std::string>& lines);

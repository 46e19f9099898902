// The unit's side of a download: the two command frames, then the receiving side of XMODEM with the
// 8-bit checksum, then the report of what arrived.
#pragma once

#include "UnitOptions.h"
#include "UnitPty.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class CUnitReceiver {
public:
    CUnitReceiver(CUnitPort& port, const CUnitOptions& options, std::ostream& out)
        : m_port(port), m_options(options), m_out(out) {}

    // Waits for the frames of the next download, runs it to its end and prints its report, whose last
    // line is "OK", "CANCELLED: ..." or "ERROR: ...". Returns true for OK. Throws CUnitStopped when a
    // stop is requested; a download under way then ends with "ERROR: interrupted".
    bool RunDownload();
    // Prints the stray bytes seen since the last report, if any.
    void ReportStray();

private:
    enum class EResult { Ok, Cancelled, Error };
    struct COutcome {
        EResult m_eResult;
        std::string m_strText;
    };

    // Reads frames until a start frame. Returns the preparation frame seen before it (empty if none).
    std::vector<std::uint8_t> WaitForStartFrame();
    COutcome Transfer();
    COutcome ReceiveBlocks();
    COutcome Finish(const std::vector<std::uint8_t>& data, std::size_t blocks);
    // Sends CAN CAN and reads the sender's answer; returns how the sender took it.
    std::string CancelTransfer();
    // Discards what is still coming until the line has been quiet for a moment.
    void Purge();

    void Note(const std::string& text);
    void Line(const std::string& text);
    void Send(std::uint8_t byte);
    // ACK, behind a stray byte in the same write with --bursts.
    void Acknowledge();
    // A byte outside any frame or block: kept for the next note, or swallowed after a cancel.
    void Stray(std::uint8_t byte);

    CUnitPort& m_port;
    const CUnitOptions& m_options;
    std::ostream& m_out;
    int m_nDownloads = 0;
    std::vector<std::uint8_t> m_vecStray;
    std::size_t m_nStrayCount = 0;
    bool m_bSwallowCan = false; // the sender cancelled: the rest of its CANs are expected
};

// What the block transfer needs of the line to the unit, so that the dialog, the command line and the
// tests can each bind it to their own port, wait and message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSenderLine {
public:
    virtual ~CSenderLine() = default;
    // One write of exactly these bytes, in order. May throw when the port refuses it.
    virtual void Write(const std::vector<std::uint8_t>& bytes) = 0;
    // Waits up to timeoutMs for the pending reply byte. Sets timedOut to 0 and returns the byte when one
    // came, sets it to 1 and returns 0 when the time ran out.
    virtual std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) = 0;
    // Shows a message (UTF-8) and returns when the user has closed it.
    virtual void ShowMessage(const std::string& text) = 0;
};

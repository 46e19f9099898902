// What the download needs of the line to the unit, so that the dialog, the command line and the tests can
// each bind it to their own port, wait and message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where a download stands, for a status line.
enum class CTransferPhase {
    WaitingForUnit, // count: attempt k of total (32) waits for the start signal
    SendingBlock,   // count: block k of total blocks; reported again for each resending
    Ending,         // count: EOT k of total (10)
};

class CSenderLine {
public:
    virtual ~CSenderLine() = default;
    // One write of exactly these bytes, in order. May throw when the port refuses it; the download then
    // ends at once, with nothing more sent and no outcome message.
    virtual void Write(const std::vector<std::uint8_t>& bytes) = 0;
    // Waits up to timeoutMs for a reply byte. Sets timedOut to 0 and returns the byte when one came, sets
    // it to 1 and returns 0 when the time ran out. The unit's bytes are taken one per wait, in the order
    // they came, however they were grouped on the line; a byte that came before the wait began and was
    // not taken yet is returned at once.
    virtual std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) = 0;
    // Drops every byte that came and was not taken yet, including what has reached the line but not the
    // program, so that the next wait sees only what comes after. The download calls it before its first
    // frame and right before each write of a block or an EOT: what was waiting then is no answer to it.
    // The start signal is never dropped: the first block is written after its wait has taken it. A line
    // that never holds a byte between waits (each wait brings its own) has nothing to drop.
    virtual void DropPendingReplies() {}
    // Shows a message (UTF-8) and returns when the user has closed it.
    virtual void ShowMessage(const std::string& text) = 0;
    // Lets ms milliseconds pass while the caller's world goes on (the dialog keeps its events flowing);
    // bytes that arrive meanwhile are kept for the next wait.
    virtual void Pause(std::uint32_t ms) = 0;
    // Tells where the transfer stands; called before each wait for the start signal, each sending of a
    // block and each EOT.
    virtual void Progress(CTransferPhase /*phase*/, int /*count*/, int /*total*/) {}
    // Asked after every wait: true when the user wants the transfer stopped.
    virtual bool CancelRequested() { return false; }
};

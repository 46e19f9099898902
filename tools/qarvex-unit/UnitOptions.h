// The command line of qarvex-unit.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A reply given on the command line (--reply HEX=HEX): the whole command heard, and the answer (empty:
// no answer).
struct CUnitReply {
    std::vector<std::uint8_t> m_vecCommand;
    std::vector<std::uint8_t> m_vecReply;
};

struct CUnitOptions {
    std::string m_strLink;        // symbolic link to the device, made at start and removed at exit
    int m_nNakIntervalMs = 1000;  // time between two NAKs while waiting for the first block
    int m_nByteTimeoutMs = 10000; // longest silence inside a frame or block, or between blocks
    int m_nCanGapMs = 100;        // pause between the two CANs of a cancel, so they arrive apart
    bool m_bSilent = false;       // never answer anything
    bool m_bCFirst = false;       // answer 'C' once before the NAKs
    bool m_bCancelInSync = false; // answer the start frame with CAN CAN instead of NAK
    int m_nCancelAtBlock = 0;     // answer this block (1 is the first) with CAN CAN; 0 = never
    bool m_bNakBlocks = false;    // answer every block with NAK
    bool m_bNoEotAck = false;     // leave EOT unanswered
    bool m_bBursts = false;       // a stray byte and each ACK in one write, CAN CAN in one write
    bool m_bOnce = false;         // end after one download, exit status 0 if it was good
    bool m_bHelp = false;
    bool m_bVersion = false;
    // Playing a projector instead of the unit.
    bool m_bProjector = false;
    std::vector<CUnitReply> m_vecReplies; // before the built-in answers
    std::string m_strFamily;              // the only family that answers; empty: any
    int m_nReplyChunks = 1;               // writes each answer is split into
    int m_nChunkGapMs = 20;               // pause between two of them
    int m_nReplyDelayMs = 0;              // pause before an answer
};

// A command line that cannot be used; what() says why.
class CUnitUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Accepts "--name value" and "--name=value".
CUnitOptions ParseUnitOptions(const std::vector<std::string>& args);

// Hex pairs, spaces between them allowed ("25 31", "2531"). Throws CUnitUsageError naming the option.
std::vector<std::uint8_t> ParseUnitHex(const std::string& option, const std::string& text);

// The text that --help prints.
std::string UnitHelpText();

// The command line of qarvex-unit.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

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
};

// A command line that cannot be used; what() says why.
class CUnitUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Accepts "--name value" and "--name=value".
CUnitOptions ParseUnitOptions(const std::vector<std::string>& args);

// The text that --help prints.
std::string UnitHelpText();

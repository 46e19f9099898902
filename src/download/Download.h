// A whole download to the unit, as the dialog and the command line run it: the two command frames with the
// pause between them, the configuration image and its block transfer.
#pragma once

#include "ConfigImage.h"
#include "SenderLine.h"
#include "XmodemSender.h"

#include <cstdint>
#include <functional>
#include <string>

// What the download takes before the pause.
struct CDownloadSettings {
    int m_nProtocol = 0;               // 0 = V1.0, any other value V2.0: chooses the preparation frame
    std::string m_strBaud;             // the model's baud rate text; its first piece is sent
    std::string m_strParity;           // the model's parity code as text; its first piece is sent
    std::uint32_t m_nDelaySeconds = 0; // the unit's delayed shut-down, 0 to 239
};

struct CDownloadResult {
    CTransferResult m_transfer; // outcome and its message (already shown through the line)
    CCodeTexts m_codes;         // the codes as sent, trimmed of spaces; the caller keeps them
};

// Runs one download over line. readCodes gives the current code texts; it is called once before anything
// is sent, to refuse a code that is too long (CCodeTooLongError, nothing written), and once after the
// pause, when the codes are trimmed and the image is built. The settings are taken as passed, before the
// pause. Exceptions from line.Write pass through, with no outcome message.
CDownloadResult RunDownload(CSenderLine& line, const CDownloadSettings& settings,
                            const std::function<CCodeTexts()>& readCodes);

// The codes with each text trimmed of leading and trailing spaces (0x20 only).
CCodeTexts TrimCodes(const CCodeTexts& codes);

// The preparation frame of a protocol version: 0 = V1.0, anything else V2.0.
std::vector<std::uint8_t> PrepareFrame(int protocol);

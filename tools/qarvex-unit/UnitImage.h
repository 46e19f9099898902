// The unit's reading of a received configuration image: the 20-byte header, the four code records and
// the block padding behind them. Written apart from the tool's image builder on purpose, so that each
// checks the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Size of the image header: marker, baud, parity, delay seconds and length, 32 bits each, LSB first.
constexpr std::size_t kUnitHeaderBytes = 20;
// The longest code record the unit accepts: tag, length byte and 125 code bytes.
constexpr std::size_t kUnitMaxRecordBytes = 127;

struct CUnitCommand {
    std::uint8_t m_nTag = 0;
    std::vector<std::uint8_t> m_vecCode;
};

// What DecodeUnitImage found. The fields before the first fault are filled in, so that a report can
// show how far the image made sense.
struct CUnitImage {
    bool m_bHeader = false; // the header could be read (marker and length are good)
    std::uint32_t m_nBaud = 0;
    std::uint32_t m_nParity = 0;
    std::uint32_t m_nDelaySeconds = 0;
    std::uint32_t m_nLength = 0;
    std::vector<CUnitCommand> m_vecCommands; // in the order received
    std::string m_strError;                  // empty when the image is good

    bool Ok() const { return m_strError.empty(); }
};

// Decodes an image from the received data. The image ends at its own length field; whatever follows
// (the block padding) is not looked at here. The four records must be 22, 23, 25 and 26 in this order
// and fill the image exactly.
CUnitImage DecodeUnitImage(const std::vector<std::uint8_t>& data);

// Checks the padding behind an image of imageLength bytes in data, the data fields of all received
// blocks back to back: one SUB right after the image, zeros to the end, and exactly
// floor(imageLength / 128) + 1 blocks. Returns an empty string when it is right, otherwise what is wrong.
std::string CheckUnitPadding(const std::vector<std::uint8_t>& data, std::size_t imageLength);

// Little-endian 32-bit value at offset; the caller makes sure four bytes are there.
std::uint32_t ReadLe32(const std::vector<std::uint8_t>& data, std::size_t offset);

// "NONE", "ODD", "EVEN", "MARK", "SPACE" for 0 to 4, "unknown" for anything else.
std::string ParityName(std::uint32_t parity);
// Minutes and two-digit seconds: 90 gives "1:30", 5 gives "0:05".
std::string FormatDelay(std::uint32_t seconds);
// Upper-case two-digit hex values separated by single spaces; "(empty)" for no bytes.
std::string FormatHexBytes(const std::vector<std::uint8_t>& bytes);
// The command a record tag stands for: "power on", "power off", "VGA", "HDMI", or "tag XX".
std::string CommandName(std::uint8_t tag);

// The readable lines of a decoded image, each starting with two spaces and ending in a newline: baud,
// parity, delay, then one line per command.
std::string FormatUnitImage(const CUnitImage& image);

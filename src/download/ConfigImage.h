// Hex code text to bytes, and the configuration image that carries a model's code set to the unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The four command codes of a code set, as hex code text (bytes as typed, e.g. "02 50 4F 4E 03").
struct CCodeTexts {
    std::string m_strPowerOn;
    std::string m_strPowerOff;
    std::string m_strVga;
    std::string m_strHdmi;
};

// A code that would not fit its record (more than 125 bytes). The description names the command and is
// fit for the user; Command() gives the name alone: 开机, 关机, VGA or HDMI.
class CCodeTooLongError : public std::runtime_error {
public:
    CCodeTooLongError(const std::string& command, std::size_t byteCount);
    const std::string& Command() const { return m_strCommand; }
    std::size_t ByteCount() const { return m_nByteCount; }

private:
    std::string m_strCommand;
    std::size_t m_nByteCount;
};

// The value of one piece of hex code text: digits 0-9, A-F, a-f, accumulated in 32 bits (wrapping);
// -1 for a piece holding any other byte; 0 for an empty piece.
std::int32_t HexTokenValue(const std::string& piece);

// The number of code bytes the text yields: one per piece between single spaces, 0 for an empty text.
std::size_t CodeByteCount(const std::string& text);

// Writes the code record (tag, length 2 + N, then the low 8 bits of each piece's value) into image at
// position and returns the record length as a signed byte. Throws std::length_error, writing nothing,
// when the record would be longer than 127 bytes or reach past the end of image.
std::int8_t ParseCodeRecord(std::uint8_t tag, std::string text, std::vector<std::uint8_t>& image,
                            std::size_t position);

// The decimal value of the text before the first space: leading white space skipped, an optional sign,
// then digits up to the first other character (wrapping at 32 bits); 0 when there are no digits.
std::int32_t FirstPieceValue(const std::string& text);

// The text without its leading and trailing space characters (0x20 only; tabs stay).
std::string TrimSpaces(const std::string& text);

// Throws CCodeTooLongError for the first of the four codes, in the order power on, power off, VGA, HDMI,
// that yields more than 125 bytes. The codes are counted as given (trim them first).
void CheckCodeLengths(const CCodeTexts& codes);

// The configuration image, exactly as many bytes as its length field says: header (marker, baud, parity,
// delay seconds, length) and the records 22, 23, 25, 26 of the codes as given. Throws CCodeTooLongError
// when a code does not fit its record.
std::vector<std::uint8_t> BuildConfigImage(std::uint32_t baud, std::uint32_t parity,
                                           std::uint32_t delaySeconds, const CCodeTexts& codes);

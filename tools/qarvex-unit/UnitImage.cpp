/*
 * Turns a received run of bytes into a CUnitImage and renders the result as text. DecodeUnitImage
 * checks the marker, reads four little-endian header fields, then walks the tagged records in a
 * fixed order and stops at the first problem, leaving its description in m_strError. Fields and
 * records decoded before that point stay in the result, so FormatUnitImage can still print them
 * once m_bHeader is set. CheckUnitPadding is a separate test of the bytes that follow the image,
 * and it takes the image length from its caller.
 */
#include "UnitImage.h"

#include <algorithm>
#include <cstdio>

namespace {

const std::uint8_t kMarker[4] = {0x44, 0x33, 0x22, 0x11};
// The order matters: the decoder expects exactly these tags in this sequence, so a swapped or
// skipped record is an error.
const std::uint8_t kRecordTags[4] = {0x22, 0x23, 0x25, 0x26};
constexpr std::uint8_t kSub = 0x1A;
constexpr std::size_t kBlockData = 128;

std::string Hex2(std::uint8_t value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::string RecordName(std::uint8_t tag) {
    return Hex2(tag) + " (" + CommandName(tag) + ")";
}

} // namespace

// The caller must make sure that offset + 3 lies inside data, as the indexing is unchecked. Bytes
// 80 25 00 00 give 0x2580, which is 9600. Widening each byte before its shift keeps a high top
// byte out of the sign bit of int.
std::uint32_t ReadLe32(const std::vector<std::uint8_t>& data, std::size_t offset) {
    return std::uint32_t(data[offset]) | std::uint32_t(data[offset + 1]) << 8 |
           std::uint32_t(data[offset + 2]) << 16 | std::uint32_t(data[offset + 3]) << 24;
}

CUnitImage DecodeUnitImage(const std::vector<std::uint8_t>& data) {
    CUnitImage image;
    // This has to come first, because the marker and field reads below do no bounds checks of
    // their own.
    if (data.size() < kUnitHeaderBytes) {
        image.m_strError = "image too short: " + std::to_string(data.size()) +
                           " byte(s), the header alone takes " + std::to_string(kUnitHeaderBytes);
        return image;
    }
    std::vector<std::uint8_t> marker(data.begin(), data.begin() + 4);
    if (!std::equal(marker.begin(), marker.end(), kMarker)) {
        image.m_strError = "bad marker " + FormatHexBytes(marker) + " (expected 44 33 22 11)";
        return image;
    }
    image.m_nBaud = ReadLe32(data, 4);
    image.m_nParity = ReadLe32(data, 8);
    image.m_nDelaySeconds = ReadLe32(data, 12);
    image.m_nLength = ReadLe32(data, 16);
    const std::size_t length = image.m_nLength;
    if (length < kUnitHeaderBytes) {
        image.m_strError = "length field " + std::to_string(length) + " is shorter than the " +
                           std::to_string(kUnitHeaderBytes) + "-byte header";
        return image;
    }
    // The length counts from the first marker byte, header included. Data longer than that is
    // accepted and the surplus ignored here, while the record loop relies on this test to stay
    // inside data.
    if (length > data.size()) {
        image.m_strError = "length field " + std::to_string(length) + " runs beyond the " +
                           std::to_string(data.size()) + " byte(s) received";
        return image;
    }
    image.m_bHeader = true;

    std::size_t pos = kUnitHeaderBytes;
    for (std::uint8_t tag : kRecordTags) {
        const std::string at = " at offset " + std::to_string(pos);
        if (pos + 2 > length) {
            image.m_strError = "the image ends" + at + " before record " + RecordName(tag);
            return image;
        }
        if (data[pos] != tag) {
            image.m_strError =
                "record" + at + " has tag " + Hex2(data[pos]) + ", expected " + RecordName(tag);
            return image;
        }
        const std::size_t recordLength = data[pos + 1];
        const std::string record =
            "record " + RecordName(tag) + at + " has length " + std::to_string(recordLength);
        // The record length includes its own tag and length bytes: 22 05 followed by three bytes
        // yields a three-byte code and moves pos on by 5. A length of 2 is valid and gives an
        // empty code.
        if (recordLength < 2) {
            image.m_strError = record + ", below the 2 bytes of tag and length";
            return image;
        }
        if (recordLength > kUnitMaxRecordBytes) {
            image.m_strError = record + ", over " + std::to_string(kUnitMaxRecordBytes);
            return image;
        }
        if (pos + recordLength > length) {
            image.m_strError = record + " and runs past the image end at offset " + std::to_string(length);
            return image;
        }
        CUnitCommand command;
        command.m_nTag = tag;
        command.m_vecCode.assign(data.begin() + pos + 2, data.begin() + pos + recordLength);
        image.m_vecCommands.push_back(std::move(command));
        pos += recordLength;
    }
    // Each record was checked against length, so pos cannot exceed it and the subtraction below
    // cannot wrap.
    if (pos != length) {
        image.m_strError = std::to_string(length - pos) +
                           " byte(s) after the four records (they end at offset " + std::to_string(pos) +
                           ", the length field says " + std::to_string(length) + ")";
    }
    return image;
}

// Returns an empty string when the padding is as expected. At least one padding byte is required,
// so a 127-byte image takes one block but a 128-byte image takes two.
std::string CheckUnitPadding(const std::vector<std::uint8_t>& data, std::size_t imageLength) {
    const std::size_t expectedBlocks = imageLength / kBlockData + 1;
    const std::size_t blocks = data.size() / kBlockData;
    // The division drops a partial block, hence the separate remainder test. Passing both means
    // data is longer than imageLength, which makes the index below valid.
    if (blocks != expectedBlocks || data.size() % kBlockData != 0) {
        return std::to_string(blocks) + " block(s) for an image of " + std::to_string(imageLength) +
               " bytes, expected " + std::to_string(expectedBlocks);
    }
    if (data[imageLength] != kSub) {
        return "byte " + std::to_string(imageLength) + " after the image is " + Hex2(data[imageLength]) +
               ", expected SUB (1A)";
    }
    for (std::size_t i = imageLength + 1; i < data.size(); ++i) {
        if (data[i] != 0x00) {
            return "padding byte " + std::to_string(i) + " is " + Hex2(data[i]) + ", expected 00";
        }
    }
    return std::string();
}

std::string ParityName(std::uint32_t parity) {
    static const char* const kNames[] = {"NONE", "ODD", "EVEN", "MARK", "SPACE"};
    return parity < 5 ? kNames[parity] : "unknown";
}

// Minutes are not carried into hours: 3725 seconds gives 62:05.
std::string FormatDelay(std::uint32_t seconds) {
    char text[24];
    std::snprintf(text, sizeof text, "%u:%02u", unsigned(seconds / 60), unsigned(seconds % 60));
    return text;
}

std::string FormatHexBytes(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        return "(empty)";
    }
    std::string text;
    for (std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += Hex2(byte);
    }
    return text;
}

std::string CommandName(std::uint8_t tag) {
    switch (tag) {
    case 0x22:
        return "power on";
    case 0x23:
        return "power off";
    case 0x25:
        return "VGA";
    case 0x26:
        return "HDMI";
    default:
        return "tag " + Hex2(tag);
    }
}

// Gives an empty string if the header was not accepted. After a later error it lists the records
// decoded so far, without the error text.
std::string FormatUnitImage(const CUnitImage& image) {
    if (!image.m_bHeader) {
        return std::string();
    }
    std::string text;
    text += "  baud: " + std::to_string(image.m_nBaud) + "\n";
    text += "  parity: " + std::to_string(image.m_nParity) + " " + ParityName(image.m_nParity) + "\n";
    text += "  delay: " + FormatDelay(image.m_nDelaySeconds) + " (" + std::to_string(image.m_nDelaySeconds) +
            " s)\n";
    for (const CUnitCommand& command : image.m_vecCommands) {
        text += "  " + CommandName(command.m_nTag) + ": " + FormatHexBytes(command.m_vecCode) + "\n";
    }
    return text;
}

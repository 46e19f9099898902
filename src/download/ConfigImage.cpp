#include "ConfigImage.h"

#include "CodeText.h"
#include "Wire.h"

namespace {

void PutUint32(std::vector<std::uint8_t>& image, std::size_t position, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        image[position + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

std::int32_t HexTokenValue(const std::string& piece) {
    std::uint32_t value = 0;
    for (const char c : piece) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
}

std::size_t CodeByteCount(const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    std::size_t count = 1;
    for (const char c : text) {
        if (c == ' ') {
            ++count;
        }
    }
    return count;
}

std::int8_t ParseCodeRecord(std::uint8_t tag, std::string text, std::vector<std::uint8_t>& image,
                            std::size_t position) {
    const std::size_t length = 2 + CodeByteCount(text);
    if (length > kMaxRecordBytes) {
        throw std::length_error("code record longer than 127 bytes");
    }
    if (position > image.size() || image.size() - position < length) {
        throw std::length_error("code record past the end of the image buffer");
    }
    std::uint8_t* out = image.data() + position;
    if (!text.empty()) {
        std::size_t k = 0;
        std::size_t start = 0;
        for (;;) {
            const std::size_t space = text.find(' ', start);
            const std::string piece =
                text.substr(start, space == std::string::npos ? std::string::npos : space - start);
            out[2 + k] = static_cast<std::uint8_t>(HexTokenValue(piece) & 0xFF);
            ++k;
            if (space == std::string::npos) {
                break;
            }
            start = space + 1;
        }
    }
    out[0] = tag;
    out[1] = static_cast<std::uint8_t>(length);
    return static_cast<std::int8_t>(length);
}

std::vector<std::uint8_t> BuildConfigImage(const CCheckedModel& model, std::uint32_t delaySeconds) {
    // The records in the order the unit expects them, the order of the command table.
    for (const CCommandRow& record : kCommands) {
        if (CodeByteCount(model.codes[record.command]) > kMaxCodeBytes) {
            throw std::length_error("code longer than " + std::to_string(kMaxCodeBytes) + " bytes");
        }
    }
    std::vector<std::uint8_t> image(kImageBufferSize, 0);
    std::size_t position = kImageHeaderSize;
    for (const CCommandRow& record : kCommands) {
        position += static_cast<std::size_t>(
            ParseCodeRecord(record.wireTag, model.codes[record.command], image, position));
    }
    PutUint32(image, 0, kImageMarker);
    PutUint32(image, 4, model.baudRate);
    PutUint32(image, 8, model.parity);
    PutUint32(image, 12, delaySeconds);
    PutUint32(image, 16, static_cast<std::uint32_t>(position));
    image.resize(position);
    return image;
}

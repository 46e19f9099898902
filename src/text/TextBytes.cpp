/*
 * Checks bytes against UTF-8 and turns a name of unknown encoding into text. NameAsText returns
 * valid UTF-8 unchanged; failing that, it splits the bytes into runs for the caller's GBK decoder
 * and single bytes to escape. Nothing is kept between calls.
 */
#include "TextBytes.h"

std::size_t Utf8SequenceLength(const std::string& s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    // Range of the second byte only, narrowed for E0, ED, F0 and F4; later bytes need just the top
    // bits 10. E0 80 80 gives 0, as 80 is below A0.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = c == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A character cut off by the end counts as none; this also keeps s[i + k] in bounds.
    if (i + n > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if (k == 1 ? (t < low || t > high) : (t & 0xC0) != 0x80) {
            return 0;
        }
    }
    return n;
}

bool IsValidUtf8(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // ASCII must be taken first, since Utf8SequenceLength gives 0 for it.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
        } else if (const std::size_t n = Utf8SequenceLength(bytes, i); n > 0) {
            i += n;
        } else {
            return false;
        }
    }
    return true;
}

namespace {

bool IsGbkLead(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// A trail byte may be an ASCII value (0x40 to 0x7E), so NameAsText takes a pair in one step.
bool IsGbkTrail(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE);
}

std::string EscapedByte(unsigned char c) {
    const char digits[] = "0123456789ABCDEF";
    return std::string("\\x") + digits[c >> 4] + digits[c & 0xF];
}

} // namespace

std::string NameAsText(const std::string& bytes, GbkDecoder gbkToUtf8) {
    if (IsValidUtf8(bytes)) {
        return bytes;
    }
    // Runs of GBK characters (ASCII and lead-trail pairs) are read whole; a byte between them is escaped.
    std::string text;
    std::string run;
    const auto flush = [&] {
        if (!run.empty()) {
            // Without a decoder a run holds only ASCII, so it is text already.
            text += gbkToUtf8 ? gbkToUtf8(run) : run;
            run.clear();
        }
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            run += bytes[i++];
        } else if (gbkToUtf8 && IsGbkLead(c) && i + 1 < bytes.size() &&
                   IsGbkTrail(static_cast<unsigned char>(bytes[i + 1]))) {
            run += bytes.substr(i, 2);
            i += 2;
        } else {
            // The run goes out before the escape to keep the order: 41 FF becomes "A" and then
            // "\xFF".
            flush();
            text += EscapedByte(c);
            ++i;
        }
    }
    flush();
    return text;
}

#include "Gbk.h"

#include "Windows.h"

namespace text {

#ifdef _WIN32

namespace {

constexpr UINT kGbkCodePage = 936;

// The UTF-16 of bytes in code page, or an empty text when the system refuses them (with flags
// MB_ERR_INVALID_CHARS: when one sequence is no character of it).
bool ToWide(UINT codePage, DWORD flags, const std::string& bytes, std::wstring& wide) {
    wide.clear();
    if (bytes.empty()) {
        return true;
    }
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide.assign(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length);
    return true;
}

std::string FromWide(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) {
        return std::string();
    }
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return std::string();
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

} // namespace

bool IsValidGbk(const std::string& bytes, const std::string& /*decoded*/) {
    std::wstring wide;
    return ToWide(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes, wide);
}

std::wstring WideFromGbk(const std::string& bytes) {
    std::wstring wide;
    if (ToWide(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes, wide)) {
        return wide;
    }
    // One character at a time, a sequence the system cannot read becoming U+FFFD (its own decoder would
    // make a '?' of it): a lead byte and the byte after it, or one byte.
    std::wstring out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = ::IsDBCSLeadByteEx(kGbkCodePage, c) && i + 1 < bytes.size() ? 2 : 1;
        if (ToWide(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes.substr(i, length), wide)) {
            out += wide;
            i += length;
        } else {
            out += L'\xFFFD';
            ++i;
        }
    }
    return out;
}

std::string GbkFromWide(const std::wstring& text) {
    return FromWide(kGbkCodePage, text);
}

std::string Utf8FromGbk(const std::string& bytes) {
    return FromWide(CP_UTF8, WideFromGbk(bytes));
}

#else

bool IsValidGbk(const std::string& bytes, const std::string& decoded) {
    // 0xFF starts and ends no GBK character; Qt's decoder reads it as U+F8F5 without a sign, Windows'
    // refuses it.
    return bytes.find('\xFF') == std::string::npos && decoded.find("\xEF\xBF\xBD") == std::string::npos;
}

#endif

} // namespace text

#include "ModelFile.h"

#include "LibraryFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

const char kKeyBaudRate[] = "BaudRate=";
const char kKeyParity[] = "Parity=";
const char kKeyOpen[] = "Open=";
const char kKeyClose[] = "Close=";
const char kKeyRgb[] = "Rgb=";
const char kKeyDefine[] = "Define=";

std::size_t FindMultibyte(const std::string& text, const std::string& needle, std::size_t from) {
    const std::size_t n = text.size();
    const std::size_t k = needle.size();
    // Walk character by character from the start, so that the boundaries are those of the whole text.
    std::size_t pos = 0;
    while (pos < n) {
        const std::size_t width =
            (IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < n) ? 2 : 1;
        if (pos >= from && n - pos >= k && text.compare(pos, k, needle) == 0) {
            return pos;
        }
        pos += width;
    }
    if (k == 0 && from <= n) {
        return from;
    }
    return std::string::npos;
}

int ReplaceAllMultibyte(std::string& text, const std::string& key, const std::string& replacement) {
    if (key.empty()) {
        return 0;
    }
    std::string out;
    out.reserve(text.size() + replacement.size());
    const std::size_t n = text.size();
    std::size_t pos = 0;
    int count = 0;
    while (pos < n) {
        if (n - pos >= key.size() && text.compare(pos, key.size(), key) == 0) {
            out += replacement;
            pos += key.size();
            ++count;
            continue;
        }
        const std::size_t width =
            (IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < n) ? 2 : 1;
        out.append(text, pos, width);
        pos += width;
    }
    text.swap(out);
    return count;
}

int GetKeyValue(const std::string& text, const std::string& key, std::string& value) {
    const std::size_t nul = text.find('\0');
    const std::string body = nul == std::string::npos ? text : text.substr(0, nul);
    const std::size_t at = FindMultibyte(body, key);
    if (at == std::string::npos) {
        return -1;
    }
    const std::size_t start = at + key.size();
    const std::size_t cr = body.find('\r', start);
    value = body.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
    return 0;
}

std::string TextModeDecode(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\0' || c == '\x1A') {
            break;
        }
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        out += c;
    }
    return out;
}

std::string TextModeEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::string ParityDigit(const std::string& parityName) {
    if (parityName == "ODD") {
        return "1";
    }
    if (parityName == "EVEN") {
        return "2";
    }
    return "0";
}

std::string FillTemplate(const std::string& templateBytes, const CModelValues& values) {
    std::string text = TextModeDecode(templateBytes);
    const auto fill = [&text](const char* key, const std::string& value) {
        ReplaceAllMultibyte(text, key, std::string(key) + value);
    };
    fill(kKeyBaudRate, values.baudRate);
    fill(kKeyParity, ParityDigit(values.parityName));
    const std::pair<const char*, const std::string*> codes[] = {
        {kKeyOpen, &values.openCode},
        {kKeyClose, &values.closeCode},
        {kKeyRgb, &values.vgaCode},
        {kKeyDefine, &values.hdmiCode},
    };
    for (const auto& [key, value] : codes) {
        if (!value->empty()) {
            fill(key, *value);
        }
    }
    return TextModeEncode(text);
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) {
            std::fclose(f);
        }
    }
};

std::string ErrnoText(int err) {
    switch (err) {
    case ENOENT:
        return "文件不存在";
    case EACCES:
    case EPERM:
        return "没有访问权限";
    case EISDIR:
        return "这是一个文件夹";
    default:
        return std::strerror(err);
    }
}

} // namespace

std::string ReadFileBytes(const std::string& path, std::size_t maxBytes) {
    // Regular files only: a FIFO or a device (a link to one included) is refused, never waited on.
    const CReadOpen opened = OpenRegularFileForReading(path);
    std::unique_ptr<std::FILE, FileCloser> file(opened.file);
    if (opened.notRegular) {
        throw CFileError("文件：" + path + " 不是普通文件，不能作为型号文件读取。", path);
    }
    if (!file) {
        throw CFileError("打开文件：" + path + " 失败：" + ErrnoText(opened.error) + "。", path);
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got > 0) {
            if (bytes.size() + got > maxBytes) {
                throw CFileError("文件：" + path + " 太大，不是型号文件（超过 " +
                                     std::to_string(maxBytes / 1024) + " KB）。",
                                 path);
            }
            bytes.append(buffer, got);
        }
        if (got < sizeof buffer) {
            if (std::ferror(file.get())) {
                const int err = errno;
                throw CFileError("读取文件：" + path + " 失败：" + ErrnoText(err) + "。", path);
            }
            break;
        }
    }
    return bytes;
}

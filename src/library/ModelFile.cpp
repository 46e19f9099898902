#include "ModelFile.h"

#include "FileNames.h"
#include "ModelCheck.h"
#include "Translate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using text::Format;
using text::translate;

const char kKeyBaudRate[] = "BaudRate=";
const char kKeyParity[] = "Parity=";
const char kKeyModels[] = "Models=";
const char kKeySource[] = "Source=";

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Where the text proper begins: behind a UTF-8 byte-order mark, which editors on Windows like to put first.
std::size_t TextStart(const std::string& text) {
    return StartsWithUtf8Bom(text) ? kUtf8Bom.size() : 0;
}

// Calls visit(lineStart, keyStart) for every line, keyStart being where the line's text begins behind its
// blanks; stops when visit returns true. A line ends at CR or LF; neither can be the trail byte of a GBK
// character, so every line begins on a character boundary.
template <class Visit> void ForEachLine(const std::string& text, Visit visit) {
    std::size_t pos = TextStart(text);
    for (;;) {
        std::size_t p = pos;
        while (p < text.size() && IsBlank(text[p])) {
            ++p;
        }
        if (visit(pos, p)) {
            return;
        }
        const std::size_t end = text.find_first_of("\r\n", p);
        if (end == std::string::npos) {
            return;
        }
        pos = end + 1;
    }
}

} // namespace

std::size_t FindKeyLine(const std::string& text, const std::string& key) {
    std::size_t found = std::string::npos;
    if (key.empty()) {
        return found;
    }
    ForEachLine(text, [&](std::size_t, std::size_t p) {
        if (text.compare(p, key.size(), key) == 0) {
            found = p;
            return true;
        }
        return false;
    });
    return found;
}

std::string TrimBlanks(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

int GetKeyValue(const std::string& text, const std::string& key, std::string& value) {
    const std::string body = text.substr(0, text.find('\0'));
    const std::size_t at = FindKeyLine(body, key);
    if (at == std::string::npos) {
        return -1;
    }
    const std::size_t start = at + key.size();
    std::size_t end = start;
    while (end < body.size() && !IsLineEnd(body[end])) {
        ++end;
    }
    value = TrimBlanks(body.substr(start, end - start));
    return 0;
}

void GetKeyValues(const std::string& text, const char* const* keys, std::size_t count, std::string* values,
                  bool* found) {
    std::size_t pending = count;
    for (std::size_t k = 0; k < count; ++k) {
        found[k] = false;
    }
    const std::size_t limit = std::min(text.find('\0'), text.size());
    std::size_t pos = TextStart(text);
    while (pending > 0 && pos <= limit) {
        std::size_t p = pos;
        while (p < limit && IsBlank(text[p])) {
            ++p;
        }
        std::size_t end = p;
        while (end < limit && !IsLineEnd(text[end])) {
            ++end;
        }
        for (std::size_t k = 0; k < count && p < limit; ++k) {
            if (found[k] || text[p] != keys[k][0]) {
                continue;
            }
            const std::size_t size = std::strlen(keys[k]);
            if (end - p >= size && text.compare(p, size, keys[k]) == 0) {
                found[k] = true;
                --pending;
                values[k] = TrimBlanks(text.substr(p + size, end - p - size));
            }
        }
        if (end >= limit) {
            break;
        }
        pos = end + 1;
    }
}

int FillKey(std::string& text, const std::string& key, const std::string& value) {
    if (key.empty()) {
        return 0;
    }
    std::string out;
    out.reserve(text.size() + value.size());
    std::size_t copied = 0;
    int count = 0;
    ForEachLine(text, [&](std::size_t, std::size_t p) {
        if (text.compare(p, key.size(), key) == 0) {
            const std::size_t behindKey = p + key.size();
            out.append(text, copied, behindKey - copied);
            out += value;
            copied = behindKey;
            ++count;
        }
        return false;
    });
    out.append(text, copied, std::string::npos);
    text.swap(out);
    return count;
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
    // The code is the name's position, the way the loader reads it back.
    for (std::uint32_t code = 0; code <= kMaxParityCode; ++code) {
        if (parityName == kParityNames[code]) {
            return std::to_string(code);
        }
    }
    return "0";
}

std::string FillTemplate(const std::string& templateBytes, const CModelValues& values) {
    std::string text = TextModeDecode(templateBytes);
    const auto fill = [&text](const char* key, const std::string& value) { FillKey(text, key, value); };
    fill(kKeyBaudRate, values.baudRate);
    fill(kKeyParity, ParityDigit(values.parityName));
    for (const CCommandRow& row : kCommands) {
        if (const std::string& code = values.codes[row.command]; !code.empty()) {
            fill(row.fileKey, code);
        }
    }
    for (const auto& [key, value] :
         {std::pair{kKeyModels, &values.models}, std::pair{kKeySource, &values.source}}) {
        if (value->has_value() && !(*value)->empty() && FillKey(text, key, **value) == 0) {
            if (!text.empty() && text.back() != '\n') {
                text += '\n';
            }
            text += key + **value + '\n';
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
        return translate("ModelFile", "文件不存在");
    case EACCES:
    case EPERM:
        return translate("ModelFile", "没有访问权限");
    case EISDIR:
        return translate("ModelFile", "这是一个文件夹");
    default:
        return std::strerror(err);
    }
}

} // namespace

std::string ReplaceModelValues(const std::string& fileBytes, const CModelValues& values) {
    std::vector<std::pair<const char*, std::string>> pairs = {
        {kKeyBaudRate, values.baudRate},
        {kKeyParity, ParityDigit(values.parityName)},
    };
    for (const CCommandRow& row : kCommands) {
        pairs.emplace_back(row.fileKey, values.codes[row.command]);
    }
    for (const auto& [key, value] :
         {std::pair{kKeyModels, &values.models}, std::pair{kKeySource, &values.source}}) {
        // Not given: the file's own line stays; an empty one given is not added where the file has none.
        std::string present;
        if (value->has_value() && (!(*value)->empty() || GetKeyValue(fileBytes, key, present) == 0)) {
            pairs.emplace_back(key, **value);
        }
    }
    std::string out = fileBytes;
    for (const auto& [key, value] : pairs) {
        // The lookup reads up to the first NUL: the line it finds there is the one replaced.
        const std::size_t bodyEnd = std::min(out.find('\0'), out.size());
        const std::string body = out.substr(0, bodyEnd);
        const std::size_t at = FindKeyLine(body, key);
        if (at == std::string::npos) {
            std::string line;
            if (bodyEnd > 0 && !IsLineEnd(out[bodyEnd - 1])) {
                line += "\r\n";
            }
            line += std::string(key) + value + "\r\n";
            out.insert(bodyEnd, line);
            continue;
        }
        const std::size_t start = at + std::strlen(key);
        std::size_t end = start;
        while (end < bodyEnd && !IsLineEnd(out[end])) {
            ++end;
        }
        out.replace(start, end - start, value);
    }
    return out;
}

std::string ReadFileBytes(const std::string& path, std::size_t maxBytes) {
    return ReadFileBytes(path, maxBytes, CListedFile{});
}

namespace {

// Why a read of path failed, as the user is told.
std::string ReadFailureText(const std::string& path, const CFileRead& read, std::size_t maxBytes) {
    const std::string shown = ShownPath(path);
    if (read.link) {
        return Format(translate("ModelFile", "文件：%1 是符号链接：团队代码库中的链接不会被跟随，"
                                             "它指向的文件没有读取。"),
                      {shown});
    }
    if (read.notRegular) {
        return Format(translate("ModelFile", "文件：%1 不是普通文件，不能作为型号文件读取。"), {shown});
    }
    if (read.tooLarge) {
        return Format(translate("ModelFile", "文件：%1 太大，不是型号文件（超过 %2 KB）。"),
                      {shown, std::to_string(maxBytes / 1024)});
    }
    return Format(translate("ModelFile", "打开文件：%1 失败：%2。"), {shown, ErrnoText(read.error)});
}

} // namespace

std::string ReadFileBytes(const std::string& path, std::size_t maxBytes, const CListedFile& listed) {
    // Regular files only: a FIFO or a device (a link to one included) is refused, never waited on.
    std::string bytes;
    const CFileRead read = ReadRegularFile(path, maxBytes, bytes, listed.type, listed.followLinks);
    if (!read.Ok()) {
        throw CFileError(ReadFailureText(path, read, maxBytes), path);
    }
    return bytes;
}

std::string UnreadableFileProblem(const std::string& path, const CListedFile& listed) {
    CFileRead read;
    EntryType type = listed.type == EntryType::None ? TypeOf(path, false) : listed.type;
    if (type == EntryType::Link) {
        if (!listed.followLinks) {
            read.link = true;
            return ReadFailureText(path, read, kMaxModelFileBytes);
        }
        type = TypeOf(path, true);
    }
    if (type == EntryType::Other) {
        read.notRegular = true;
    } else if (type == EntryType::Folder) {
        read.error = EISDIR;
    } else if (type == EntryType::None) {
        read.error = ENOENT;
    } else {
        read.error = ReadAccessError(path);
    }
    return read.Ok() ? std::string() : ReadFailureText(path, read, kMaxModelFileBytes);
}

#include "LibraryEntries.h"

#include "CodeLibrary.h"
#include "FileNames.h"
#include "LibraryFiles.h"
#include "TeamLibrary.h"
#include "TextBytes.h"
#include "Translate.h"

#include <algorithm>
#include <cstring>

namespace team {

namespace {

constexpr char kLibraryFolder[] = "232Code";

bool EndsWith(const std::string& text, const char* end) {
    const std::size_t size = std::strlen(end);
    return text.size() >= size && text.compare(text.size() - size, size, end) == 0;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    const std::size_t size = std::strlen(b);
    if (a.size() != size) {
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

} // namespace

std::vector<CRawChange> ParseRawChanges(const std::string& out) {
    // ":100644 120000 <old> <new> T\0path\0" for each entry.
    std::vector<CRawChange> changes;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t headerEnd = out.find('\0', at);
        if (headerEnd == std::string::npos) {
            break;
        }
        const std::string header = out.substr(at, headerEnd - at);
        const std::size_t pathEnd = out.find('\0', headerEnd + 1);
        const std::string path = out.substr(
            headerEnd + 1, pathEnd == std::string::npos ? std::string::npos : pathEnd - headerEnd - 1);
        at = pathEnd == std::string::npos ? out.size() : pathEnd + 1;
        if (header.empty() || header[0] != ':') {
            continue;
        }
        CRawChange change;
        std::vector<std::string> fields;
        std::size_t start = 1;
        while (start <= header.size()) {
            std::size_t space = header.find(' ', start);
            if (space == std::string::npos) {
                space = header.size();
            }
            fields.push_back(header.substr(start, space - start));
            start = space + 1;
        }
        if (fields.size() < 5 || fields[4].empty()) {
            continue;
        }
        change.oldMode = fields[0];
        change.newMode = fields[1];
        change.oldObject = fields[2];
        change.newObject = fields[3];
        change.status = fields[4][0];
        change.path = path;
        changes.push_back(change);
    }
    return changes;
}

bool IsWindowsUnfitName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || std::strchr("<>:\"|?*\\", c) != nullptr) {
            return true;
        }
    }
    return name.back() == '.' || name.back() == ' ' || IsWindowsDeviceName(name);
}

CEntryRefusal CheckEntry(const std::string& path, const std::string& mode) {
    const std::vector<std::string> parts = Parts(path);
    const bool inLibrary = parts.size() > 1 && parts[0] == kLibraryFolder;
    std::string prefix;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& name = parts[i];
        prefix += (i == 0 ? "" : "/") + name;
        const bool last = i + 1 == parts.size();
        if (name.empty() || name == "." || name == ".." || SameIgnoringCase(name, ".git")) {
            return {prefix,
                    text::Format(text::translate("Team", "名称“%1”在代码库中不能用"), {ShownEntry(name)})};
        }
        if (IsWindowsUnfitName(name)) {
            return {prefix, text::translate("Team", "Windows 上不能有这样的名称")};
        }
#ifdef _WIN32
        // Names are UTF-8 here (the file system's are UTF-16): bytes that are no UTF-8, as a GBK name
        // pushed from Linux, name no file.
        if (!IsValidUtf8(name)) {
            return {prefix, text::translate("Team", "Windows 上不能有这样的名称")};
        }
#endif
        if (SameIgnoringCase(name, kLockFile)) {
            return {prefix, text::translate("Team", "本工具的锁文件")};
        }
        std::string refusal;
        if (inLibrary && i == 1 && !last) {
            refusal = CheckName(NameField::Brand, name);
        } else if (inLibrary && i == 2 && last && EndsWith(name, kModelExtension)) {
            const std::string model = name.substr(0, name.size() - std::strlen(kModelExtension));
            // The model's name is a name too: a blank or one ending in a blank or dot is one Windows'
            // Add refuses.
            if (IsWindowsUnfitName(model)) {
                return {prefix, text::translate("Team", "Windows 上不能有这样的名称")};
            }
            refusal = CheckName(NameField::Model, model);
        }
        if (!refusal.empty()) {
            // The refusal as one phrase of a line: without its full stop (U+3002 or '.').
            const char fullStop[] = "\xE3\x80\x82";
            while (EndsWith(refusal, fullStop)) {
                refusal.resize(refusal.size() - std::strlen(fullStop));
            }
            while (!refusal.empty() && refusal.back() == '.') {
                refusal.pop_back();
            }
            return {prefix, refusal};
        }
    }
    if (mode == kLinkMode) {
        return {path, text::translate("Team", "符号链接")};
    }
    if (mode == kSubmoduleMode) {
        return {path, text::translate("Team", "子模块")};
    }
    return {};
}

std::string ShownEntry(const std::string& path) {
    std::string shown;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            const char digits[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 15];
        } else {
            shown += c;
        }
    }
    return shown;
}

bool ParseTree(const std::string& bytes, std::size_t hashBytes, std::vector<CTreeEntry>& entries) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t space = bytes.find(' ', at);
        const std::size_t nul = space == std::string::npos ? space : bytes.find('\0', space);
        if (nul == std::string::npos || nul + 1 + hashBytes > bytes.size()) {
            return false;
        }
        entries.push_back(CTreeEntry{bytes.substr(at, space - at), bytes.substr(space + 1, nul - space - 1),
                                     bytes.substr(nul + 1, hashBytes)});
        at = nul + 1 + hashBytes;
    }
    return true;
}

std::string TreeBytes(std::vector<CTreeEntry> entries) {
    const auto key = [](const CTreeEntry& entry) { return entry.IsFolder() ? entry.name + "/" : entry.name; };
    std::sort(entries.begin(), entries.end(),
              [&](const CTreeEntry& a, const CTreeEntry& b) { return key(a) < key(b); });
    std::string bytes;
    for (const CTreeEntry& entry : entries) {
        bytes += (entry.IsFolder() ? std::string("40000") : entry.mode) + " " + entry.name;
        bytes += '\0';
        bytes += entry.object;
    }
    return bytes;
}

std::string HexName(const std::string& raw) {
    const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string RawName(const std::string& hex) {
    const auto value = [](char c) { return c >= 'a' ? c - 'a' + 10 : (c >= 'A' ? c - 'A' + 10 : c - '0'); };
    std::string raw;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        raw += static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1]));
    }
    return raw;
}

} // namespace team

#include "DownloadRecord.h"

#include "FileNames.h"
#include "Translate.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

using text::Format;
using text::translate;

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string ErrorText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

std::string CannotWrite(const std::string& path, const std::string& why) {
    return Format(translate("DownloadRecord", "下载记录无法写入 %1：%2"), {ShownPath(path), why});
}

} // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) {
    return Crc32(bytes.data(), bytes.size());
}

std::string CrcText(std::uint32_t crc) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
    return text;
}

std::string IsoLocalTime(const std::tm& local, long offsetSeconds) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    const long minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
    return std::string(text) + (offsetSeconds < 0 ? "-" : "+") + TwoDigits(static_cast<int>(minutes / 60)) +
           ":" + TwoDigits(static_cast<int>(minutes % 60));
}

std::string IsoLocalTime(std::time_t t) {
    std::tm local{};
    std::tm utc{};
#ifdef _WIN32
    localtime_s(&local, &t);
    gmtime_s(&utc, &t);
#else
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
#endif
    // The offset is what the two calendars differ by; they are at most a day apart.
    long days = local.tm_yday - utc.tm_yday;
    if (local.tm_year != utc.tm_year) {
        days = local.tm_year > utc.tm_year ? 1 : -1;
    }
    const long offset =
        days * 86400 + (local.tm_hour - utc.tm_hour) * 3600L + (local.tm_min - utc.tm_min) * 60L;
    return IsoLocalTime(local, offset);
}

std::string DelayText(std::uint32_t seconds) {
    return std::to_string(seconds / 60) + ":" + TwoDigits(static_cast<int>(seconds % 60));
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + '"';
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        line += CsvField(fields[i]);
    }
    return line + "\r\n";
}

std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::size_t i = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    std::vector<std::string> row;
    std::string field;
    bool fieldStarted = false; // the row has a field, even an empty one before a comma
    auto endRow = [&] {
        if (fieldStarted || !field.empty() || !row.empty()) {
            row.push_back(field);
            rows.push_back(row);
        }
        row.clear();
        field.clear();
        fieldStarted = false;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && field.empty()) {
            // A quoted field: up to the quote that is not doubled.
            fieldStarted = true;
            for (++i; i < text.size(); ++i) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field += text[i];
                }
            }
            continue;
        }
        if (c == ',') {
            row.push_back(field);
            field.clear();
            fieldStarted = true;
        } else if (c == '\n') {
            endRow();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // CR LF ends the row at its LF.
        } else {
            field += c;
        }
        ++i;
    }
    endRow();
    return rows;
}

const std::vector<std::string>& RecordHeader() {
    static const std::vector<std::string> header = {
        "时间", "版本", "串口",     "协议",   "连接速率", "品牌",
        "型号", "延时", "数据长度", "CRC-32", "结果",     "用时(ms)",
    };
    return header;
}

std::vector<std::string> RecordFields(const CDownloadRecord& record) {
    return {record.m_strTime,
            record.m_strVersion,
            record.m_strPort,
            record.m_nProtocol == 0 ? "V1.0" : "V2.0",
            record.m_strLinkBaud,
            record.m_strBrand,
            record.m_strModel,
            DelayText(record.m_nDelaySeconds),
            record.m_bHasImage ? std::to_string(record.m_nImageLength) : std::string(),
            record.m_bHasImage ? CrcText(record.m_nImageCrc) : std::string(),
            record.m_strOutcome,
            std::to_string(record.m_nDurationMs)};
}

namespace {

// Appends the record's line to the log file at path; returns why it could not (UTF-8), empty when it was
// written.
std::string AppendRecordLine(const std::string& path, const CDownloadRecord& record) {
    const std::filesystem::path folder = NativePath(path).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            return CannotWrite(path, ec.message());
        }
    }
    std::FILE* file = OpenFile(path, "ab");
    if (!file) {
        return CannotWrite(path, ErrorText(errno));
    }
    std::string text;
    if (std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) == 0) {
        text = kByteOrderMark + CsvLine(RecordHeader());
    }
    text += CsvLine(RecordFields(record));
    errno = 0;
    const bool written =
        std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    const int err = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        return CannotWrite(path, err != 0 ? ErrorText(err) : ErrorText(EIO));
    }
    return std::string();
}

} // namespace

std::string CDownloadLog::Append(const CDownloadRecord& record) {
    std::string why = AppendRecordLine(m_strPath, record);
    if (why.empty() || m_bFailureTold) {
        return std::string();
    }
    m_bFailureTold = true;
    return why;
}

bool ReadDownloadLog(const std::string& path, std::vector<std::vector<std::string>>& rows, std::string& why,
                     bool& missing) {
    rows.clear();
    missing = false;
    std::FILE* file = OpenFile(path, "rb");
    if (!file) {
        const int err = errno;
        missing = err == ENOENT;
        why = missing
                  ? Format(translate("DownloadRecord", "还没有下载记录（%1 不存在）。"), {ShownPath(path)})
                  : Format(translate("DownloadRecord", "下载记录无法读取 %1：%2"),
                           {ShownPath(path), ErrorText(err)});
        return false;
    }
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        why = Format(translate("DownloadRecord", "下载记录无法读取 %1。"), {ShownPath(path)});
        return false;
    }
    rows = ParseCsv(text);
    if (!rows.empty() && rows.front() == RecordHeader()) {
        rows.erase(rows.begin());
    }
    return true;
}

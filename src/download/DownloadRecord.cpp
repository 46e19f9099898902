#include "DownloadRecord.h"

#include "CsvText.h"
#include "FileNames.h"
#include "LibraryFiles.h"
#include "Translate.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <system_error>

using text::Format;
using text::translate;

namespace {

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

// Where file is, and a move to an offset: 64 bits wide on every system.
std::int64_t FileSize(std::FILE* file) {
#ifdef _WIN32
    return _fseeki64(file, 0, SEEK_END) == 0 ? _ftelli64(file) : -1;
#else
    return fseeko(file, 0, SEEK_END) == 0 ? static_cast<std::int64_t>(ftello(file)) : -1;
#endif
}

bool SeekTo(std::FILE* file, std::int64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, offset, SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// The size bytes of file from offset; false when they cannot all be read.
bool ReadAt(std::FILE* file, std::int64_t offset, std::size_t size, std::string& bytes) {
    bytes.resize(size);
    return SeekTo(file, offset) && std::fread(&bytes[0], 1, size, file) == size;
}

// True when the end of text lies inside a quoted field, as far as its last line shows: every quote of a
// quoted field is doubled, so an odd count of quotes since the last line end leaves one open.
bool EndsInsideQuotes(const std::string& text) {
    const std::size_t lineEnd = text.rfind('\n');
    const std::size_t from = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    return std::count(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), '"') % 2 != 0;
}

// What goes before a new record so that it starts a line of its own: nothing when the file ends with its
// line end; else the line end (the LF alone after a CR), behind a quote that closes an open field. Counts
// the quotes of the file's last line back to its start, a block at a time. Returns false when the file
// cannot be read.
bool LineEndBefore(std::FILE* file, std::int64_t size, std::string& prefix) {
    constexpr std::size_t kBlock = 4096;
    prefix.clear();
    char lastByte = '\n';
    std::size_t quotes = 0;
    std::int64_t start = size;
    while (start > 0) {
        const std::size_t take = static_cast<std::size_t>(std::min<std::int64_t>(start, kBlock));
        std::string block;
        if (!ReadAt(file, start - static_cast<std::int64_t>(take), take, block)) {
            return false;
        }
        if (start == size) {
            lastByte = block.back();
            if (lastByte == '\n') {
                return true;
            }
        }
        start -= static_cast<std::int64_t>(take);
        const std::size_t lineEnd = block.rfind('\n');
        const std::size_t from = lineEnd == std::string::npos ? 0 : lineEnd + 1;
        quotes += static_cast<std::size_t>(
            std::count(block.begin() + static_cast<std::ptrdiff_t>(from), block.end(), '"'));
        if (lineEnd != std::string::npos) {
            break;
        }
    }
    const bool open = quotes % 2 != 0;
    prefix = open ? "\"\r\n" : lastByte == '\r' ? "\n" : "\r\n";
    return true;
}

std::string NotRegularText(EntryType type) {
    return type == EntryType::Link
               ? translate("DownloadRecord", "这是一个符号链接，下载记录只写入普通文件")
               : translate("DownloadRecord",
                           "这不是普通文件（而是文件夹、管道或设备），下载记录只写入普通文件");
}

// Appends the record's line to the log file at path; returns why it could not (UTF-8), empty when it was
// written.
std::string AppendRecordLine(const std::string& path, const CDownloadRecord& record) {
    // A team library's logs are the team's: nothing is written through a link among them.
    if (const std::string refusal = TeamLinkRefusal(".", path); !refusal.empty()) {
        return CannotWrite(path, refusal);
    }
    const std::filesystem::path folder = NativePath(path).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            return CannotWrite(path, ec.message());
        }
    }
    const CAppendOpen opened = OpenRegularFileForAppending(path);
    if (opened.refused != EntryType::None) {
        return CannotWrite(path, NotRegularText(opened.refused));
    }
    if (!opened.file) {
        return CannotWrite(path, ErrorText(opened.error));
    }
    std::FILE* file = opened.file;
    bool written = false;
    int err = 0;
    {
        // Held from the look at the file's end to the flush of the line: no other copy writes between.
        const CFileLock lock(file);
        const std::int64_t size = FileSize(file);
        std::string text;
        errno = 0;
        bool ready = size >= 0;
        if (size == 0) {
            text = std::string(kUtf8Bom) + JoinSpreadsheetRow(RecordHeader());
        } else if (ready) {
            ready = LineEndBefore(file, size, text);
        }
        if (ready) {
            text += JoinSpreadsheetRow(RecordFields(record));
            written = std::fseek(file, 0, SEEK_END) == 0 &&
                      std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
        }
        err = errno;
    }
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        return CannotWrite(path, err != 0 ? ErrorText(err) : ErrorText(EIO));
    }
    return std::string();
}

// One line of the log as ReadDownloadLogTail sorts it.
enum class LineKind { Skipped, Record, Torn };

LineKind KindOf(const std::string& line, std::vector<std::string>& fields) {
    if (line.empty() || line == "\n" || line == "\r\n") {
        return LineKind::Skipped;
    }
    std::vector<CCsvRecord> records;
    const std::string body = line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
    const bool ended = line.back() == '\n';
    if (!ReadCsvRecords(body.size() > 0 && body.back() == '\r' ? body.substr(0, body.size() - 1) : body,
                        records)
             .empty() ||
        records.size() != 1) {
        return LineKind::Torn;
    }
    fields = records.front().fields;
    if (fields == RecordHeader()) {
        return LineKind::Skipped;
    }
    if (!ended || fields.size() != RecordHeader().size()) {
        return LineKind::Torn;
    }
    for (std::string& field : fields) {
        field = TextOfSpreadsheetField(field);
    }
    return LineKind::Record;
}

// One line of a segment: where it starts in the segment, what it is and, for a record, its fields.
struct CLogLine {
    std::size_t offset = 0;
    LineKind kind = LineKind::Skipped;
    std::vector<std::string> fields;
};

// The lines of a segment of the log (from a line start outside every quoted field to the next, or to the
// file's end), in order: the segment itself, or, when it is torn and holds line ends (a torn line that
// left a quote open joins the lines behind it to it), each of its lines alone.
std::vector<CLogLine> LinesOf(const std::string& segment) {
    std::vector<CLogLine> lines(1);
    lines[0].kind = KindOf(segment, lines[0].fields);
    if (lines[0].kind != LineKind::Torn || segment.find('\n') + 1 >= segment.size()) {
        return lines;
    }
    lines.clear();
    for (std::size_t from = 0; from < segment.size();) {
        const std::size_t lineEnd = std::min(segment.find('\n', from), segment.size() - 1);
        CLogLine line;
        line.offset = from;
        line.kind = KindOf(segment.substr(from, lineEnd + 1 - from), line.fields);
        lines.push_back(std::move(line));
        from = lineEnd + 1;
    }
    return lines;
}

// A segment as LinesOf takes it: the byte-order mark at the file's start is no part of the first line.
std::string SegmentText(const std::string& text, std::size_t from, std::size_t to, bool atFileStart) {
    const std::size_t mark = atFileStart && StartsWithUtf8Bom(text, from) ? kUtf8Bom.size() : 0;
    return text.substr(from + mark, to - from - mark);
}

// Where the last records of a log begin: the file offset of the segment that holds the first of them and
// how many records of that segment come before it, and the torn lines from there to the end.
struct CTailStart {
    std::int64_t segment = 0;
    std::size_t skip = 0;
    std::size_t torn = 0;
    std::size_t records = 0; // the records found from there on (at most last)
};

constexpr std::size_t kLogBlock = 64 * 1024;
// A line end is looked for in blocks of this size when a line too long for any record is skipped.
constexpr std::size_t kSkipBlock = 1024 * 1024;

// The offset just behind the nearest line end before at (0: the file's start), the bytes on the way read a
// block at a time and never kept; -1 when the file cannot be read.
std::int64_t LineStartBefore(std::FILE* file, std::int64_t at) {
    std::string bytes;
    while (at > 0) {
        const std::size_t take = static_cast<std::size_t>(std::min<std::int64_t>(at, kSkipBlock));
        if (!ReadAt(file, at - static_cast<std::int64_t>(take), take, bytes)) {
            return -1;
        }
        at -= static_cast<std::int64_t>(take);
        if (const std::size_t lineEnd = bytes.rfind('\n'); lineEnd != std::string::npos) {
            return at + static_cast<std::int64_t>(lineEnd) + 1;
        }
    }
    return 0;
}

// Goes back from the file's end block by block, sorting each segment as it is complete, until last
// records are found (or the file's start). A segment starts behind a line end that is outside every
// quoted field: the quotes are counted back from the end, where EndsInsideQuotes of the last line tells
// the state. Only the segment not yet complete is kept between blocks.
bool FindTailStart(std::FILE* file, std::int64_t size, std::size_t last, std::size_t maxLine,
                   CTailStart& found) {
    found = CTailStart();
    // A line longer than maxLine is no record: it is counted as torn and gone past to the line end before
    // it, without being kept, so that time and memory stay bounded whatever the file holds.
    const auto skipLongLine = [&](std::int64_t& start, std::string& text) {
        ++found.torn;
        start = LineStartBefore(file, start);
        text.clear();
        return start >= 0;
    };
    std::string text; // the bytes from start on that are not sorted yet
    std::int64_t start = size;
    bool stateKnown = false;
    bool inside = false; // the state at the end of text
    std::size_t records = 0;
    while (records < last) {
        if (start > 0) {
            const std::size_t take = static_cast<std::size_t>(std::min<std::int64_t>(start, kLogBlock));
            std::string bytes;
            if (!ReadAt(file, start - static_cast<std::int64_t>(take), take, bytes)) {
                return false;
            }
            start -= static_cast<std::int64_t>(take);
            text.insert(0, bytes);
        }
        if (!stateKnown) {
            if (text.find('\n') == std::string::npos && start > 0) {
                if (text.size() > maxLine) {
                    if (!skipLongLine(start, text)) {
                        return false;
                    }
                    stateKnown = true;
                    inside = false;
                }
                continue; // the last line goes back further
            }
            inside = EndsInsideQuotes(text);
            stateKnown = true;
        }
        // Segments from the end of text back to its first line start; their states follow from the end's.
        std::size_t end = text.size();
        bool state = inside;
        std::vector<std::size_t> starts;
        for (std::size_t i = text.size(); i-- > 0;) {
            if (text[i] == '\n' && !state && i + 1 < end) {
                starts.push_back(i + 1);
            }
            if (text[i] == '"') {
                state = !state;
            }
        }
        if (start == 0) {
            starts.push_back(0);
        }
        for (const std::size_t from : starts) {
            if (end - from > maxLine) {
                // Too long for any record: torn, as the reading forward takes it.
                ++found.torn;
                end = from;
                continue;
            }
            const std::vector<CLogLine> lines =
                LinesOf(SegmentText(text, from, end, start == 0 && from == 0));
            std::size_t before = lines.size();
            for (auto line = lines.rbegin(); line != lines.rend() && records < last; ++line) {
                --before;
                if (line->kind == LineKind::Record) {
                    ++records;
                    found.records = records;
                    found.segment = start + static_cast<std::int64_t>(from);
                    found.skip = static_cast<std::size_t>(
                        std::count_if(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before),
                                      [](const CLogLine& l) { return l.kind == LineKind::Record; }));
                } else if (line->kind == LineKind::Torn) {
                    ++found.torn;
                }
            }
            end = from;
            if (records == last) {
                return true;
            }
        }
        if (start == 0) {
            return true;
        }
        // What is left before the first line start is the end of an earlier line: its state is outside.
        text.erase(end);
        inside = false;
        if (text.size() > maxLine && !skipLongLine(start, text)) {
            return false;
        }
    }
    return true;
}

// Reads the file forward from the tail's start and gives each record of it, oldest first.
bool ForEachFrom(std::FILE* file, const CTailStart& tail, std::size_t maxLine,
                 const std::function<void(const std::vector<std::string>&)>& each) {
    const std::size_t last = tail.records;
    if (last == 0) {
        return true;
    }
    if (!SeekTo(file, tail.segment)) {
        return false;
    }
    std::size_t skip = tail.skip;
    std::size_t given = 0;
    const auto give = [&](const std::string& segment) {
        for (const CLogLine& line : LinesOf(segment)) {
            if (line.kind != LineKind::Record || given == last) {
                continue;
            }
            if (skip > 0) {
                --skip;
            } else {
                each(line.fields);
                ++given;
            }
        }
    };
    std::string text;
    std::size_t from = 0;
    std::size_t scanned = 0;
    bool inside = false;
    bool atFileStart = tail.segment == 0;
    bool skipping = false; // in a line longer than maxLine, up to its line end
    char buffer[kLogBlock];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, n);
        for (; scanned < text.size() && given < last; ++scanned) {
            if (text[scanned] == '"') {
                inside = !inside;
            } else if (text[scanned] == '\n' && !inside) {
                if (!skipping && scanned + 1 - from <= maxLine) {
                    give(SegmentText(text, from, scanned + 1, atFileStart));
                }
                skipping = false;
                atFileStart = false;
                from = scanned + 1;
            }
        }
        if (given == last) {
            return true; // the last record is given: nothing behind it is read
        }
        if (skipping || scanned - from > maxLine) {
            // A segment longer than any record, gone past to its end without being held: the reading
            // back counted it as torn.
            skipping = true;
            from = scanned;
        }
        text.erase(0, from);
        scanned -= from;
        from = 0;
        if (n < sizeof buffer) {
            if (std::ferror(file)) {
                return false;
            }
            if (!text.empty() && !skipping) {
                give(SegmentText(text, 0, text.size(), atFileStart));
            }
            return true;
        }
    }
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

namespace {

std::string& ChosenLogPath() {
    static std::string path = kDownloadLogPath;
    return path;
}

} // namespace

std::string DownloadLogPath() {
    return ChosenLogPath();
}

void SetDownloadLogPath(std::string path) {
    ChosenLogPath() = path.empty() ? std::string(kDownloadLogPath) : std::move(path);
}

bool ForEachLastLogRecord(const std::string& path, std::size_t last,
                          const std::function<void(const std::vector<std::string>&)>& each, std::size_t& torn,
                          std::string& why, bool& missing, std::size_t maxLineBytes) {
    torn = 0;
    missing = false;
    const auto cannotRead = [&](const std::string& reason) {
        why = Format(translate("DownloadRecord", "下载记录无法读取 %1：%2"), {ShownPath(path), reason});
        return false;
    };
    if (TypeOf(path, false) == EntryType::Link) {
        return cannotRead(translate("DownloadRecord", "这是一个符号链接，下载记录只读取普通文件"));
    }
    // A team library (a .git folder beside the logs folder) reads no log through a linked logs folder.
    const std::string folder = FolderOf(path);
    const std::string library = folder.empty() ? std::string() : FolderOf(folder);
    if (!folder.empty() && TypeOf(folder, false) == EntryType::Link &&
        TypeOf(ChildPath(library.empty() ? std::string(".") : library, ".git"), false) == EntryType::Folder) {
        why = Format(
            translate("DownloadRecord", "下载记录无法读取 %1：%2"),
            {ShownPath(folder), translate("DownloadRecord", "这是一个符号链接，下载记录只读取普通文件")});
        return false;
    }
    const CReadOpen opened = OpenRegularFileForReading(path);
    if (opened.notRegular || opened.error == EISDIR) {
        return cannotRead(
            translate("DownloadRecord", "这不是普通文件（而是文件夹、管道或设备），下载记录只读取普通文件"));
    }
    if (!opened.file) {
        missing = opened.error == ENOENT;
        if (missing) {
            why = Format(translate("DownloadRecord", "还没有下载记录（%1 不存在）。"), {ShownPath(path)});
            return false;
        }
        return cannotRead(ErrorText(opened.error));
    }
    std::FILE* file = opened.file;
    const std::int64_t size = FileSize(file);
    CTailStart tail;
    const bool read = size >= 0 && (last == 0 || (FindTailStart(file, size, last, maxLineBytes, tail) &&
                                                  ForEachFrom(file, tail, maxLineBytes, each)));
    std::fclose(file);
    if (!read) {
        why = Format(translate("DownloadRecord", "下载记录无法读取 %1。"), {ShownPath(path)});
        return false;
    }
    torn = tail.torn;
    return true;
}

bool ReadDownloadLogTail(const std::string& path, std::size_t last, CLogTail& tail, std::string& why,
                         bool& missing) {
    tail = CLogTail();
    const bool read = ForEachLastLogRecord(
        path, last, [&tail](const std::vector<std::string>& fields) { tail.rows.push_back(fields); },
        tail.torn, why, missing);
    if (!read) {
        tail = CLogTail();
    }
    return read;
}

bool ReadDownloadLog(const std::string& path, std::vector<std::vector<std::string>>& rows, std::string& why,
                     bool& missing) {
    CLogTail tail;
    const bool read = ReadDownloadLogTail(path, std::numeric_limits<std::size_t>::max(), tail, why, missing);
    rows = std::move(tail.rows);
    return read;
}

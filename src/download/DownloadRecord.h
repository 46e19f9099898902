// The download log: one line per download written to a unit, in a CSV file a spreadsheet opens (UTF-8 with
// a byte-order mark, RFC 4180 quoting), so that what went into each unit, when and with what outcome can be
// told afterwards. The CSV module (CsvText.h) writes and reads its lines. Plain C++17, no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Where the log is, relative to the working folder.
constexpr char kDownloadLogFolder[] = "logs";
constexpr char kDownloadLogPath[] = "logs/downloads.csv";

// One download, as its line in the log tells it. Texts are UTF-8.
struct CDownloadRecord {
    std::string m_strTime;    // local time with its offset: "2026-12-31T10:42:13+08:00"
    std::string m_strVersion; // the tool's version
    std::string m_strPort;
    int m_nProtocol = 0; // 0 = V1.0, any other value V2.0
    std::string m_strLinkBaud;
    std::string m_strBrand;
    std::string m_strModel;
    std::uint32_t m_nDelaySeconds = 0;
    bool m_bHasImage = false; // false when the image could not be built (nothing was sent)
    std::size_t m_nImageLength = 0;
    std::uint32_t m_nImageCrc = 0;
    std::string m_strOutcome; // the outcome message, or why the line went away
    std::uint32_t m_nDurationMs = 0;
};

// CRC-32 (IEEE 802.3, reflected, as zip and PNG compute it): "123456789" gives CBF43926.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);
std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes);
// Eight upper-case hex digits: "CBF43926".
std::string CrcText(std::uint32_t crc);

// ISO 8601 of a local time whose offset from UTC is offsetSeconds: "2026-12-31T10:42:13+08:00".
std::string IsoLocalTime(const std::tm& local, long offsetSeconds);
// The local time of t with the system's offset at that moment.
std::string IsoLocalTime(std::time_t t);
// "1:30" for 90 seconds.
std::string DelayText(std::uint32_t seconds);

// The header row and a record's fields, in the same column order.
const std::vector<std::string>& RecordHeader();
std::vector<std::string> RecordFields(const CDownloadRecord& record);

// The log file at one path. A log that cannot be written never changes a download: Append says why it
// failed, and only the first failure of this object is to be shown to the user.
// The log file this process's downloads go to: kDownloadLogPath, unless SetDownloadLogPath chose another
// (this machine's log in a team library that keeps its logs).
std::string DownloadLogPath();
void SetDownloadLogPath(std::string path);

class CDownloadLog {
public:
    explicit CDownloadLog(std::string path = DownloadLogPath()) : m_strPath(std::move(path)) {}

    // Appends the record's line and flushes it; a missing log folder is created. Only a regular file is
    // written: a link, folder, FIFO or device at the path is a failure. The file is locked while the line
    // goes in, so that copies of the tool appending at once each add their line whole: the byte-order mark
    // and the header row go only into a file that is empty then, and a last line without its line end (a
    // disk that was full, an edit by hand) is ended first, its open quote closed, so that the new record
    // stands on a line of its own. In a team library (the working folder holds .git) nothing is written
    // through a link on a relative path's way (a linked logs folder: TeamLinkRefusal). Returns what to
    // tell the user now (UTF-8): empty when the line was written, or when an earlier failure was told
    // already.
    std::string Append(const CDownloadRecord& record);

    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
    bool m_bFailureTold = false;
};

// The last records of a log.
struct CLogTail {
    std::vector<std::vector<std::string>> rows; // oldest first, each field as it was logged
    std::size_t torn = 0; // lines among and after them that are no whole record (skipped)
};

// The last records of the log at path (at most last), read from the file's end: only as much of the file
// is read as they take. The header row and empty lines are left out; a line that is no record of the
// log's columns (cut short, or broken by hand) is skipped and counted. Only a regular file is read: a link,
// folder, FIFO or device is refused at once. Returns false with why (UTF-8) when the log cannot be read,
// or there is no log yet (missing set then).
bool ReadDownloadLogTail(const std::string& path, std::size_t last, CLogTail& tail, std::string& why,
                         bool& missing);

// A line of the log longer than this is no record (a record takes a few hundred bytes): the reader counts
// it as torn and goes past it without holding it, so that its time and memory stay bounded on any file.
constexpr std::size_t kMaxLogLineBytes = 1024 * 1024;

// ReadDownloadLogTail giving each record to each as it is read, oldest first, instead of keeping them: the
// memory it takes does not grow with last. maxLineBytes: the longest line taken for a record.
bool ForEachLastLogRecord(const std::string& path, std::size_t last,
                          const std::function<void(const std::vector<std::string>&)>& each, std::size_t& torn,
                          std::string& why, bool& missing, std::size_t maxLineBytes = kMaxLogLineBytes);

// Every record of the log at path (ReadDownloadLogTail without a limit).
bool ReadDownloadLog(const std::string& path, std::vector<std::vector<std::string>>& rows, std::string& why,
                     bool& missing);

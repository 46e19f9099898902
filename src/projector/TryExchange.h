// Trying one command on the projector: the bytes go out once, the reply is collected from whatever chunks
// the line brings, and the exchange is written as log lines that the window and the command line both
// show. Plain C++17, no Qt: time comes from the line, so tests drive an exchange with a script of chunks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The hex form of the bytes is the code reader's own (CodeHex in CodeText.h), and so is the text form
// (CodeShownText), which the reader reads back as the same bytes.

// Both forms on one line, as the window and the log show a command: "50 31 0D | "P1"<CR>".
std::string BothForms(const std::vector<std::uint8_t>& bytes);

// How long an exchange listens.
struct CTryTiming {
    // From the send: the longest wait for the first reply byte, and the latest time a reply may go on.
    std::uint32_t waitMs = 2000;
    // A reply ends when the line stays quiet this long after its last byte.
    std::uint32_t quietGapMs = 50;
    // After the reply ended (or the wait ran out with none), bytes are still taken this long: they are
    // shown as late.
    std::uint32_t lateWindowMs = 500;
};

// The wait given with the command; the default of the command line and the window.
constexpr std::uint32_t kDefaultTryWaitMs = 2000;
// The shortest quiet gap that ends a reply, whatever the baud rate (a USB adapter holds bytes back for
// up to about 16 ms before it passes them on).
constexpr std::uint32_t kMinQuietGapMs = 50;
// The quiet gap is at least this many characters' time on the line (11 bits each: start, 8 data,
// parity, stop).
constexpr std::uint32_t kQuietGapCharacters = 4;

// The timing of an exchange with this wait at this baud rate: the quiet gap is kQuietGapCharacters
// characters at the baud rate but at least kMinQuietGapMs; the late window is a quarter of the wait but at
// least the quiet gap.
CTryTiming TryTimingFor(std::uint32_t waitMs, std::uint32_t baudRate);

// What one exchange did. Times are milliseconds from the send.
struct CTryOutcome {
    std::vector<std::uint8_t> sent;
    // Every byte of the reply, joined over the chunks it came in; empty when none came within the wait.
    std::vector<std::uint8_t> reply;
    // When the first reply byte came (only when reply is not empty).
    std::uint32_t firstReplyMs = 0;
    // The wait ran out and no byte had come.
    bool timedOut = false;
    // The wait the exchange had.
    std::uint32_t waitMs = 0;
    // Bytes that came after the reply was closed or after the wait ran out with none, joined.
    std::vector<std::uint8_t> late;
    // When the first late byte came (only when late is not empty).
    std::uint32_t firstLateMs = 0;
    // Why the line went away during the exchange (UTF-8), empty when it did not; what came before stays.
    std::string lineFailure;
    // When the line went away (only when lineFailure is not empty).
    std::uint32_t lineFailureMs = 0;
};

// What an exchange needs of the line to the projector, so that the port, the tests and any other line can
// be bound to it.
class CTryLine {
public:
    virtual ~CTryLine() = default;
    // One write of exactly these bytes. Throws (std::exception, with a text for the user) when the line
    // cannot take them.
    virtual void Write(const std::vector<std::uint8_t>& bytes) = 0;
    // Waits up to waitMs for bytes and returns every byte that has come (a chunk), or nothing when the
    // time ran out. A wait of 0 returns what has come already without waiting. Throws (std::exception)
    // when the line went away.
    virtual std::vector<std::uint8_t> Read(std::uint32_t waitMs) = 0;
    // Milliseconds since a fixed moment, 32 bits, wrapping.
    virtual std::uint32_t TickCount() = 0;
};

// Sends bytes once and collects the reply: it begins with the first byte that comes within the wait and
// ends after a quiet gap or at the end of the wait, whichever is first; then the late window follows.
// Never throws for the line: a line that fails is kept in the outcome (lineFailure) and ends the exchange.
CTryOutcome RunTryOnLine(CTryLine& line, const std::vector<std::uint8_t>& bytes, const CTryTiming& timing);

// A time of day in milliseconds since midnight as "10:42:13.120" (wraps at midnight).
std::string ClockText(std::uint32_t msOfDay);

// The log lines of an exchange, in order, each starting with its time of day; sentMsOfDay is when the
// bytes were sent:
//   10:42:13.120 发送 25 31 50 4F 57 52 20 31 0D | "%1POWR 1"<CR>
//   10:42:13.168 回复（48 ms）25 31 50 4F 57 52 3D 4F 4B 0D | "%1POWR=OK"<CR>
//   10:42:15.120 没有回复（2000 ms 内）
//   10:42:15.300 回复（2180 ms）4F 4B | "OK"（迟到）
//   10:42:15.400 <the line's failure>
std::vector<std::string> TryLogLines(const CTryOutcome& outcome, std::uint32_t sentMsOfDay);

// The single lines, for a window that adds late bytes as they come after the exchange.
std::string SentLogLine(std::uint32_t msOfDay, const std::vector<std::uint8_t>& bytes);
std::string ReplyLogLine(std::uint32_t msOfDay, std::uint32_t afterMs,
                         const std::vector<std::uint8_t>& bytes);
std::string NoReplyLogLine(std::uint32_t msOfDay, std::uint32_t waitMs);
std::string LateLogLine(std::uint32_t msOfDay, std::uint32_t afterMs, const std::vector<std::uint8_t>& bytes);
std::string LineFailureLogLine(std::uint32_t msOfDay, const std::string& failure);

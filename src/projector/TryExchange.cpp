#include "TryExchange.h"

#include "CodeText.h"
#include "Translate.h"

#include <algorithm>
#include <exception>

namespace {

constexpr std::uint32_t kMsPerDay = 24u * 60u * 60u * 1000u;
constexpr std::uint32_t kBitsPerCharacter = 11;

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

} // namespace

std::string BothForms(const std::vector<std::uint8_t>& bytes) {
    return CodeHex(bytes) + " | " + CodeShownText(bytes);
}

CTryTiming TryTimingFor(std::uint32_t waitMs, std::uint32_t baudRate) {
    CTryTiming timing;
    timing.waitMs = waitMs;
    std::uint32_t gap = kMinQuietGapMs;
    if (baudRate > 0) {
        const std::uint64_t bits = std::uint64_t{kQuietGapCharacters} * kBitsPerCharacter * 1000u;
        gap = std::max<std::uint64_t>(gap, (bits + baudRate - 1) / baudRate);
    }
    timing.quietGapMs = gap;
    timing.lateWindowMs = std::max(gap, waitMs / 4);
    return timing;
}

CTryOutcome RunTryOnLine(CTryLine& line, const std::vector<std::uint8_t>& bytes, const CTryTiming& timing) {
    CTryOutcome outcome;
    outcome.sent = bytes;
    outcome.waitMs = timing.waitMs;
    const std::uint32_t start = line.TickCount();
    // The unsigned difference stays right when the tick count wraps during the exchange.
    const auto sinceSend = [&] { return static_cast<std::uint32_t>(line.TickCount() - start); };
    try {
        line.Write(bytes);
        // The reply: from its first byte until the line is quiet for the gap, never past the wait.
        std::uint32_t lastByteMs = 0;
        for (;;) {
            const std::uint32_t now = sinceSend();
            const std::uint32_t end = outcome.reply.empty()
                                          ? timing.waitMs
                                          : std::min(lastByteMs + timing.quietGapMs, timing.waitMs);
            if (now >= end) {
                break;
            }
            const std::vector<std::uint8_t> chunk = line.Read(end - now);
            if (chunk.empty()) {
                continue;
            }
            const std::uint32_t at = sinceSend();
            if (at > timing.waitMs) {
                // The line brought it only after the wait: the late ones below take it.
                outcome.late = chunk;
                outcome.firstLateMs = at;
                break;
            }
            if (outcome.reply.empty()) {
                outcome.firstReplyMs = at;
            }
            Append(outcome.reply, chunk);
            lastByteMs = at;
        }
        outcome.timedOut = outcome.reply.empty();
        // What still comes does not belong to the reply; it is shown, marked late.
        const std::uint32_t lateEnd = sinceSend() + timing.lateWindowMs;
        for (std::uint32_t now = sinceSend(); now < lateEnd; now = sinceSend()) {
            const std::vector<std::uint8_t> chunk = line.Read(lateEnd - now);
            if (chunk.empty()) {
                continue;
            }
            if (outcome.late.empty()) {
                outcome.firstLateMs = sinceSend();
            }
            Append(outcome.late, chunk);
        }
    } catch (const std::exception& error) {
        outcome.lineFailure = error.what();
        outcome.lineFailureMs = sinceSend();
    }
    return outcome;
}

std::string ClockText(std::uint32_t msOfDay) {
    msOfDay %= kMsPerDay;
    const std::uint32_t fields[] = {msOfDay / 3600000u, msOfDay / 60000u % 60u, msOfDay / 1000u % 60u};
    std::string out;
    for (const std::uint32_t field : fields) {
        out += static_cast<char>('0' + field / 10);
        out += static_cast<char>('0' + field % 10);
        out += ':';
    }
    out.back() = '.';
    const std::uint32_t ms = msOfDay % 1000u;
    out += static_cast<char>('0' + ms / 100);
    out += static_cast<char>('0' + ms / 10 % 10);
    out += static_cast<char>('0' + ms % 10);
    return out;
}

std::string SentLogLine(std::uint32_t msOfDay, const std::vector<std::uint8_t>& bytes) {
    return text::Format(text::translate("TryExchange", "%1 发送 %2"), {ClockText(msOfDay), BothForms(bytes)});
}

std::string ReplyLogLine(std::uint32_t msOfDay, std::uint32_t afterMs,
                         const std::vector<std::uint8_t>& bytes) {
    return text::Format(text::translate("TryExchange", "%1 回复（%2 ms）%3"),
                        {ClockText(msOfDay), std::to_string(afterMs), BothForms(bytes)});
}

std::string NoReplyLogLine(std::uint32_t msOfDay, std::uint32_t waitMs) {
    return text::Format(text::translate("TryExchange", "%1 没有回复（%2 ms 内）"),
                        {ClockText(msOfDay), std::to_string(waitMs)});
}

std::string LateLogLine(std::uint32_t msOfDay, std::uint32_t afterMs,
                        const std::vector<std::uint8_t>& bytes) {
    return text::Format(text::translate("TryExchange", "%1（迟到）"),
                        {ReplyLogLine(msOfDay, afterMs, bytes)});
}

std::string LineFailureLogLine(std::uint32_t msOfDay, const std::string& failure) {
    return ClockText(msOfDay) + " " + failure;
}

std::vector<std::string> TryLogLines(const CTryOutcome& outcome, std::uint32_t sentMsOfDay) {
    std::vector<std::string> lines;
    lines.push_back(SentLogLine(sentMsOfDay, outcome.sent));
    if (!outcome.reply.empty()) {
        lines.push_back(
            ReplyLogLine(sentMsOfDay + outcome.firstReplyMs, outcome.firstReplyMs, outcome.reply));
    } else if (outcome.timedOut) {
        lines.push_back(NoReplyLogLine(sentMsOfDay + outcome.waitMs, outcome.waitMs));
    }
    if (!outcome.late.empty()) {
        lines.push_back(LateLogLine(sentMsOfDay + outcome.firstLateMs, outcome.firstLateMs, outcome.late));
    }
    if (!outcome.lineFailure.empty()) {
        lines.push_back(LineFailureLogLine(sentMsOfDay + outcome.lineFailureMs, outcome.lineFailure));
    }
    return lines;
}

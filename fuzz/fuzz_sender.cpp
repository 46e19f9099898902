// The XMODEM checksum sender against an arbitrary unit.
//
// Input: image length (two bytes, least significant first, modulo 1025), a write fault (0xC0 + k makes
// write k + 1 fail as a port that went away; a lower value never fails), then the unit's replies: each
// wait takes one byte, 0xFF is a timeout, 0xFE a timeout during which the user asks to stop, and once the
// script is used up every wait times out. The image bytes are made from its length.
#include "FuzzSupport.h"

#include "Wire.h"
#include "XmodemSender.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kScriptTimeout = 0xFF;
constexpr std::uint8_t kScriptCancel = 0xFE;
constexpr std::size_t kMaxImage = 1024;
// Stray bytes one wait for the answer to a block or an EOT looks past.
constexpr int kMaxStrayBytes = 16;

bool IsAnswerByte(std::uint8_t byte) {
    return byte == kAck || byte == kNak || byte == kCan;
}

struct CPortGone {};

struct CEvent {
    enum Kind { Write, Wait, Message, Progress };
    explicit CEvent(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::vector<std::uint8_t> m_bytes; // Write
    std::uint32_t m_nTimeoutMs = 0;    // Wait
    bool m_bTimedOut = false;          // Wait
    std::uint8_t m_nReply = 0;         // Wait
    bool m_bCancel = false;            // Wait: the user asked to stop by the end of it
    std::string m_strMessage;          // Message

    bool IsWrite(std::uint8_t byte) const {
        return m_kind == Write && m_bytes == std::vector<std::uint8_t>{byte};
    }
    bool IsBlock() const { return m_kind == Write && m_bytes.size() == kBlockSize; }
    bool IsReply(std::uint8_t byte) const { return m_kind == Wait && !m_bTimedOut && m_nReply == byte; }
};

class CScriptedUnit : public CSenderLine {
public:
    CScriptedUnit(const std::uint8_t* script, std::size_t size, int failingWrite, int blocks)
        : m_pScript(script), m_nSize(size), m_nFailingWrite(failingWrite), m_nBlocks(blocks) {}

    void Write(const std::vector<std::uint8_t>& bytes) override {
        FUZZ_CHECK(!m_bEnded);
        ++m_nWrites;
        // Three sendings of each block, ten EOTs, and three CANs or one ACK at most.
        FUZZ_CHECK(m_nWrites <= 3 * m_nBlocks + kEotAttempts);
        if (m_nWrites == m_nFailingWrite) {
            throw CPortGone{};
        }
        CEvent event(CEvent::Write);
        event.m_bytes = bytes;
        m_events.push_back(event);
    }

    std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) override {
        FUZZ_CHECK(!m_bEnded);
        ++m_nWaits;
        // Each start wait may be followed by the wait for a second CAN; each sending and each EOT by up to
        // kMaxStrayBytes more waits behind stray bytes, and a sending by the wait for a second CAN.
        FUZZ_CHECK(m_nWaits <= 2 * kSyncAttempts + (kMaxStrayBytes + 2) * kBlockSendings * m_nBlocks +
                                   (kMaxStrayBytes + 1) * kEotAttempts);
        CEvent event(CEvent::Wait);
        event.m_nTimeoutMs = timeoutMs;
        const int script = m_nNext < m_nSize ? m_pScript[m_nNext++] : kScriptTimeout;
        if (script == kScriptCancel) {
            m_bCancel = true;
        }
        event.m_bTimedOut = script == kScriptTimeout || script == kScriptCancel;
        event.m_nReply = event.m_bTimedOut ? 0 : static_cast<std::uint8_t>(script);
        event.m_bCancel = m_bCancel;
        m_events.push_back(event);
        timedOut = event.m_bTimedOut ? 1 : 0;
        return event.m_nReply;
    }

    void ShowMessage(const std::string& text) override {
        FUZZ_CHECK(!m_bEnded);
        CEvent event(CEvent::Message);
        event.m_strMessage = text;
        m_events.push_back(event);
        m_bEnded = text != kMsgNoBlockReply;
    }

    void Pause(std::uint32_t) override { FUZZ_CHECK(false); }

    void Progress(CTransferPhase phase, int count, int total) override {
        FUZZ_CHECK(!m_bEnded);
        const int expected = phase == CTransferPhase::WaitingForUnit ? kSyncAttempts
                             : phase == CTransferPhase::SendingBlock ? m_nBlocks
                                                                     : kEotAttempts;
        FUZZ_CHECK(total == expected && count >= 1 && count <= total);
        m_events.emplace_back(CEvent::Progress);
    }

    bool CancelRequested() override { return m_bCancel; }

    int WriteCount() const { return m_nWrites; }

    // Without the progress reports, which carry no order of their own.
    std::vector<CEvent> Trace() const {
        std::vector<CEvent> trace;
        std::copy_if(m_events.begin(), m_events.end(), std::back_inserter(trace),
                     [](const CEvent& e) { return e.m_kind != CEvent::Progress; });
        return trace;
    }

private:
    const std::uint8_t* m_pScript;
    std::size_t m_nSize;
    std::size_t m_nNext = 0;
    int m_nFailingWrite;
    int m_nBlocks;
    int m_nWrites = 0;
    int m_nWaits = 0;
    bool m_bCancel = false;
    bool m_bEnded = false;
    std::vector<CEvent> m_events;
};

// A block: SOH, n, 255 - n, the image bytes from 128 (n - 1) on, SUB and zeros behind the last of them,
// and the sum of the 128 data bytes. Returns n.
int CheckBlock(const std::vector<std::uint8_t>& block, const std::vector<std::uint8_t>& image) {
    FUZZ_CHECK(block.size() == kBlockSize && block[0] == kSoh);
    const int number = block[1];
    FUZZ_CHECK(block[2] == 255 - number);
    FUZZ_CHECK(number >= 1 && static_cast<std::size_t>(number) <= image.size() / kBlockDataSize + 1);
    const std::size_t start = (number - 1) * kBlockDataSize;
    const std::size_t count = std::min(image.size() - start, kBlockDataSize);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kBlockDataSize; ++i) {
        const std::uint8_t expected = i < count ? image[start + i] : i == count ? kSub : 0;
        FUZZ_CHECK(block[3 + i] == expected);
        sum = static_cast<std::uint8_t>(sum + block[3 + i]);
    }
    FUZZ_CHECK(block[3 + kBlockDataSize] == sum);
    return number;
}

std::size_t FindFirst(const std::vector<CEvent>& trace, std::size_t from, bool (*match)(const CEvent&)) {
    for (std::size_t i = from; i < trace.size(); ++i) {
        if (match(trace[i])) {
            return i;
        }
    }
    return trace.size();
}

void CheckTrace(const std::vector<CEvent>& trace, const CTransferResult& result,
                const std::vector<std::uint8_t>& image) {
    const int blocks = static_cast<int>(image.size() / kBlockDataSize) + 1;

    // Exactly one outcome message, the last thing that happens.
    FUZZ_CHECK(!trace.empty() && trace.back().m_kind == CEvent::Message);
    FUZZ_CHECK(trace.back().m_strMessage == result.m_strMessage);
    FUZZ_CHECK(result.m_strMessage == OutcomeMessage(result.m_outcome));
    const std::size_t end = trace.size() - 1;

    std::vector<std::uint8_t> controls; // the one-byte writes, in order
    for (std::size_t i = 0; i < end; ++i) {
        const CEvent& e = trace[i];
        FUZZ_CHECK(e.m_kind != CEvent::Message || e.m_strMessage == kMsgNoBlockReply);
        if (e.m_kind == CEvent::Write && !e.IsBlock()) {
            FUZZ_CHECK(e.m_bytes.size() == 1);
            FUZZ_CHECK(e.m_bytes[0] == kEot || e.m_bytes[0] == kAck || e.m_bytes[0] == kCan);
            controls.push_back(e.m_bytes[0]);
        }
    }

    // Start: waits of 2000 ms, each CAN followed by one wait for a second CAN; a block only right after a
    // NAK to a start wait.
    const std::size_t firstBlock = FindFirst(trace, 0, [](const CEvent& e) { return e.IsBlock(); });
    int startWaits = 0;
    for (std::size_t i = 0; i < std::min(firstBlock, end); ++i) {
        const CEvent& e = trace[i];
        FUZZ_CHECK(e.m_kind != CEvent::Message);
        if (e.m_kind != CEvent::Wait) {
            continue;
        }
        const bool secondCan =
            i > 0 && trace[i - 1].m_nTimeoutMs == kSyncWaitMs && trace[i - 1].IsReply(kCan);
        FUZZ_CHECK(e.m_nTimeoutMs == (secondCan ? kSecondCanWaitMs : kSyncWaitMs));
        if (!secondCan) {
            ++startWaits;
            // Until the start or a cancel, every reply of a start wait is a failed attempt.
            FUZZ_CHECK(!e.IsReply(kNak) || e.m_bCancel || i + 1 == firstBlock);
        }
    }
    FUZZ_CHECK(startWaits <= kSyncAttempts);
    if (firstBlock < end) {
        const CEvent& start = trace[firstBlock - 1];
        FUZZ_CHECK(start.m_nTimeoutMs == kSyncWaitMs && start.IsReply(kNak) && !start.m_bCancel);
    }

    // Blocks: numbered from 1, each sent at most three times; the next number only after an ACK that
    // follows the block behind nothing but stray bytes (at most kMaxStrayBytes of them, no cancel). Each
    // block whose first wait timed out is told, and nothing else is.
    int number = 0;
    int sendings = 0;
    int acknowledged = 0;
    for (std::size_t i = firstBlock; i < end; ++i) {
        const CEvent& e = trace[i];
        if (e.m_kind == CEvent::Message) {
            FUZZ_CHECK(i >= 2 && trace[i - 2].IsBlock());
            const CEvent& wait = trace[i - 1];
            FUZZ_CHECK(wait.m_kind == CEvent::Wait && wait.m_bTimedOut && !wait.m_bCancel);
        }
        if (!e.IsBlock()) {
            continue;
        }
        const int n = CheckBlock(e.m_bytes, image);
        FUZZ_CHECK(n == number || n == number + 1);
        FUZZ_CHECK((n == number + 1) == (number == acknowledged));
        sendings = n == number ? sendings + 1 : 1;
        FUZZ_CHECK(sendings <= kBlockSendings);
        number = n;
        FUZZ_CHECK(i + 1 < end && trace[i + 1].m_kind == CEvent::Wait);
        const CEvent& reply = trace[i + 1];
        std::size_t answer = i + 1;
        for (int stray = 0; stray < kMaxStrayBytes && answer + 1 < end; ++stray, ++answer) {
            const CEvent& look = trace[answer];
            FUZZ_CHECK(look.m_nTimeoutMs == kBlockReplyWaitMs);
            if (look.m_bTimedOut || IsAnswerByte(look.m_nReply) || look.m_bCancel ||
                trace[answer + 1].m_kind != CEvent::Wait) {
                break;
            }
        }
        if (trace[answer].IsReply(kAck) && !trace[answer].m_bCancel) {
            acknowledged = n;
        }
        if (reply.m_bTimedOut && !reply.m_bCancel) {
            FUZZ_CHECK(trace[i + 2].m_kind == CEvent::Message &&
                       trace[i + 2].m_strMessage == kMsgNoBlockReply);
        }
    }

    // End: EOTs only once the last block is acknowledged, each followed by waits of 2000 ms; nothing is
    // written after an ACK to an EOT.
    const std::size_t firstEot = FindFirst(trace, 0, [](const CEvent& e) { return e.IsWrite(kEot); });
    const int eots = static_cast<int>(std::count(controls.begin(), controls.end(), kEot));
    FUZZ_CHECK(eots <= kEotAttempts);
    if (firstEot < end) {
        FUZZ_CHECK(acknowledged == blocks);
        for (std::size_t i = firstEot; i < end; ++i) {
            if (trace[i].m_kind == CEvent::Write) {
                FUZZ_CHECK(trace[i].IsWrite(kEot));
                FUZZ_CHECK(i + 1 < end && trace[i + 1].m_kind == CEvent::Wait &&
                           trace[i + 1].m_nTimeoutMs == kEotWaitMs);
                FUZZ_CHECK(i == firstEot || !(trace[i - 1].IsReply(kAck) || trace[i - 1].m_bCancel));
            }
        }
    }

    // A cancel from the user is answered by three CANs and ends the transfer, unless only EOTs were left.
    const std::size_t cancel = FindFirst(trace, 0, [](const CEvent& e) { return e.m_bCancel; });
    if (cancel < end && cancel < firstEot) {
        FUZZ_CHECK(result.m_outcome == CTransferOutcome::UserCancelled);
        FUZZ_CHECK(cancel + 4 == end);
        for (std::size_t i = cancel + 1; i < end; ++i) {
            FUZZ_CHECK(trace[i].IsWrite(kCan));
        }
    }
    if (cancel < end && cancel > firstEot) {
        FUZZ_CHECK(cancel + 1 == end);
    }

    const auto lastWaitsAre = [&](std::uint8_t first, std::uint8_t second) {
        return end >= 3 && trace[end - 3].IsReply(first) && trace[end - 2].IsReply(second) &&
               trace[end - 2].m_nTimeoutMs == kSecondCanWaitMs;
    };
    const std::vector<std::uint8_t> threeCan(3, kCan);
    const auto endsWithThreeCan = [&] {
        return controls.size() >= 3 && std::equal(threeCan.begin(), threeCan.end(), controls.end() - 3);
    };
    switch (result.m_outcome) {
    case CTransferOutcome::NoAnswer:
        FUZZ_CHECK(firstBlock == trace.size() && controls == threeCan && startWaits == kSyncAttempts);
        break;
    case CTransferOutcome::UnitCancelledAtStart:
        FUZZ_CHECK(firstBlock == trace.size() && controls == std::vector<std::uint8_t>{kAck});
        FUZZ_CHECK(lastWaitsAre(kCan, kCan) && trace[end - 1].IsWrite(kAck));
        break;
    case CTransferOutcome::UnitCancelledInBlocks:
        FUZZ_CHECK(firstBlock < end && firstEot == trace.size() &&
                   controls == std::vector<std::uint8_t>{kAck});
        FUZZ_CHECK(lastWaitsAre(kCan, kCan) && trace[end - 1].IsWrite(kAck));
        break;
    case CTransferOutcome::RetriesExceeded:
        FUZZ_CHECK(firstBlock < end && firstEot == trace.size() && controls == threeCan);
        FUZZ_CHECK(sendings == kBlockSendings && acknowledged < number);
        break;
    case CTransferOutcome::UserCancelled:
        FUZZ_CHECK(cancel < firstEot && firstEot == trace.size() && endsWithThreeCan());
        break;
    case CTransferOutcome::Completed:
        FUZZ_CHECK(acknowledged == blocks && eots >= 1 &&
                   controls == std::vector<std::uint8_t>(static_cast<std::size_t>(eots), kEot));
        FUZZ_CHECK(trace[end - 1].m_kind == CEvent::Wait);
        FUZZ_CHECK(eots == kEotAttempts || trace[end - 1].IsReply(kAck) || trace[end - 1].m_bCancel);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::size_t length = (data[0] | data[1] << 8) % (kMaxImage + 1);
    const int failingWrite = data[2] >= 0xC0 ? data[2] - 0xC0 + 1 : 0;
    std::vector<std::uint8_t> image(length);
    for (std::size_t i = 0; i < length; ++i) {
        image[i] = static_cast<std::uint8_t>(i * 37 + length);
    }
    const int blocks = static_cast<int>(length / kBlockDataSize) + 1;

    CScriptedUnit unit(data + 3, size - 3, failingWrite, blocks);
    try {
        const CTransferResult result = SendImage(unit, image);
        FUZZ_CHECK(failingWrite == 0 || unit.WriteCount() < failingWrite);
        CheckTrace(unit.Trace(), result, image);
    } catch (const CPortGone&) {
        // The failing write ends the transfer on the spot: no outcome message.
        const std::vector<CEvent> trace = unit.Trace();
        FUZZ_CHECK(failingWrite > 0);
        FUZZ_CHECK(std::none_of(trace.begin(), trace.end(), [](const CEvent& e) {
            return e.m_kind == CEvent::Message && e.m_strMessage != kMsgNoBlockReply;
        }));
    }
    return 0;
}

#include "XmodemSender.h"

#include "Translate.h"
#include "Wire.h"

#include <algorithm>
#include <cstddef>
#include <optional>

const char kMsgCompleted[] = QT_TRANSLATE_NOOP("XmodemSender", "数据正确传输完成");
const char kMsgNoAnswer[] = QT_TRANSLATE_NOOP("XmodemSender", "终端无应答，取消传输");
const char kMsgUnitCancelledAtStart[] = QT_TRANSLATE_NOOP("XmodemSender", "远程设备取消传输");
const char kMsgUnitCancelledInBlocks[] = QT_TRANSLATE_NOOP("XmodemSender", "远程终端结束传输，错误退出");
const char kMsgRetriesExceeded[] = QT_TRANSLATE_NOOP("XmodemSender", "Exceeded retry count");
const char kMsgUserCancelled[] = QT_TRANSLATE_NOOP("XmodemSender", "用户取消传输");
const char kMsgNoBlockReply[] = QT_TRANSLATE_NOOP("XmodemSender", "接收端无应答，错误退出");

const char* OutcomeSourceMessage(CTransferOutcome outcome) {
    switch (outcome) {
    case CTransferOutcome::Completed:
        return kMsgCompleted;
    case CTransferOutcome::NoAnswer:
        return kMsgNoAnswer;
    case CTransferOutcome::UnitCancelledAtStart:
        return kMsgUnitCancelledAtStart;
    case CTransferOutcome::UnitCancelledInBlocks:
        return kMsgUnitCancelledInBlocks;
    case CTransferOutcome::RetriesExceeded:
        return kMsgRetriesExceeded;
    case CTransferOutcome::UserCancelled:
        return kMsgUserCancelled;
    }
    return kMsgCompleted;
}

const char* OutcomeMessage(CTransferOutcome outcome) {
    return text::translate("XmodemSender", OutcomeSourceMessage(outcome));
}

namespace {

// One reply wait: the byte, or none when the time ran out.
struct CReply {
    bool m_bTimedOut;
    std::uint8_t m_nByte;

    bool Is(std::uint8_t byte) const { return !m_bTimedOut && m_nByte == byte; }
};

// What the unit answers a block or an EOT with; any other byte there is stray (noise on the line).
bool IsAnswer(std::uint8_t byte) {
    return byte == kAck || byte == kNak || byte == kCan;
}

// Stray bytes one wait for an answer looks past; a line that brings nothing but noise still fails the
// sending at once.
constexpr int kMaxStrayBytes = 16;

class CXmodemSender {
public:
    CXmodemSender(CSenderLine& line, const std::vector<std::uint8_t>& image) : m_line(line), m_image(image) {}

    CTransferResult Run();

private:
    // m_bDone false: go on to the next phase; true: the transfer ended with m_outcome.
    struct CStep {
        bool m_bDone;
        CTransferOutcome m_outcome;
    };

    CReply Wait(std::uint32_t timeoutMs);
    CReply WaitForAnswer(std::uint32_t timeoutMs);
    // Writes a block or an EOT: whatever the unit sent before is dropped first, so only what comes after
    // is taken as its answer.
    void WriteForAnswer(const std::vector<std::uint8_t>& bytes);
    void WriteByte(std::uint8_t byte) { m_line.Write(std::vector<std::uint8_t>{byte}); }
    void WriteThreeCan();
    std::vector<std::uint8_t> BuildBlock(std::uint8_t number, std::size_t position) const;

    // After a CAN from the unit: only a second one cancels (answered with ACK, ending with unitCancelled); a
    // cancel by the user meanwhile ends with three CAN. Nothing when the transfer goes on.
    std::optional<CStep> AfterCan(CTransferOutcome unitCancelled);
    CStep SyncPhase();
    CStep BlockPhase();
    CTransferOutcome EndPhase();

    CSenderLine& m_line;
    const std::vector<std::uint8_t>& m_image;
};

CReply CXmodemSender::Wait(std::uint32_t timeoutMs) {
    std::uint8_t timedOut = 0;
    const std::uint8_t byte = m_line.WaitForReply(timeoutMs, timedOut);
    return CReply{timedOut != 0, byte};
}

// The answer to a block or an EOT. A stray byte is looked past with another wait of timeoutMs, so that an
// answer behind noise counts; when no answer follows (nothing more within the time, more than
// kMaxStrayBytes stray bytes, or the user cancels), the first stray byte stands as the reply.
CReply CXmodemSender::WaitForAnswer(std::uint32_t timeoutMs) {
    const CReply first = Wait(timeoutMs);
    CReply reply = first;
    for (int stray = 0; !reply.m_bTimedOut && !IsAnswer(reply.m_nByte); ++stray) {
        if (stray == kMaxStrayBytes || m_line.CancelRequested()) {
            return first;
        }
        reply = Wait(timeoutMs);
    }
    return reply.m_bTimedOut ? first : reply;
}

void CXmodemSender::WriteForAnswer(const std::vector<std::uint8_t>& bytes) {
    m_line.DropPendingReplies();
    m_line.Write(bytes);
}

void CXmodemSender::WriteThreeCan() {
    for (int i = 0; i < 3; ++i) {
        WriteByte(kCan);
    }
}

// The data field carries up to 128 image bytes from position; a shorter rest is followed by one SUB and
// zeros, and a position at the very end gives SUB and 127 zeros.
std::vector<std::uint8_t> CXmodemSender::BuildBlock(std::uint8_t number, std::size_t position) const {
    std::vector<std::uint8_t> block(kBlockSize, 0);
    block[0] = kSoh;
    block[1] = number;
    block[2] = static_cast<std::uint8_t>(0xFF - number);
    const std::size_t count = std::min(m_image.size() - position, kBlockDataSize);
    std::copy_n(m_image.begin() + static_cast<std::ptrdiff_t>(position), count, block.begin() + 3);
    if (count < kBlockDataSize) {
        block[3 + count] = kSub;
    }
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kBlockDataSize; ++i) {
        sum = static_cast<std::uint8_t>(sum + block[3 + i]);
    }
    block[3 + kBlockDataSize] = sum;
    return block;
}

std::optional<CXmodemSender::CStep> CXmodemSender::AfterCan(CTransferOutcome unitCancelled) {
    const CReply second = Wait(kSecondCanWaitMs);
    if (m_line.CancelRequested()) {
        WriteThreeCan();
        return CStep{true, CTransferOutcome::UserCancelled};
    }
    if (second.Is(kCan)) {
        WriteByte(kAck);
        return CStep{true, unitCancelled};
    }
    return std::nullopt;
}

CXmodemSender::CStep CXmodemSender::SyncPhase() {
    for (int attempts = 0; attempts < kSyncAttempts; ++attempts) {
        m_line.Progress(CTransferPhase::WaitingForUnit, attempts + 1, kSyncAttempts);
        const CReply reply = Wait(kSyncWaitMs);
        if (m_line.CancelRequested()) {
            WriteThreeCan();
            return {true, CTransferOutcome::UserCancelled};
        }
        if (reply.Is(kNak)) {
            return {false, CTransferOutcome::Completed};
        }
        if (reply.Is(kCan)) {
            // Whatever else follows a lone CAN is dropped with this attempt.
            if (const std::optional<CStep> ended = AfterCan(CTransferOutcome::UnitCancelledAtStart)) {
                return *ended;
            }
        }
        // No reply, any other byte (the 'C' of the CRC variant too) or a lone CAN: a failed attempt.
    }
    WriteThreeCan();
    return {true, CTransferOutcome::NoAnswer};
}

CXmodemSender::CStep CXmodemSender::BlockPhase() {
    const int blockCount = static_cast<int>(m_image.size() / kBlockDataSize) + 1;
    std::uint8_t number = 1;
    std::size_t position = 0;
    // One more block than full ones: the last carries the SUB, even when it has no image bytes left.
    for (int index = 1; index <= blockCount; ++index) {
        const std::vector<std::uint8_t> block = BuildBlock(number, position);
        bool acknowledged = false;
        for (int tries = 0; tries < kBlockSendings && !acknowledged; ++tries) {
            m_line.Progress(CTransferPhase::SendingBlock, index, blockCount);
            WriteForAnswer(block);
            const CReply reply = WaitForAnswer(kBlockReplyWaitMs);
            if (m_line.CancelRequested()) {
                WriteThreeCan();
                return {true, CTransferOutcome::UserCancelled};
            }
            if (reply.m_bTimedOut) {
                m_line.ShowMessage(text::translate("XmodemSender", kMsgNoBlockReply));
            } else if (reply.m_nByte == kAck) {
                acknowledged = true;
            } else if (reply.m_nByte == kCan) {
                if (const std::optional<CStep> ended = AfterCan(CTransferOutcome::UnitCancelledInBlocks)) {
                    return *ended;
                }
            }
            // NAK, only stray bytes or a lone CAN: the same block goes again.
        }
        if (!acknowledged) {
            WriteThreeCan();
            return {true, CTransferOutcome::RetriesExceeded};
        }
        number = static_cast<std::uint8_t>(number + 1);
        position += kBlockDataSize;
    }
    return {false, CTransferOutcome::Completed};
}

CTransferOutcome CXmodemSender::EndPhase() {
    // Every block is acknowledged: the transfer is complete whether or not an EOT is.
    for (int eots = 0; eots < kEotAttempts; ++eots) {
        m_line.Progress(CTransferPhase::Ending, eots + 1, kEotAttempts);
        WriteForAnswer(std::vector<std::uint8_t>{kEot});
        const CReply reply = WaitForAnswer(kEotWaitMs);
        if (reply.Is(kAck) || m_line.CancelRequested()) {
            break;
        }
    }
    return CTransferOutcome::Completed;
}

CTransferResult CXmodemSender::Run() {
    CStep step = SyncPhase();
    if (!step.m_bDone) {
        step = BlockPhase();
    }
    const CTransferOutcome outcome = step.m_bDone ? step.m_outcome : EndPhase();
    const std::string message = OutcomeMessage(outcome);
    m_line.ShowMessage(message);
    return CTransferResult{outcome, message};
}

} // namespace

CTransferResult SendImage(CSenderLine& line, const std::vector<std::uint8_t>& image) {
    return CXmodemSender(line, image).Run();
}

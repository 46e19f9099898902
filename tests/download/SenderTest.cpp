#include "XmodemSender.h"

#include "ScriptedLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// The unit's bytes, restated here on purpose.
constexpr int NAK = 0x15;
constexpr int ACK = 0x06;
constexpr int CAN = 0x18;
constexpr int LETTER_C = 'C';

const char kDone[] = "数据正确传输完成";
const char kNoAnswer[] = "终端无应答，取消传输";
const char kCancelledAtStart[] = "远程设备取消传输";
const char kCancelledInBlocks[] = "远程终端结束传输，错误退出";
const char kRetries[] = "Exceeded retry count";
const char kNoBlockReply[] = "接收端无应答，错误退出";
const char kUserCancelled[] = "用户取消传输";

Bytes ImageOfLength(std::size_t length) {
    Bytes image(length);
    for (std::size_t i = 0; i < length; ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return image;
}

// How the unit's replies reach the sender: each byte in a chunk of its own, in time for the wait it
// answers, or each reply as it was sent, in one chunk.
enum class CDelivery { ByteByByte, OneChunkEach };

const char* DeliveryName(CDelivery delivery) {
    return delivery == CDelivery::ByteByByte ? "byte by byte" : "one chunk each";
}

CScriptedLine LineDelivering(const std::vector<CReplyChunk>& replies, CDelivery delivery) {
    if (delivery == CDelivery::OneChunkEach) {
        return CScriptedLine::InChunks(replies);
    }
    std::vector<int> bytes;
    for (const CReplyChunk& reply : replies) {
        if (reply.empty()) {
            bytes.push_back(kSilent);
        }
        bytes.insert(bytes.end(), reply.begin(), reply.end());
    }
    return CScriptedLine(bytes);
}

struct SenderCase {
    const char* name;
    std::size_t imageLength;
    std::vector<CReplyChunk> replies; // the unit's replies in order, {} for a wait left silent; silent after
    CTransferOutcome outcome;
    std::string writes; // B<n> block n, x<k> k times in a row
    std::string waits;  // the limit of each wait in ms
    std::vector<std::string> messages;
    int cancelAfterWaits = -1;
};

void PrintTo(const SenderCase& c, std::ostream* os) {
    *os << c.name;
}

// The unit's bytes count one by one: a reply of several bytes in one chunk ends the same way as the same
// bytes coming one at a time.
class SenderScript : public ::testing::TestWithParam<SenderCase> {};

TEST_P(SenderScript, WritesWaitsAndMessagesWhateverTheChunks) {
    const SenderCase& c = GetParam();
    for (const CDelivery delivery : {CDelivery::ByteByByte, CDelivery::OneChunkEach}) {
        SCOPED_TRACE(DeliveryName(delivery));
        CScriptedLine line = LineDelivering(c.replies, delivery);
        line.m_nCancelAfterWaits = c.cancelAfterWaits;
        const CTransferResult result = SendImage(line, ImageOfLength(c.imageLength));
        EXPECT_EQ(result.m_outcome, c.outcome);
        EXPECT_EQ(line.Writes(), c.writes);
        EXPECT_EQ(line.Waits(), c.waits);
        EXPECT_EQ(line.m_messages, c.messages);
        ASSERT_FALSE(line.m_messages.empty());
        EXPECT_EQ(result.m_strMessage, line.m_messages.back());
        EXPECT_TRUE(line.m_dropped.empty()) << "every byte of these replies answers something";
    }
}

// Restated here on purpose: a wait for the answer to a block or an EOT looks past this many stray bytes.
constexpr std::size_t kStrayLooks = 16;
const CReplyChunk kNoise(kStrayLooks + 1, 'U');

const SenderCase kSenderCases[] = {
    {"acknowledged_at_once",
     39,
     {{NAK}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1 EOT",
     "2000 1000 2000",
     {kDone}},
    {"never_answers", 39, {}, CTransferOutcome::NoAnswer, "CANx3", "2000x32", {kNoAnswer}},
    {"sync_after_silence",
     39,
     {{}, {}, {NAK}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1 EOT",
     "2000x3 1000 2000",
     {kDone}},
    // The unit cancels.
    {"can_can_in_sync",
     39,
     {{CAN, CAN}},
     CTransferOutcome::UnitCancelledAtStart,
     "ACK",
     "2000 1000",
     {kCancelledAtStart}},
    {"can_can_after_a_block",
     39,
     {{NAK}, {CAN, CAN}},
     CTransferOutcome::UnitCancelledInBlocks,
     "B1 ACK",
     "2000 1000x2",
     {kCancelledInBlocks}},
    {"can_can_after_the_second_block",
     200,
     {{NAK}, {ACK}, {CAN, CAN}},
     CTransferOutcome::UnitCancelledInBlocks,
     "B1 B2 ACK",
     "2000 1000x3",
     {kCancelledInBlocks}},
    // A CAN not followed by CAN is one failed attempt, and what followed it is dropped.
    {"can_then_nak_in_sync_is_one_failed_attempt",
     39,
     {{CAN, NAK}},
     CTransferOutcome::NoAnswer,
     "CANx3",
     "2000 1000 2000x31",
     {kNoAnswer}},
    {"lone_can_in_sync",
     39,
     {{CAN}, {}, {NAK}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1 EOT",
     "2000 1000 2000 1000 2000",
     {kDone}},
    {"can_then_ack_after_a_block_resends_it",
     39,
     {{NAK}, {CAN, ACK}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1x2 EOT",
     "2000 1000x3 2000",
     {kDone}},
    // The second CAN's wait running out is not a block reply timeout: no message.
    {"lone_can_after_a_block",
     39,
     {{NAK}, {CAN}, {}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1x2 EOT",
     "2000 1000x3 2000",
     {kDone}},
    // The CRC variant's request is just another byte; the block still goes out with a checksum.
    {"letter_c_is_a_failed_attempt",
     39,
     {{LETTER_C, NAK}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1 EOT",
     "2000x2 1000 2000",
     {kDone}},
    {"letter_c_every_time",
     39,
     {CReplyChunk(32, LETTER_C)},
     CTransferOutcome::NoAnswer,
     "CANx3",
     "2000x32",
     {kNoAnswer}},
    // Stray bytes before the answer to a block or an EOT are looked past.
    {"stray_bytes_before_the_ack",
     39,
     {{NAK}, {0x00, 0xFF, ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1 EOT",
     "2000 1000x3 2000",
     {kDone}},
    {"stray_byte_before_a_nak",
     39,
     {{NAK}, {0xFF, NAK}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1x2 EOT",
     "2000 1000x3 2000",
     {kDone}},
    {"stray_byte_before_can_can",
     39,
     {{NAK}, {0xFF, CAN, CAN}},
     CTransferOutcome::UnitCancelledInBlocks,
     "B1 ACK",
     "2000 1000x3",
     {kCancelledInBlocks}},
    {"stray_byte_before_the_eots_ack",
     39,
     {{NAK}, {ACK}, {0xFF, ACK}},
     CTransferOutcome::Completed,
     "B1 EOT",
     "2000 1000 2000x2",
     {kDone}},
    // Only stray bytes, then nothing: the block goes again, and it was no silence (no message).
    {"stray_bytes_then_silence",
     39,
     {{NAK}, {0x3C, 0x00, 0xFF}, {}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1x2 EOT",
     "2000 1000x5 2000",
     {kDone}},
    {"noise_without_end_fails_each_sending",
     39,
     {{NAK}, kNoise, kNoise, kNoise},
     CTransferOutcome::RetriesExceeded,
     "B1x3 CANx3",
     "2000 1000x51",
     {kRetries}},
    // Blocks refused or unanswered.
    {"three_naks",
     39,
     {{NAK}, {NAK}, {NAK}, {NAK}},
     CTransferOutcome::RetriesExceeded,
     "B1x3 CANx3",
     "2000 1000x3",
     {kRetries}},
    {"block_never_answered",
     39,
     {{NAK}},
     CTransferOutcome::RetriesExceeded,
     "B1x3 CANx3",
     "2000 1000x3",
     {kNoBlockReply, kNoBlockReply, kNoBlockReply, kRetries}},
    {"block_timeout_then_ack",
     39,
     {{NAK}, {}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1x2 EOT",
     "2000 1000x2 2000",
     {kNoBlockReply, kDone}},
    {"sendings_are_counted_per_block",
     200,
     {{NAK}, {NAK}, {NAK}, {ACK}, {NAK}, {NAK}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1x3 B2x3 EOT",
     "2000 1000x6 2000",
     {kDone}},
    // Block count and the end.
    {"exactly_128_bytes_take_two_blocks",
     128,
     {{NAK}, {ACK}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1 B2 EOT",
     "2000 1000x2 2000",
     {kDone}},
    {"largest_image_takes_five_blocks",
     528,
     {{NAK}, {ACK}, {ACK}, {ACK}, {ACK}, {ACK}, {ACK}},
     CTransferOutcome::Completed,
     "B1 B2 B3 B4 B5 EOT",
     "2000 1000x5 2000",
     {kDone}},
    {"ten_unanswered_eots_still_succeed",
     39,
     {{NAK}, {ACK}},
     CTransferOutcome::Completed,
     "B1 EOTx10",
     "2000 1000 2000x10",
     {kDone}},
    {"eot_refused_once",
     39,
     {{NAK}, {ACK}, {NAK}, {ACK}},
     CTransferOutcome::Completed,
     "B1 EOTx2",
     "2000 1000 2000x2",
     {kDone}},
    // The user cancels: three CAN, whatever the reply was.
    {"user_cancels_in_sync", 39, {}, CTransferOutcome::UserCancelled, "CANx3", "2000", {kUserCancelled}, 1},
    {"user_cancels_while_waiting_for_the_second_can",
     39,
     {{CAN, CAN}},
     CTransferOutcome::UserCancelled,
     "CANx3",
     "2000 1000",
     {kUserCancelled},
     2},
    {"user_cancels_after_a_block",
     39,
     {{NAK}, {ACK}},
     CTransferOutcome::UserCancelled,
     "B1 CANx3",
     "2000 1000",
     {kUserCancelled},
     2},
    {"user_cancels_after_a_block_timeout",
     39,
     {{NAK}},
     CTransferOutcome::UserCancelled,
     "B1 CANx3",
     "2000 1000",
     {kUserCancelled},
     2},
    {"user_cancels_while_stray_bytes_are_looked_past",
     39,
     {{NAK}, {0xFF, ACK}},
     CTransferOutcome::UserCancelled,
     "B1 CANx3",
     "2000 1000",
     {kUserCancelled},
     2},
    // Once every block is acknowledged a cancel only stops the EOTs.
    {"user_cancels_while_ending",
     39,
     {{NAK}, {ACK}},
     CTransferOutcome::Completed,
     "B1 EOT",
     "2000 1000 2000",
     {kDone},
     3},
};

INSTANTIATE_TEST_SUITE_P(Cases, SenderScript, ::testing::ValuesIn(kSenderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A byte still waiting when a block or an EOT goes out is dropped, never taken as its answer; the start
// signal that the first block answers is taken.
TEST(SenderStaleBytes, AreDroppedBeforeEachBlockAndEot) {
    struct Case {
        const char* name;
        std::size_t imageLength;
        std::vector<CReplyChunk> chunks;
        std::string writes;
        std::string waits;
        Bytes dropped;
    } const cases[] = {
        {"start_signal_twice", 39, {{NAK, NAK}, {ACK}, {ACK}}, "B1 EOT", "2000 1000 2000", {NAK}},
        {"nak_then_ack_after_a_block",
         39,
         {{NAK}, {NAK, ACK}, {ACK}, {ACK}},
         "B1x2 EOT",
         "2000 1000x2 2000",
         {ACK}},
        {"second_ack_before_the_next_block",
         200,
         {{NAK}, {ACK, ACK}, {NAK}, {ACK}, {ACK}},
         "B1 B2x2 EOT",
         "2000 1000x3 2000",
         {ACK}},
        {"second_ack_before_the_eot", 39, {{NAK}, {ACK, ACK}}, "B1 EOTx10", "2000 1000 2000x10", {ACK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedLine line = CScriptedLine::InChunks(c.chunks);
        EXPECT_EQ(SendImage(line, ImageOfLength(c.imageLength)).m_outcome, CTransferOutcome::Completed);
        EXPECT_EQ(line.Writes(), c.writes);
        EXPECT_EQ(line.Waits(), c.waits);
        EXPECT_EQ(line.m_dropped, c.dropped);
        EXPECT_EQ(line.m_messages, std::vector<std::string>{kDone});
    }
}

Bytes Block(std::uint8_t number, const Bytes& data, std::uint8_t checksum) {
    Bytes block(3 + data.size() + 1);
    block[0] = 0x01;
    block[1] = number;
    block[2] = static_cast<std::uint8_t>(0xFF - number);
    std::copy(data.begin(), data.end(), block.begin() + 3);
    block.back() = checksum;
    return block;
}

TEST(SenderBlocks, WorkedExampleBlockHoldsImageSubZerosAndChecksum) {
    const Bytes image = {0x44, 0x33, 0x22, 0x11, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A,
                         0x00, 0x00, 0x00, 0x27, 0x00, 0x00, 0x00, 0x22, 0x07, 0x02, 0x50, 0x4F, 0x4E,
                         0x03, 0x23, 0x07, 0x02, 0x50, 0x4F, 0x46, 0x03, 0x25, 0x02, 0x26, 0x03, 0xAA};
    CScriptedLine line({NAK, ACK, ACK});
    SendImage(line, image);
    ASSERT_EQ(line.m_writes.size(), 2u);
    Bytes data = image;
    data.push_back(0x1A);
    data.resize(128, 0x00);
    EXPECT_EQ(line.m_writes[0], Block(0x01, data, 0x13));
    EXPECT_EQ(line.m_writes[1], Bytes{0x04});
}

TEST(SenderBlocks, ImageOf128BytesIsFollowedByABlockOfSubAndZeros) {
    const Bytes image(128, 0xFF);
    CScriptedLine line({NAK, ACK, ACK, ACK});
    SendImage(line, image);
    ASSERT_EQ(line.m_writes.size(), 3u);
    EXPECT_EQ(line.m_writes[0], Block(0x01, image, 0x80));
    Bytes pad(128, 0x00);
    pad[0] = 0x1A;
    EXPECT_EQ(line.m_writes[1], Block(0x02, pad, 0x1A));
}

TEST(SenderBlocks, ARefusedBlockIsResentUnchanged) {
    const Bytes image = ImageOfLength(200);
    CScriptedLine line({NAK, ACK, NAK, ACK, ACK});
    SendImage(line, image);
    ASSERT_EQ(line.m_writes.size(), 4u);
    EXPECT_EQ(line.m_writes[1], line.m_writes[2]);
    // The second block carries the 72 bytes from position 128.
    EXPECT_EQ(Bytes(line.m_writes[1].begin() + 3, line.m_writes[1].begin() + 75),
              Bytes(image.begin() + 128, image.end()));
    EXPECT_EQ(line.m_writes[1][75], 0x1A);
}

TEST(SenderProgress, ReportsAttemptsBlocksAndEots) {
    CScriptedLine line({kSilent, NAK, NAK, ACK, ACK, kSilent, ACK});
    SendImage(line, ImageOfLength(200));
    const std::vector<CProgressEvent> expected = {
        {CTransferPhase::WaitingForUnit, 1, 32}, {CTransferPhase::WaitingForUnit, 2, 32},
        {CTransferPhase::SendingBlock, 1, 2},    {CTransferPhase::SendingBlock, 1, 2},
        {CTransferPhase::SendingBlock, 2, 2},    {CTransferPhase::Ending, 1, 10},
        {CTransferPhase::Ending, 2, 10},
    };
    EXPECT_EQ(line.m_progress, expected);
}

TEST(SenderTime, AnUnansweredSyncLastsSixtyFourSeconds) {
    CScriptedLine line;
    SendImage(line, ImageOfLength(39));
    EXPECT_EQ(line.m_nNowMs, 64000u);
}

TEST(SenderWriteError, EndsTheTransferWithoutAnOutcomeMessage) {
    struct Case {
        const char* name;
        std::vector<int> script;
        int throwOnWrite;
        std::string writesBefore;
    } const cases[] = {
        {"first_block", {NAK}, 0, ""},
        {"giving_up", {}, 1, "CAN"},
        {"ack_to_the_units_cancel", {CAN, CAN}, 0, ""},
        {"eot", {NAK, ACK}, 1, "B1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedLine line(c.script);
        line.m_nThrowOnWrite = c.throwOnWrite;
        EXPECT_THROW(SendImage(line, ImageOfLength(39)), std::runtime_error);
        EXPECT_EQ(line.Writes(), c.writesBefore);
        EXPECT_TRUE(line.m_messages.empty());
    }
}

} // namespace

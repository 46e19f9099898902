#include "Download.h"

#include "ScriptedLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int NAK = 0x15;
constexpr int ACK = 0x06;
constexpr int CAN = 0x18;

CDownloadSettings WorkedSettings(int protocol = 0) {
    CDownloadSettings settings;
    settings.m_nProtocol = protocol;
    settings.m_nDelaySeconds = 90;
    return settings;
}

const CCheckedModel kWorkedModel{9600, 0, "02 50 4F 4E 03", "02 50 4F 46 03", "", "AA"};

// The image bytes that the first block carried, up to length.
Bytes FirstBlockImage(const CScriptedLine& line, std::size_t length) {
    for (const Bytes& w : line.m_writes) {
        if (w.size() == 132) {
            return Bytes(w.begin() + 3, w.begin() + 3 + static_cast<long>(length));
        }
    }
    return Bytes();
}

struct ProtocolCase {
    const char* name;
    int protocol;
    const char* prepare;
};

void PrintTo(const ProtocolCase& c, std::ostream* os) {
    *os << c.name;
}

class DownloadFrames : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(DownloadFrames, PreparationFramePauseThenStartFrameThenTransfer) {
    CScriptedLine line({NAK, ACK, ACK});
    RunDownload(line, WorkedSettings(GetParam().protocol), kWorkedModel);
    const std::vector<std::string> expected = {
        std::string("write [") + GetParam().prepare + "]",
        "pause 1000",
        "write [FA 01 00 01]",
        "wait 2000",
        "write B1",
        "wait 1000",
        "write EOT",
        "wait 2000",
        "message 数据正确传输完成",
    };
    EXPECT_EQ(line.m_log, expected);
}

const ProtocolCase kProtocolCases[] = {
    {"v1", 0, "FA 01 0C 0D"},
    {"v2", 1, "FA 07 04 03"},
    {"other_values_count_as_v2", 2, "FA 07 04 03"},
    {"negative_counts_as_v2", -1, "FA 07 04 03"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DownloadFrames, ::testing::ValuesIn(kProtocolCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Download, WorkedExampleGoesOut) {
    CScriptedLine line({NAK, ACK, ACK});
    const CTransferResult result = RunDownload(line, WorkedSettings(), kWorkedModel);
    Bytes expected = {0x44, 0x33, 0x22, 0x11, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A,
                      0x00, 0x00, 0x00, 0x27, 0x00, 0x00, 0x00, 0x22, 0x07, 0x02, 0x50, 0x4F, 0x4E,
                      0x03, 0x23, 0x07, 0x02, 0x50, 0x4F, 0x46, 0x03, 0x25, 0x02, 0x26, 0x03, 0xAA};
    expected.push_back(0x1A); // the image ends where the pad begins
    EXPECT_EQ(FirstBlockImage(line, 40), expected);
    EXPECT_EQ(result.m_outcome, CTransferOutcome::Completed);
    EXPECT_EQ(result.m_strMessage, "数据正确传输完成");
    EXPECT_EQ(line.m_messages, std::vector<std::string>{"数据正确传输完成"});
}

TEST(Download, NoModelLoadedSendsBaud9600ParityZeroAndFourEmptyRecords) {
    CScriptedLine line({NAK, ACK, ACK});
    CDownloadSettings settings;
    CCheckedModel none;
    none.baudRate = 9600;
    RunDownload(line, settings, none);
    const Bytes expected = {0x44, 0x33, 0x22, 0x11, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00,
                            0x22, 0x02, 0x23, 0x02, 0x25, 0x02, 0x26, 0x02, 0x1A, 0x00};
    EXPECT_EQ(FirstBlockImage(line, 30), expected);
}

// One case per command of the table.
class DownloadRefusesLongCode : public ::testing::TestWithParam<CCommandRow> {};

// A code set that did not come from the check may still reach the download: it is refused before the unit
// hears anything.
TEST_P(DownloadRefusesLongCode, BeforeAnythingIsSent) {
    std::string code = "00";
    for (int i = 1; i < 126; ++i) {
        code += " 00";
    }
    CCheckedModel model = kWorkedModel;
    model.codes[GetParam().command] = code;
    CScriptedLine line({NAK, ACK, ACK});
    line.m_pending = {ACK};
    EXPECT_THROW(RunDownload(line, WorkedSettings(), model), std::length_error);
    EXPECT_TRUE(line.m_log.empty());

    // 125 bytes fit.
    model.codes[GetParam().command] = code.substr(3);
    CScriptedLine accepting({NAK, ACK, ACK});
    EXPECT_EQ(RunDownload(accepting, WorkedSettings(), model).m_outcome, CTransferOutcome::Completed);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadRefusesLongCode, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.cliWord); });

struct PauseByteCase {
    const char* name;
    int byteDuringPause;
    std::vector<int> script;
    std::string waits;
};

void PrintTo(const PauseByteCase& c, std::ostream* os) {
    *os << c.name;
}

class DownloadByteDuringPause : public ::testing::TestWithParam<PauseByteCase> {};

TEST_P(DownloadByteDuringPause, IsWhatTheFirstSyncWaitReturns) {
    CScriptedLine line(GetParam().script);
    line.m_onPause = [&line] {
        line.m_pending.assign(1, static_cast<std::uint8_t>(GetParam().byteDuringPause));
    };
    const CTransferResult result = RunDownload(line, WorkedSettings(), kWorkedModel);
    EXPECT_EQ(result.m_outcome, CTransferOutcome::Completed);
    EXPECT_EQ(line.Writes(), "[FA 01 0C 0D] [FA 01 00 01] B1 EOT");
    EXPECT_EQ(line.Waits(), GetParam().waits);
}

const PauseByteCase kPauseByteCases[] = {
    {"nak_starts_the_blocks", NAK, {ACK, ACK}, "2000 1000 2000"},
    {"other_byte_is_a_failed_attempt", ACK, {NAK, ACK, ACK}, "2000x2 1000 2000"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DownloadByteDuringPause, ::testing::ValuesIn(kPauseByteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Download, SilentUnitTakesThePauseAndSixtyFourSecondsOfWaits) {
    CScriptedLine line;
    const CTransferResult result = RunDownload(line, WorkedSettings(), kWorkedModel);
    EXPECT_EQ(result.m_outcome, CTransferOutcome::NoAnswer);
    EXPECT_EQ(line.m_nNowMs, 65000u);
    EXPECT_EQ(line.Writes(), "[FA 01 0C 0D] [FA 01 00 01] CANx3");
    EXPECT_EQ(line.m_messages, std::vector<std::string>{"终端无应答，取消传输"});
}

TEST(Download, BytesFromBeforeItAnswerNothingInIt) {
    CScriptedLine line({NAK, ACK, ACK});
    line.m_pending = {CAN, CAN};
    const CTransferResult result = RunDownload(line, WorkedSettings(), kWorkedModel);
    EXPECT_EQ(result.m_outcome, CTransferOutcome::Completed);
    ASSERT_GE(line.m_log.size(), 2u);
    EXPECT_EQ(line.m_log[0], "drop [18 18]");
    EXPECT_EQ(line.m_log[1], "write [FA 01 0C 0D]");
}

TEST(Download, RefusedPreparationFrameEndsItThere) {
    CScriptedLine line({NAK, ACK, ACK});
    line.m_nThrowOnWrite = 0;
    EXPECT_THROW(RunDownload(line, WorkedSettings(), kWorkedModel), std::runtime_error);
    EXPECT_TRUE(line.m_log.empty());
}

} // namespace

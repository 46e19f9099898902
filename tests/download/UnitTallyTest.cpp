// The count of a sitting and the line of each unit: numbered from 1, written and failed told apart in
// words, started again by a reset.
#include "UnitTally.h"
#include "XmodemSender.h"

#include <gtest/gtest.h>

namespace {

// Value-initialised, so the date fields stay zero; the lines under test show the time of day
// alone.
std::tm At(int hour, int minute, int second) {
    std::tm t{};
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// A delay of 60 seconds reads as 1:00 and the fixed time as 10:42:13 in the lines below. A test
// changes just the fields it is about.
CUnitOutcome Outcome(bool written, const std::string& message, const std::string& brand = "松下",
                     const std::string& model = "PT-LB") {
    CUnitOutcome outcome;
    outcome.m_strBrand = brand;
    outcome.m_strModel = model;
    outcome.m_nDelaySeconds = 60;
    outcome.m_bWritten = written;
    outcome.m_strMessage = message;
    outcome.m_time = At(10, 42, 13);
    return outcome;
}

TEST(UnitLine, SaysWhatWentIntoTheUnitAndWhetherItWorked) {
    struct {
        CUnitOutcome outcome;
        const char* names;
        // The tail starts with its own comma, so head, names and tail join without further
        // separators.
        const char* tail;
    } const cases[] = {
        {Outcome(true, kMsgCompleted), "松下 PT-LB", "，延时 1:00，数据正确传输完成，10:42:13"},
        // Every way a transfer fails reads as a failure, also where its own message does not say so.
        {Outcome(false, kMsgNoAnswer), "松下 PT-LB",
         "，延时 1:00，写入失败（终端无应答，取消传输），10:42:13"},
        {Outcome(false, kMsgRetriesExceeded), "松下 PT-LB",
         "，延时 1:00，写入失败（Exceeded retry count），10:42:13"},
        {Outcome(false, kMsgUserCancelled), "松下 PT-LB", "，延时 1:00，写入失败（用户取消传输），10:42:13"},
        {Outcome(false, "串口 /dev/ttyUSB0 的连接已断开：设备已移除。串口已关闭。"), "松下 PT-LB",
         "，延时 1:00，写入失败（串口 /dev/ttyUSB0 的连接已断开：设备已移除。串口已关闭。），10:42:13"},
        // Without a model the unit's codes were cleared.
        {Outcome(true, kMsgCompleted, "", ""), "无型号（清空命令）",
         "，延时 1:00，数据正确传输完成，10:42:13"},
    };
    for (const auto& c : cases) {
        // UnitLine takes the number from its caller and keeps no count of its own; 7 has to come
        // back unchanged in the head.
        const CUnitLine line = UnitLine(7, c.outcome);
        EXPECT_EQ(line.m_strHead, "第 7 台：") << c.tail;
        EXPECT_EQ(line.m_strNames, c.names) << c.tail;
        EXPECT_EQ(line.m_strTail, c.tail);
        EXPECT_EQ(line.m_bWritten, c.outcome.m_bWritten) << c.tail;
    }
}

TEST(UnitLine, TheDelayAndTheTimeKeepTheirDigits) {
    CUnitOutcome outcome = Outcome(true, kMsgCompleted);
    // 239 seconds are 3 * 60 + 59, so 3:59. The minutes of the delay are not padded, while hour,
    // minute and second of the time are: 0, 5, 9 gives 00:05:09.
    outcome.m_nDelaySeconds = 239;
    outcome.m_time = At(0, 5, 9);
    EXPECT_EQ(UnitLine(12, outcome).Text(), "第 12 台：松下 PT-LB，延时 3:59，数据正确传输完成，00:05:09");
    // Zero is an ordinary delay and keeps two digits for the seconds.
    outcome.m_nDelaySeconds = 0;
    EXPECT_EQ(UnitLine(1, outcome).m_strTail, "，延时 0:00，数据正确传输完成，00:05:09");
}

TEST(UnitTally, NumbersTheUnitsOfTheSittingAndCountsBothKinds) {
    CUnitTally tally;
    EXPECT_EQ(tally.CountText(), "本次：写入 0 台，失败 0 台");
    EXPECT_EQ(tally.Count(Outcome(true, kMsgCompleted)).m_strHead, "第 1 台：");
    // A failed unit uses up a number too, so the next one is the third although just two were
    // written.
    EXPECT_EQ(tally.Count(Outcome(false, kMsgNoAnswer)).m_strHead, "第 2 台：");
    EXPECT_EQ(tally.Count(Outcome(true, kMsgCompleted)).m_strHead, "第 3 台：");
    EXPECT_EQ(tally.Written(), 2);
    EXPECT_EQ(tally.Failed(), 1);
    EXPECT_EQ(tally.CountText(), "本次：写入 2 台，失败 1 台");

    // Reset has to clear both counts and the numbering: the next unit is the first again, even
    // when it fails.
    tally.Reset();
    EXPECT_EQ(tally.CountText(), "本次：写入 0 台，失败 0 台");
    EXPECT_EQ(tally.Count(Outcome(false, kMsgUserCancelled)).m_strHead, "第 1 台：");
    EXPECT_EQ(tally.CountText(), "本次：写入 0 台，失败 1 台");
}

} // namespace

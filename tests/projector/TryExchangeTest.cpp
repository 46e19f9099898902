/*
 * Runs one command exchange against scripted lines on a fake clock, then checks how the outcome is
 * worded for display. RunTryOnLine writes the command and reads the line, and the CTryOutcome it
 * returns keeps reply bytes, late bytes, a timeout and a line failure apart. The log tests build
 * such outcomes by hand and pass them to TryLogLines, so they need no line at all. Times inside an
 * outcome are milliseconds from the start of the exchange, while TryLogLines takes the sending
 * time as milliseconds since midnight.
 */
#include "TryExchange.h"

#include "CodeText.h"
#include "ScriptedTryLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

const Bytes kPowerOn = BytesOf("%1POWR 1\r");
const Bytes kOk = BytesOf("%1POWR=OK\r");

// The timing these scripts are written for: a 2000 ms wait, a 50 ms quiet gap, 500 ms for late bytes.
CTryTiming ScriptTiming() {
    // Filled in by hand rather than through TryTimingFor, so a change to that function cannot move
    // the boundaries the scripts are built around.
    CTryTiming timing;
    timing.waitMs = 2000;
    timing.quietGapMs = 50;
    timing.lateWindowMs = 500;
    return timing;
}

// The rows fill this by position, so the order of the fields matters. The last two have defaults
// and may be left out, but a row that sets overrunMs must also spell out startTick before it.
struct CChunkCase {
    const char* name;
    std::vector<CTimedChunk> chunks;
    Bytes reply;
    std::uint32_t firstReplyMs;
    bool timedOut;
    Bytes late;
    std::uint32_t firstLateMs;
    std::uint32_t startTick = 1000;
    // How late the line may deliver a chunk after a read's time ran out.
    std::uint32_t overrunMs = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CChunkCase. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const CChunkCase& c, std::ostream* os) {
    *os << c.name;
}

class TryChunks : public ::testing::TestWithParam<CChunkCase> {};

TEST_P(TryChunks, CollectTheReplyAndTheLateBytes) {
    const CChunkCase& c = GetParam();
    CScriptedTryLine line(c.chunks, c.startTick);
    line.DeliverLateBy(c.overrunMs);

    const CTryOutcome outcome = RunTryOnLine(line, kPowerOn, ScriptTiming());

    // Comparing the whole list of writes also catches a command sent twice. It is an ASSERT
    // because the remaining checks mean little if the wrong bytes went out.
    ASSERT_EQ(line.m_writes, std::vector<Bytes>{kPowerOn}) << "sent once, as given";
    EXPECT_EQ(outcome.sent, kPowerOn);
    EXPECT_EQ(outcome.waitMs, 2000u);
    EXPECT_EQ(outcome.reply, c.reply);
    // The time of a first byte has a meaning only when there is one, so rows with an empty reply
    // put 0 there and it is not compared. The late bytes below are handled the same way.
    if (!c.reply.empty()) {
        EXPECT_EQ(outcome.firstReplyMs, c.firstReplyMs);
    }
    EXPECT_EQ(outcome.timedOut, c.timedOut);
    EXPECT_EQ(outcome.late, c.late);
    if (!c.late.empty()) {
        EXPECT_EQ(outcome.firstLateMs, c.firstLateMs);
    }
    EXPECT_TRUE(outcome.lineFailure.empty());
}

// The rows sit on both sides of each limit. With a 50 ms gap, a chunk at 119 still joins one at 70
// (49 ms), but one at 95 is late after one at 40 (55 ms). The end of the wait belongs to the
// reply: 2000 counts, 2001 does not. The wrapping clock starts 16 ms before zero, so 48 ms later
// it reads 32 and only unsigned subtraction gives 48. In the slow-line rows a read due to end at
// 2000 still returns the chunk of 2001, so bytes must be sorted by the clock after the read, not
// by which read returned them.
INSTANTIATE_TEST_SUITE_P(
    Scripts, TryChunks,
    ::testing::Values(
        CChunkCase{"one chunk", {{48, kOk}}, kOk, 48, false, {}, 0},
        CChunkCase{"split into three chunks, each within the gap of the one before",
                   {{30, BytesOf("%1PO")}, {70, BytesOf("WR=")}, {119, BytesOf("OK\r")}},
                   kOk,
                   30,
                   false,
                   {},
                   0},
        CChunkCase{"silence", {}, {}, 0, true, {}, 0},
        CChunkCase{"a reply only after the wait is late", {{2180, kOk}}, {}, 0, true, kOk, 2180},
        CChunkCase{"a quiet gap closes the reply: what follows is late",
                   {{40, BytesOf("%1POWR=OK")}, {95, BytesOf("\r")}},
                   BytesOf("%1POWR=OK"),
                   40,
                   false,
                   BytesOf("\r"),
                   95},
        CChunkCase{"late bytes are joined over their chunks",
                   {{10, BytesOf("A")}, {200, BytesOf("B")}, {300, BytesOf("C")}},
                   BytesOf("A"),
                   10,
                   false,
                   BytesOf("BC"),
                   200},
        CChunkCase{"the end of the wait closes a reply that goes on",
                   {{1960, BytesOf("%1PO")}, {1995, BytesOf("WR")}, {2030, BytesOf("=OK\r")}},
                   BytesOf("%1POWR"),
                   1960,
                   false,
                   BytesOf("=OK\r"),
                   2030},
        CChunkCase{"nothing is taken after the late window",
                   {{10, BytesOf("A")}, {700, BytesOf("B")}},
                   BytesOf("A"),
                   10,
                   false,
                   {},
                   0},
        CChunkCase{"the tick count wraps during the exchange",
                   {{48, BytesOf("%1POWR")}, {80, BytesOf("=OK\r")}, {400, BytesOf("!")}},
                   kOk,
                   48,
                   false,
                   BytesOf("!"),
                   400,
                   0xFFFFFFF0u},
        CChunkCase{"a first byte exactly at the wait is a reply", {{2000, kOk}}, kOk, 2000, false, {}, 0},
        CChunkCase{"a byte exactly at the wait still joins the reply",
                   {{1980, BytesOf("A")}, {2000, BytesOf("B")}},
                   BytesOf("AB"),
                   1980,
                   false,
                   {},
                   0},
        CChunkCase{"the wait closes the reply within its gap: a byte after it is late",
                   {{1980, BytesOf("A")}, {2001, BytesOf("B")}},
                   BytesOf("A"),
                   1980,
                   false,
                   BytesOf("B"),
                   2001},
        CChunkCase{"a slow line's byte after the wait is late, not the reply's",
                   {{1980, BytesOf("A")}, {2001, BytesOf("B")}},
                   BytesOf("A"),
                   1980,
                   false,
                   BytesOf("B"),
                   2001,
                   1000,
                   20},
        CChunkCase{"a slow line's first byte after the wait is no reply",
                   {{2001, kOk}},
                   {},
                   0,
                   true,
                   kOk,
                   2001,
                   1000,
                   20}));

TEST(TryLineFailure, KeepsWhatCameBeforeAndEndsTheExchange) {
    {
        // Both chunks arrive before the failure at 70, which falls inside the quiet gap running
        // from 60 to 110. The read waiting out that gap throws, and the bytes already collected
        // must survive it.
        CScriptedTryLine line({{30, BytesOf("%1PO")}, {60, BytesOf("WR")}}, 1000);
        line.FailAt(70, "串口已断开");
        const CTryOutcome outcome = RunTryOnLine(line, kPowerOn, ScriptTiming());
        EXPECT_EQ(outcome.reply, BytesOf("%1POWR"));
        EXPECT_EQ(outcome.lineFailure, "串口已断开");
        EXPECT_EQ(outcome.lineFailureMs, 70u);
        EXPECT_FALSE(outcome.timedOut);
    }
    {
        // The chunk at 900 is never delivered: the first read meets the failure at 300 and throws
        // with the clock set there.
        CScriptedTryLine line({{900, kOk}}, 1000);
        line.FailAt(300, "串口已断开");
        const CTryOutcome outcome = RunTryOnLine(line, kPowerOn, ScriptTiming());
        EXPECT_TRUE(outcome.reply.empty());
        EXPECT_FALSE(outcome.timedOut) << "the wait did not run out, the line went away";
        EXPECT_EQ(outcome.lineFailureMs, 300u);
        const int readsAtFailure = line.m_reads;
        EXPECT_EQ(readsAtFailure, 1) << "no read after the failure";
    }
    {
        // A refused write ends the exchange before any read, so the chunk waiting at 10 stays
        // untouched. The exception's text comes back in the outcome instead of reaching the
        // caller.
        CScriptedTryLine line({{10, kOk}}, 1000);
        line.RefuseWrite("串口没有打开，无法发送数据。");
        const CTryOutcome outcome = RunTryOnLine(line, kPowerOn, ScriptTiming());
        EXPECT_EQ(outcome.lineFailure, "串口没有打开，无法发送数据。");
        EXPECT_EQ(line.m_reads, 0);
        EXPECT_TRUE(outcome.reply.empty());
    }
}

TEST(TryTiming, QuietGapFollowsTheBaudRateWithAFloor) {
    struct {
        // The gap is the time of 44 bits, four characters of 11, rounded up and never under 50 ms:
        // 44 / 300 s is 146.7 ms, so 147, and 44 / 110 s is exactly 400 ms. The late windows match
        // the larger of that gap and a quarter of the wait: 2000 / 4 gives 500, while 100 / 4 is
        // 25 and yields to the gap.
        std::uint32_t waitMs, baud, gapMs, lateMs;
    } const cases[] = {
        {2000, 9600, 50, 500}, // 4 characters take 5 ms: the floor
        {2000, 300, 147, 500}, // 44 bits at 300 baud, rounded up
        {100, 9600, 50, 50},   // a short wait: the late window is the gap
        {100, 110, 400, 400},  // a slow line outlasts a quarter of the wait
        {2000, 0, 50, 500},    // no baud rate known: the floor
        {2000, 4000000, 50, 500},
    };
    for (const auto& c : cases) {
        const CTryTiming timing = TryTimingFor(c.waitMs, c.baud);
        EXPECT_EQ(timing.waitMs, c.waitMs);
        EXPECT_EQ(timing.quietGapMs, c.gapMs) << c.baud << " baud";
        EXPECT_EQ(timing.lateWindowMs, c.lateMs) << c.waitMs << " ms at " << c.baud << " baud";
    }
}

TEST(TryForms, BothFormsAreTheCodeReadersHexAndText) {
    EXPECT_EQ(BothForms(kPowerOn), "25 31 50 4F 57 52 20 31 0D | \"%1POWR 1\"<CR>");
    // Byte 0x0C is the form feed, written <FF>, so byte 0xFF has to appear as the decimal <255> to
    // stay distinct from it.
    EXPECT_EQ(BothForms({0x0C, 0xBE, 0xFF}), "0C BE FF | <FF><190><255>");
    EXPECT_EQ(BothForms({}), " | ");
}

TEST(TryLog, LinesOfEachOutcome) {
    const std::uint32_t sent = ((10 * 60 + 42) * 60 + 13) * 1000 + 120; // 10:42:13.120

    CTryOutcome replied;
    replied.sent = kPowerOn;
    replied.reply = kOk;
    replied.firstReplyMs = 48;
    replied.waitMs = 2000;
    // The reply's clock time is the sending time plus firstReplyMs: 13.120 + 0.048 gives 13.168.
    EXPECT_EQ(TryLogLines(replied, sent),
              (std::vector<std::string>{
                  "10:42:13.120 发送 25 31 50 4F 57 52 20 31 0D | \"%1POWR 1\"<CR>",
                  "10:42:13.168 回复（48 ms）25 31 50 4F 57 52 3D 4F 4B 0D | \"%1POWR=OK\"<CR>"}));

    CTryOutcome silentThenLate;
    silentThenLate.sent = {0x0D};
    silentThenLate.timedOut = true;
    silentThenLate.waitMs = 2000;
    silentThenLate.late = BytesOf("OK");
    silentThenLate.firstLateMs = 2180;
    // The line about no reply is stamped at the end of the wait, 13.120 + 2.000, and so comes
    // before the late bytes at 13.120 + 2.180.
    EXPECT_EQ(TryLogLines(silentThenLate, sent),
              (std::vector<std::string>{"10:42:13.120 发送 0D | <CR>", "10:42:15.120 没有回复（2000 ms 内）",
                                        "10:42:15.300 回复（2180 ms）4F 4B | \"OK\"（迟到）"}));

    CTryOutcome gone;
    gone.sent = {0x0D};
    gone.waitMs = 2000;
    gone.lineFailure = "串口 /dev/ttyUSB0 断开了。";
    gone.lineFailureMs = 300;
    // With timedOut left false there is no line about a missing reply; the failure text stands
    // alone at 13.120 + 0.300.
    EXPECT_EQ(TryLogLines(gone, sent), (std::vector<std::string>{"10:42:13.120 发送 0D | <CR>",
                                                                 "10:42:13.420 串口 /dev/ttyUSB0 断开了。"}));
}

TEST(TryLog, ClockTextWrapsAtMidnight) {
    EXPECT_EQ(ClockText(0), "00:00:00.000");
    EXPECT_EQ(ClockText(86399999), "23:59:59.999");
    // A day has 86400000 ms, so 86400001 leaves 1. An exchange begun just before midnight
    // therefore logs its reply with a small time rather than an hour of 24.
    EXPECT_EQ(ClockText(86399999 + 2), "00:00:00.001");
    EXPECT_EQ(ClockText(((9 * 60 + 5) * 60 + 7) * 1000 + 9), "09:05:07.009");
}

} // namespace

// The pending reply bytes and the waits on them, on a fake clock and a scripted event source; and one run
// of the real wait that shows it sleeps.
#include "ReceivePath.h"
#include "SerialControl.h"
#include "TestSupport.h"

#include <chrono>
#include <ctime>
#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// Something that happens while a wait lets events be handled: atMs after the wait began, optionally
// bringing a receive chunk (without one it is any other event, a repaint or a click).
struct CScriptedEvent {
    std::uint32_t atMs;
    std::optional<QByteArray> chunk;
};

// A clock that moves only while events are being waited for, and events that come at scripted times.
class CFakeWaitEnvironment : public CWaitEnvironment {
public:
    CFakeWaitEnvironment(CReceivePath& path, std::uint32_t startTick, std::vector<CScriptedEvent> events = {})
        : m_path(path), m_start(startTick), m_tick(startTick), m_events(events.begin(), events.end()) {}

    std::uint32_t TickCount() override { return m_tick; }

    void ProcessEvents(std::uint32_t maxWaitMs) override {
        m_calls.push_back(maxWaitMs);
        const std::uint32_t now = m_tick - m_start;
        if (!m_events.empty() && m_events.front().atMs <= now + std::uint64_t{maxWaitMs}) {
            const CScriptedEvent event = m_events.front();
            m_events.pop_front();
            if (event.atMs > now) {
                m_tick = m_start + event.atMs;
            }
            if (event.chunk) {
                m_path.StoreChunk(*event.chunk);
            }
            return;
        }
        // Nothing came: a sleeping wait has slept its time. A look without sleeping takes no time, unless a
        // wait keeps looking: then each look costs a millisecond, so that it still ends (and fails).
        m_tick += maxWaitMs != 0 ? maxWaitMs : (m_calls.size() > kLooksBeforeTimeMoves ? 1 : 0);
    }

    std::uint32_t Elapsed() const { return m_tick - m_start; }
    const std::vector<std::uint32_t>& Calls() const { return m_calls; }

private:
    static constexpr std::size_t kLooksBeforeTimeMoves = 1000;
    CReceivePath& m_path;
    std::uint32_t m_start;
    std::uint32_t m_tick;
    std::deque<CScriptedEvent> m_events;
    std::vector<std::uint32_t> m_calls;
};

// A receive path of its own for each test, on a serial control that is never opened.
class ReceivePath : public ::testing::Test {
protected:
    void TearDown() override { SetWaitEnvironment(nullptr); }

    // Takes every pending byte with waits of limit ms; a wait that times out ends the list.
    std::vector<int> TakeAll(std::uint32_t limitMs = 1000) {
        std::vector<int> taken;
        for (;;) {
            std::uint8_t timedOut = 0;
            const std::uint8_t byte = m_path.WaitForReply(limitMs, timedOut);
            if (timedOut) {
                return taken;
            }
            taken.push_back(byte);
        }
    }

    CSerialControl m_comm;
    CReceivePath m_path{m_comm};
};

constexpr std::uint32_t kBeforeWrap = 0xFFFFFFFFu - 999u; // the tick count wraps 1000 ms later

struct CWaitCase {
    const char* name;
    std::vector<QByteArray> before; // chunks received before the wait begins
    std::vector<CScriptedEvent> during;
    std::uint32_t timeoutMs;
    std::uint32_t startTick;
    int byte;
    int timedOut;
    std::uint32_t elapsedMs; // on the fake clock when the wait returns
    bool pendingAfter;       // ReplyReady() afterwards
    int nextByte;            // ReplyByte() afterwards: the next pending byte, 0 if none
};

void PrintTo(const CWaitCase& c, std::ostream* os) {
    *os << c.name;
}

const QByteArray kZero(1, '\0');

const CWaitCase kWaitCases[] = {
    {"BurstInOneChunkGivesItsFirstByteAndKeepsTheRest",
     {QByteArray::fromHex("1506")},
     {},
     2000,
     5000,
     0x15,
     0,
     0,
     1,
     0x06},
    {"LaterChunkQueuesBehindAnUntakenByte",
     {QByteArray::fromHex("15"), QByteArray::fromHex("0607")},
     {},
     2000,
     5000,
     0x15,
     0,
     0,
     1,
     0x06},
    {"ZeroByteIsAReply", {kZero}, {}, 2000, 5000, 0x00, 0, 0, 0, 0},
    {"NoReplyTimesOutAfterTheWholeLimit", {}, {}, 2000, 5000, 0x00, 1, 2000, 0, 0},
    {"EmptyChunkBeforeAnyByteOffersZero", {QByteArray()}, {}, 2000, 5000, 0x00, 0, 0, 0, 0},
    {"EmptyChunkAddsNothingBehindPendingBytes",
     {QByteArray::fromHex("4142"), QByteArray()},
     {},
     2000,
     5000,
     0x41,
     0,
     0,
     1,
     0x42},
    {"ByteDuringTheWaitEndsItThen",
     {},
     {{500, std::nullopt}, {800, QByteArray::fromHex("06")}},
     2000,
     5000,
     0x06,
     0,
     800,
     0,
     0},
    {"ZeroByteDuringTheWait", {}, {{300, kZero}}, 2000, 5000, 0x00, 0, 300, 0, 0},
    {"BurstDuringTheWaitEndsItWithItsFirstByte",
     {},
     {{300, QByteArray::fromHex("FF06")}},
     2000,
     5000,
     0xFF,
     0,
     300,
     1,
     0x06},
    {"ByteHandledAtTheDeadlineIsTaken",
     {},
     {{2000, QByteArray::fromHex("06")}},
     2000,
     5000,
     0x06,
     0,
     2000,
     0,
     0},
    {"OtherEventsChangeNothing",
     {},
     {{100, std::nullopt}, {900, std::nullopt}},
     2000,
     5000,
     0x00,
     1,
     2000,
     0,
     0},
    {"ChunkAlreadyWaitingQueuesBehindThePendingByte",
     {QByteArray::fromHex("06")},
     {{0, QByteArray::fromHex("15")}},
     2000,
     5000,
     0x06,
     0,
     0,
     1,
     0x15},
    {"LimitZeroTimesOutAtOnceAndKeepsTheBytes",
     {QByteArray::fromHex("1506")},
     {},
     0,
     5000,
     0x00,
     1,
     0,
     1,
     0x15},
    {"WaitAcrossTheTickWrapLastsItsWholeTime", {}, {}, 2000, kBeforeWrap, 0x00, 1, 2000, 0, 0},
    {"ByteAfterTheTickWrapIsTaken",
     {},
     {{1500, QByteArray::fromHex("06")}},
     2000,
     kBeforeWrap,
     0x06,
     0,
     1500,
     0,
     0},
};

class WaitForReplyCases : public ReceivePath, public ::testing::WithParamInterface<CWaitCase> {};

TEST_P(WaitForReplyCases, ReturnsTheRightByteOrTimesOut) {
    const CWaitCase& c = GetParam();
    for (const QByteArray& chunk : c.before) {
        m_path.StoreChunk(chunk);
    }
    CFakeWaitEnvironment environment(m_path, c.startTick, c.during);
    SetWaitEnvironment(&environment);

    std::uint8_t timedOut = 0xAA;
    const std::uint8_t byte = m_path.WaitForReply(c.timeoutMs, timedOut);

    EXPECT_EQ(byte, c.byte);
    EXPECT_EQ(timedOut, c.timedOut);
    EXPECT_EQ(environment.Elapsed(), c.elapsedMs);
    EXPECT_EQ(m_path.ReplyReady(), c.pendingAfter);
    EXPECT_EQ(m_path.ReplyByte(), c.nextByte);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitForReplyCases, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceivePath, EveryByteOfEveryChunkIsOfferedInOrder) {
    CFakeWaitEnvironment environment(m_path, 0, {{100, QByteArray::fromHex("0718")}});
    SetWaitEnvironment(&environment);
    m_path.StoreChunk(QByteArray::fromHex("1506"));
    m_path.StoreChunk(QByteArray::fromHex("18"));
    EXPECT_EQ(m_path.LastFirstByte(), 0x18);
    EXPECT_EQ(TakeAll(), (std::vector<int>{0x15, 0x06, 0x18, 0x07, 0x18}));
    EXPECT_FALSE(m_path.ReplyReady());
    EXPECT_EQ(m_path.ReplyByte(), 0);
}

TEST_F(ReceivePath, DroppingLeavesOnlyWhatComesAfter) {
    CFakeWaitEnvironment environment(m_path, 0, {{100, QByteArray::fromHex("06")}});
    SetWaitEnvironment(&environment);
    m_path.StoreChunk(QByteArray::fromHex("1506"));
    m_path.StoreChunk(QByteArray::fromHex("18"));
    m_path.DropPendingReplies();
    EXPECT_FALSE(m_path.ReplyReady());
    EXPECT_EQ(m_path.ReplyByte(), 0);
    EXPECT_EQ(m_path.LastFirstByte(), 0x18) << "the last chunk's first byte is not a pending reply";
    EXPECT_EQ(TakeAll(), std::vector<int>{0x06});
}

TEST_F(ReceivePath, AFloodKeepsOnlyTheNewestBytes) {
    CFakeWaitEnvironment environment(m_path, 0);
    SetWaitEnvironment(&environment);
    QByteArray flood(kMaxPendingReplyBytes + 10, 'U');
    flood[kMaxPendingReplyBytes + 9] = '\x06';
    m_path.StoreChunk(flood);
    m_path.StoreChunk(QByteArray::fromHex("15"));
    const std::vector<int> taken = TakeAll();
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kMaxPendingReplyBytes));
    EXPECT_EQ(taken[taken.size() - 2], 0x06);
    EXPECT_EQ(taken.back(), 0x15);
}

TEST_F(ReceivePath, EmptyChunkOffersTheLastFirstByteAgainAfterItWasTaken) {
    CFakeWaitEnvironment environment(m_path, 0);
    SetWaitEnvironment(&environment);
    m_path.StoreChunk(QByteArray::fromHex("4142"));
    EXPECT_EQ(TakeAll(), (std::vector<int>{0x41, 0x42}));
    m_path.StoreChunk(QByteArray());
    EXPECT_EQ(TakeAll(), std::vector<int>{0x41});
}

TEST_F(ReceivePath, ByteKeptByALimitOfZeroIsTheNextWaitsReply) {
    CFakeWaitEnvironment environment(m_path, 0);
    SetWaitEnvironment(&environment);
    m_path.StoreChunk(QByteArray::fromHex("15"));
    std::uint8_t timedOut = 0;
    m_path.WaitForReply(0, timedOut);
    EXPECT_EQ(timedOut, 1);
    EXPECT_TRUE(environment.Calls().empty()) << "a limit of 0 handled events";
    EXPECT_EQ(m_path.WaitForReply(1000, timedOut), 0x15);
    EXPECT_EQ(timedOut, 0);
}

// The wait sleeps: each round asks the event source to wait for the rest of the time, never to poll.
TEST_F(ReceivePath, WaitAsksToSleepForTheRestOfItsTime) {
    struct {
        const char* name;
        std::uint32_t startTick;
        std::vector<CScriptedEvent> during;
        std::vector<std::uint32_t> calls;
    } const cases[] = {
        {"unanswered", 5000, {}, {2000}},
        {"unanswered across the wrap", kBeforeWrap, {}, {2000}},
        {"other event, then a byte",
         5000,
         {{500, std::nullopt}, {1200, QByteArray::fromHex("06")}},
         {2000, 1500}},
    };
    for (const auto& c : cases) {
        CReceivePath path(m_comm);
        CFakeWaitEnvironment environment(path, c.startTick, c.during);
        SetWaitEnvironment(&environment);
        std::uint8_t timedOut = 0;
        path.WaitForReply(2000, timedOut);
        EXPECT_EQ(environment.Calls(), c.calls) << c.name;
    }
}

TEST_F(ReceivePath, PumpLetsTheWholeTimePassAndLeavesABytePending) {
    struct {
        const char* name;
        std::uint32_t ms;
        std::uint32_t startTick;
        std::vector<CScriptedEvent> during;
        std::vector<std::uint32_t> calls;
        bool pendingAfter;
        int pendingByte;
    } const cases[] = {
        {"quiet", 1000, 5000, {}, {1000}, 0, 0},
        {"across the wrap", 1000, kBeforeWrap + 500, {}, {1000}, 0, 0},
        {"other event", 1000, 5000, {{300, std::nullopt}}, {1000, 700}, 0, 0},
        {"byte arrives", 1000, 5000, {{400, QByteArray::fromHex("15")}}, {1000, 600}, 1, 0x15},
        {"no time", 0, 5000, {}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        CReceivePath path(m_comm);
        CFakeWaitEnvironment environment(path, c.startTick, c.during);
        SetWaitEnvironment(&environment);
        PumpEventsFor(c.ms);
        EXPECT_EQ(environment.Elapsed(), c.ms) << c.name;
        EXPECT_EQ(environment.Calls(), c.calls) << c.name;
        EXPECT_EQ(path.ReplyReady(), c.pendingAfter) << c.name;
        EXPECT_EQ(path.ReplyByte(), c.pendingByte) << c.name;
    }
}

// The bytes the serial control receives reach its receive path, one reply each, in order.
TEST_F(ReceivePath, ListensToItsSerialControl) {
    CPty pty;
    m_comm.SetPortName(QString::fromStdString(pty.SlavePath()));
    OpenLinkPort(m_comm, QStringLiteral("115200"));
    pty.Write(QByteArray::fromHex("1506"));
    std::uint8_t timedOut = 1;
    EXPECT_EQ(m_path.WaitForReply(2000, timedOut), 0x15);
    EXPECT_EQ(timedOut, 0);
    EXPECT_EQ(m_path.WaitForReply(2000, timedOut), 0x06);
    EXPECT_EQ(timedOut, 0);
}

double ProcessCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The real wait, with a port open and nothing coming: the process sleeps instead of keeping a core busy.
TEST_F(ReceivePath, RealWaitSleepsWhileNoReplyComes) {
    CPty pty;
    m_comm.SetPortName(QString::fromStdString(pty.SlavePath()));
    m_comm.SetInputMode(1);
    m_comm.SetRThreshold(1);
    m_comm.SetPortOpen(true);

    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::uint8_t timedOut = 0;
    m_path.WaitForReply(2000, timedOut);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpu = ProcessCpuSeconds() - cpuBefore;

    EXPECT_EQ(timedOut, 1);
    EXPECT_GE(wall, 1.99);
    EXPECT_LT(cpu, wall / 4) << "cpu " << cpu << " s in " << wall << " s";
}

} // namespace

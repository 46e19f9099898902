// Trying a command over the serial control: the projector's line as the control and QSerialPort are
// given it, and one exchange over a pseudo-terminal with the reply fed to the receive path on a fake clock.
#include "TryPort.h"

#include "FakeEventClock.h"
#include "ReceivePath.h"
#include "SerialControl.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kPowerOn = {'%', '1', 'P', 'O', 'W', 'R', ' ', '1', '\r'};

QByteArray AsArray(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string RefusalOf(void (*apply)(CSerialControl&, int, int), CSerialControl& comm, int baud, int parity) {
    try {
        apply(comm, baud, parity);
    } catch (const CCommError& error) {
        return error.what();
    }
    return "";
}

// A pseudo-terminal keeps the rate but drops the parity bits, and Qt refuses a parity it cannot read
// back; so the parity is checked in what the control and QSerialPort were given. Under Wine the line
// takes some parities and refuses others (Wine's own choice): each is taken, or refused and the port
// closed.
TEST(TrySettings, TheModelsParityAndRateReachTheControl) {
    struct {
        int parity;
        const char* settings;
        QSerialPort::Parity qtParity;
    } const cases[] = {
        {0, "19200,n,8,1", QSerialPort::NoParity},    {1, "19200,o,8,1", QSerialPort::OddParity},
        {2, "19200,e,8,1", QSerialPort::EvenParity},  {3, "19200,m,8,1", QSerialPort::MarkParity},
        {4, "19200,s,8,1", QSerialPort::SpaceParity},
    };
    for (const auto& c : cases) {
        CPty pty;
        CSerialControl comm;
        comm.SetPortName(QString::fromStdString(pty.SlavePath()));
        const std::string refusal = RefusalOf(OpenTryPort, comm, 19200, c.parity);
        EXPECT_EQ(comm.GetSettings().toStdString(), c.settings);
        EXPECT_EQ(comm.Port().parity(), c.qtParity) << c.settings;
        EXPECT_EQ(comm.Port().baudRate(), 19200) << c.settings;
        EXPECT_EQ(comm.Port().dataBits(), QSerialPort::Data8);
        EXPECT_EQ(comm.Port().stopBits(), QSerialPort::OneStop);
        if (c.parity == 0 || (RunningUnderWine() && refusal.empty())) {
            EXPECT_EQ(refusal, "");
            EXPECT_TRUE(comm.GetPortOpen());
            EXPECT_EQ(pty.SlaveBaudRate(), 19200u);
        } else {
            EXPECT_EQ(refusal.rfind("无法设置串口 " + pty.SlavePath() + " 的参数 " + c.settings + "：", 0),
                      0u)
                << refusal;
            EXPECT_FALSE(comm.GetPortOpen());
        }
    }
}

TEST(TrySettings, RefusesValuesNoModelMayHave) {
    CSerialControl comm;
    EXPECT_EQ(RefusalOf(ApplyTrySettings, comm, 0, 0), "波特率无效：0（应为 1 到 4000000）。");
    EXPECT_EQ(RefusalOf(ApplyTrySettings, comm, 4000001, 0), "波特率无效：4000001（应为 1 到 4000000）。");
    EXPECT_EQ(RefusalOf(ApplyTrySettings, comm, 9600, 5), "校验方式无效：5（应为 0 到 4）。");
    EXPECT_EQ(RefusalOf(ApplyTrySettings, comm, 9600, -1), "校验方式无效：-1（应为 0 到 4）。");
    EXPECT_EQ(comm.GetSettings(), QStringLiteral("9600,n,8,1")) << "a refused value changes nothing";
    ApplyTrySettings(comm, 38400, 2);
    EXPECT_EQ(comm.GetSettings(), QStringLiteral("38400,e,8,1"));
}

// The window tries on the port opened for the unit: the link's settings come back after the try, and after
// a try the port refused (the next test).
TEST(TrySettings, AScopePutsTheLinkBack) {
    CPty pty;
    CSerialControl comm;
    comm.SetPortName(QString::fromStdString(pty.SlavePath()));
    OpenLinkPort(comm, QStringLiteral("9600"));
    {
        CTrySettingsScope scope(comm, 19200, 0);
        EXPECT_EQ(comm.GetSettings(), QStringLiteral("19200,n,8,1"));
        EXPECT_EQ(pty.SlaveBaudRate(), 19200u);
    }
    EXPECT_EQ(comm.GetSettings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(pty.SlaveBaudRate(), 9600u);
}

TEST(TrySettings, ARefusedTryPutsTheLinkBack) {
    if (RunningUnderWine()) {
        GTEST_SKIP() << "under Wine a parity the pseudo-terminal cannot keep is taken (even) or spoils the "
                        "line for every setting after it (odd, mark, space: Wine reads the half-kept parity "
                        "back as none it knows): no refused try leaves the link's settings to come back";
    }
    CPty pty;
    CSerialControl comm;
    comm.SetPortName(QString::fromStdString(pty.SlavePath()));
    OpenLinkPort(comm, QStringLiteral("9600"));
    EXPECT_THROW(CTrySettingsScope(comm, 38400, 2), CCommError) << "a pseudo-terminal takes no parity";
    EXPECT_EQ(comm.GetSettings(), QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(comm.GetPortOpen());
    EXPECT_EQ(pty.SlaveBaudRate(), 9600u);
    EXPECT_EQ(comm.Port().parity(), QSerialPort::NoParity);
}

class TryOverPort : public ::testing::Test {
protected:
    void SetUp() override {
        m_comm.SetPortName(QString::fromStdString(m_pty.SlavePath()));
        OpenTryPort(m_comm, 9600, 0);
        m_clock.Watch(m_path);
    }

    CPty m_pty;
    CSerialControl m_comm;
    CReceivePath m_path{m_comm};
    CFakeEventClock m_clock;
};

TEST_F(TryOverPort, AReplyInChunksIsOneAndWhatCameBeforeIsDropped) {
    m_path.StoreChunk("stale");
    int stage = 0;
    m_clock.m_onLook = [&] {
        if (stage == 0 && m_clock.TickCount() >= 200) {
            m_path.StoreChunk("%1PO");
            stage = 1;
        } else if (stage == 1) {
            m_path.StoreChunk("WR=OK\r");
            stage = 2;
        }
    };
    const CTryOutcome outcome = RunTryExchange(m_path, kPowerOn, 1000);
    EXPECT_EQ(m_pty.ReadAtLeast(static_cast<int>(kPowerOn.size())), AsArray(kPowerOn));
    EXPECT_EQ(outcome.reply, BytesOf("%1POWR=OK\r"));
    EXPECT_EQ(outcome.firstReplyMs, 200u);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_TRUE(outcome.late.empty());
    EXPECT_TRUE(outcome.lineFailure.empty());
}

TEST_F(TryOverPort, BytesAfterTheWaitAreLate) {
    bool sent = false;
    m_clock.m_onLook = [&] {
        if (!sent && m_clock.TickCount() >= 600) {
            m_path.StoreChunk("OK");
            sent = true;
        }
    };
    const CTryOutcome outcome = RunTryExchange(m_path, kPowerOn, 500);
    EXPECT_TRUE(outcome.reply.empty());
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_EQ(outcome.late, BytesOf("OK"));
    EXPECT_EQ(outcome.firstLateMs, 600u);
}

TEST_F(TryOverPort, ALineThatGoesAwayIsToldOnce) {
    m_clock.m_onLook = [&] {
        if (m_clock.TickCount() >= 300 && m_comm.GetPortOpen()) {
            m_pty.CloseMaster();
            ASSERT_TRUE(PumpUntil([&] { return !m_comm.GetPortOpen(); }));
        }
    };
    const CTryOutcome outcome = RunTryExchange(m_path, kPowerOn, 2000);
    EXPECT_TRUE(outcome.reply.empty());
    EXPECT_FALSE(outcome.timedOut) << "the wait did not run out";
    EXPECT_EQ(outcome.lineFailure.rfind("串口 " + m_pty.SlavePath() + " 的连接已断开：", 0), 0u)
        << outcome.lineFailure;
    const std::vector<std::string> lines = TryLogLines(outcome, 0);
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.find("的连接已断开") != std::string::npos; }),
        1);
    EXPECT_EQ(lines.size(), 2u);

    // The next try on the closed port is refused at its write.
    const CTryOutcome next = RunTryExchange(m_path, kPowerOn, 2000);
    EXPECT_EQ(next.lineFailure, "串口没有打开，无法发送数据。");
    EXPECT_EQ(next.lineFailureMs, 0u);
}

} // namespace

// The hold takes the port at the projector's line and gives it back as it was: a closed port opened and
// closed again, an open one kept open at the link's settings; a take refused leaves it as it was.
TEST(TryPortHold, GivesThePortBackAsItWas) {
    struct Case {
        const char* what;
        bool openBefore;
        int baud;
        bool taken;
    };
    const Case cases[] = {
        {"closed, taken", false, 19200, true},
        {"open, taken", true, 19200, true},
        {"closed, refused", false, 0, false},
        {"open, refused", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPty pty;
        CSerialControl comm;
        CReceivePath path(comm);
        const QString name = QString::fromStdString(pty.SlavePath());
        if (c.openBefore) {
            comm.SetPortName(name);
            comm.SetSettings(QStringLiteral("9600,n,8,1"));
            comm.SetPortOpen(true);
        }
        CTryPortHold hold(path);
        int failures = 0;
        const auto take = [&] {
            hold.Take(
                c.openBefore, c.openBefore ? QString() : name, c.baud, 0, [] {},
                [&](const QString&) { ++failures; });
        };
        if (!c.taken) {
            EXPECT_THROW(take(), CCommError);
            EXPECT_FALSE(hold.Holds());
            EXPECT_EQ(comm.GetPortOpen(), c.openBefore);
            EXPECT_EQ(comm.GetSettings(), QStringLiteral("9600,n,8,1"));
            continue;
        }
        take();
        EXPECT_TRUE(hold.Holds());
        EXPECT_TRUE(comm.GetPortOpen());
        EXPECT_EQ(hold.PortName(), name);
        EXPECT_EQ(hold.Settings(), QStringLiteral("19200,n,8,1"));
        EXPECT_EQ(pty.SlaveBaudRate(), 19200u);
        EXPECT_FALSE(hold.ReopenIfClosed()) << "the port is open";
        path.StoreChunk("OK");
        EXPECT_EQ(hold.TakePending(), BytesOf("OK"));
        hold.GiveBack(false);
        EXPECT_FALSE(hold.Holds());
        EXPECT_EQ(comm.GetPortOpen(), c.openBefore);
        EXPECT_EQ(comm.GetSettings(), QStringLiteral("9600,n,8,1"));
        if (c.openBefore) {
            EXPECT_EQ(pty.SlaveBaudRate(), 9600u);
        }
        EXPECT_EQ(failures, 0);
    }
}

// After the line went away under the hold the port opens again at the projector's line, and a give-back
// that is told the line failed leaves it closed.
TEST(TryPortHold, ReopensAfterTheLineFailedAndStaysClosedAfterwards) {
    CPty pty;
    CSerialControl comm;
    CReceivePath path(comm);
    comm.SetPortName(QString::fromStdString(pty.SlavePath()));
    comm.SetSettings(QStringLiteral("9600,n,8,1"));
    comm.SetPortOpen(true);
    CTryPortHold hold(path);
    QString failure;
    hold.Take(
        true, QString(), 4800, 0, [] {}, [&](const QString& description) { failure = description; });
    comm.SetPortOpen(false);
    EXPECT_TRUE(hold.ReopenIfClosed());
    EXPECT_TRUE(comm.GetPortOpen());
    EXPECT_EQ(comm.GetSettings(), QStringLiteral("4800,n,8,1"));
    hold.GiveBack(true);
    EXPECT_FALSE(comm.GetPortOpen());
    EXPECT_EQ(comm.GetSettings(), QStringLiteral("9600,n,8,1"));
}

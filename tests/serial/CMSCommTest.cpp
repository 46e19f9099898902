#include "CMSComm.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

namespace {

void OpenAsTheDialogDoes(CMSComm& comm, const std::string& path, const QString& rate) {
    comm.SetPortName(QString::fromStdString(path));
    comm.SetInBufferSize(512);
    comm.SetOutBufferSize(1024);
    comm.SetInputMode(1);
    comm.SetSettings(rate + ",n,8,1");
    comm.SetRThreshold(1);
    comm.SetInputLen(0);
    comm.SetInBufferCount(0);
    comm.SetOutBufferCount(0);
    comm.SetPortOpen(true);
}

TEST(SerialControl, OpensAtTheRateAndWritesBytesIntactInOrder) {
    CPty pty;
    CMSComm comm;
    OpenAsTheDialogDoes(comm, pty.SlavePath(), "9600");
    ASSERT_TRUE(comm.GetPortOpen());
    EXPECT_EQ(pty.SlaveBaudRate(), 9600u);
    EXPECT_EQ(comm.Port().dataBits(), QSerialPort::Data8);
    EXPECT_EQ(comm.Port().parity(), QSerialPort::NoParity);
    EXPECT_EQ(comm.Port().stopBits(), QSerialPort::OneStop);

    QByteArray all;
    for (int i = 0; i < 256; ++i) {
        all.append(static_cast<char>(i));
    }
    comm.SetOutput(QByteArray::fromHex("FA070403"));
    comm.SetOutput(all);
    EXPECT_EQ(pty.ReadAtLeast(4 + 256), QByteArray::fromHex("FA070403") + all);

    comm.SetSettings("115200,n,8,1");
    EXPECT_EQ(pty.SlaveBaudRate(), 115200u) << "a new rate applies to an open port";
    comm.SetPortOpen(false);
    EXPECT_FALSE(comm.GetPortOpen());
}

TEST(SerialControl, ReceiveEventComesOnTheUiThreadWithTheBytes) {
    CPty pty;
    CMSComm comm;
    OpenAsTheDialogDoes(comm, pty.SlavePath(), "9600");
    QByteArray got;
    bool onUiThread = false;
    QObject::connect(&comm, &CMSComm::OnComm, [&] {
        EXPECT_EQ(comm.GetCommEvent(), kComEvReceive);
        onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        got += comm.GetInput();
    });
    pty.Write(QByteArray::fromHex("1506"));
    EXPECT_TRUE(PumpUntil([&] { return got.size() >= 2; }));
    EXPECT_EQ(got, QByteArray::fromHex("1506"));
    EXPECT_TRUE(onUiThread);
}

TEST(SerialControl, PeerVanishingGivesOneErrorAndAClosedPort) {
    CPty pty;
    CMSComm comm;
    OpenAsTheDialogDoes(comm, pty.SlavePath(), "9600");
    QSignalSpy failed(&comm, &CMSComm::LineFailed);
    pty.CloseMaster();
    EXPECT_TRUE(PumpUntil([&] { return failed.count() > 0; }));
    PumpEvents(100);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(comm.GetPortOpen());
}

TEST(SerialControl, RefusedAccessCarriesADescription) {
    CMSComm comm;
    comm.SetPortName("/dev/qarvex-no-such-port");
    try {
        comm.SetPortOpen(true);
        FAIL() << "a missing port opened";
    } catch (const CCommError& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf("不存在"), -1) << e.what();
    }
    EXPECT_FALSE(comm.GetPortOpen());
    EXPECT_THROW(comm.SetOutput("x"), CCommError);
    EXPECT_THROW(comm.SetSettings("fast,n,8,1"), CCommError);
}

} // namespace

/*
 * Drives CMSComm through a pseudo-terminal, with the test playing the peer on the master side. The
 * tests that need an open port share one opening helper, so they run with the same settings in the
 * same order. Output is read back straight from the terminal, while received bytes and line
 * failures arrive as Qt signals, so those tests pump the event loop until the result shows.
 * Refused access is tried on a path without a device, and the permission hint is checked as plain
 * text built from a mode and a group.
 */
#include "CMSComm.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The port is opened last, so every setting is already in place at that moment. Only the rate
// varies: "9600" becomes the settings string "9600,n,8,1".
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
    // All 256 byte values go out, so a terminal layer that translated or swallowed control
    // characters such as carriage return or XON/XOFF would show up as a difference.
    for (int i = 0; i < 256; ++i) {
        all.append(static_cast<char>(i));
    }
    comm.SetOutput(QByteArray::fromHex("FA070403"));
    comm.SetOutput(all);
    // Waits for both writes together, 260 bytes; comparing with the joined data also proves that
    // the second write did not overtake the first.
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
        // Appending lets the two bytes arrive in one event or in two.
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
    // The wait above ends at the first signal, so events run on for a while to give a second one
    // the chance to appear before the count is checked.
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

TEST(SerialControl, PermissionHintNamesAGroupOnlyWhenJoiningItGivesAccess) {
    struct Case {
        unsigned mode;
        unsigned gid;
        const char* groupName;
        const char* named; // the group the hint tells the user to join, or nullptr
    };
    // The group digit of the mode decides: 6 and 7 grant both reading and writing, so joining
    // helps, while 0620, 0640 and 0600 lack one or both. Root's group and a group without a name
    // are not suggested even with 0660.
    constexpr unsigned kCharDevice = 0020000;
    const Case cases[] = {
        {kCharDevice | 0660, 20, "dialout", "dialout"},
        {kCharDevice | 0660, 14, "uucp", "uucp"}, // another distribution's group, not dialout
        {kCharDevice | 0770, 20, "dialout", "dialout"},
        {kCharDevice | 0620, 5, "tty", nullptr}, // a pseudo-terminal: the group may only write
        {kCharDevice | 0640, 20, "dialout", nullptr},
        {kCharDevice | 0600, 20, "dialout", nullptr},
        {kCharDevice | 0660, 0, "root", nullptr},
        {kCharDevice | 0660, 1234, "", nullptr}, // a group id without a name
        {0, 0, "", nullptr},                     // the device could not be looked at
    };
    for (const Case& c : cases) {
        const QString hint = PortPermissionHint("ttyUSB0", c.mode, c.gid, QString::fromUtf8(c.groupName));
        const std::string what = QString::number(c.mode, 8).toStdString() + " gid " + std::to_string(c.gid) +
                                 " " + c.groupName + ": " + hint.toStdString();
        EXPECT_TRUE(hint.contains("没有权限打开串口 ttyUSB0")) << what;
        if (c.named) {
            EXPECT_TRUE(hint.contains(QStringLiteral("加入 %1 组").arg(c.named))) << what;
            EXPECT_TRUE(hint.contains(QStringLiteral("sudo adduser $USER %1").arg(c.named))) << what;
        } else {
            EXPECT_FALSE(hint.contains("adduser")) << what;
            EXPECT_FALSE(hint.contains("组")) << what;
            EXPECT_TRUE(hint.contains("管理员")) << what;
        }
        // The null test must come first, because a std::string cannot be built from a null
        // pointer. The uucp row fails here if the hint has dialout fixed in its text.
        if (c.named == nullptr || std::string(c.named) != "dialout") {
            EXPECT_FALSE(hint.contains("dialout")) << what << ": a group that is not the device's";
        }
    }
}

} // namespace

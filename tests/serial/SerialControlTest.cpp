#include "SerialControl.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

void OpenAsTheDialogDoes(CSerialControl& comm, const std::string& path, const QString& rate) {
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
    CSerialControl comm;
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
    CSerialControl comm;
    OpenAsTheDialogDoes(comm, pty.SlavePath(), "9600");
    QByteArray got;
    bool onUiThread = false;
    QObject::connect(&comm, &CSerialControl::OnComm, [&] {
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
    CSerialControl comm;
    OpenAsTheDialogDoes(comm, pty.SlavePath(), "9600");
    QSignalSpy failed(&comm, &CSerialControl::LineFailed);
    pty.CloseMaster();
    EXPECT_TRUE(PumpUntil([&] { return failed.count() > 0; }));
    PumpEvents(100);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(comm.GetPortOpen());
    // In Chinese (the fault as Qt reports a hang-up: a failed read or the device gone), then the
    // system's words.
    const QString text = failed.front().front().toString();
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("串口 %1 的连接已断开：").arg(QString::fromStdString(pty.SlavePath()))))
        << text.toStdString();
    EXPECT_TRUE(text.contains("设备读写出错（") || text.contains("设备已拔出或不再可用（"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("）。串口已关闭。")) << text.toStdString();
}

// The open's refusal in Chinese, with the system's own text after it.
std::string RefusalOfOpen(CSerialControl& comm) {
    try {
        comm.SetPortOpen(true);
    } catch (const CCommError& e) {
        return e.what();
    }
    return "(opened)";
}

#ifndef _WIN32
// A link to /dev/null with a name of this process's own.
std::string NameOfNull() {
    const std::filesystem::path link =
        std::filesystem::temp_directory_path() / ("qarvex-null-" + std::to_string(::getpid()));
    std::filesystem::remove(link);
    std::filesystem::create_symlink("/dev/null", link);
    return link.string();
}
#endif

TEST(SerialControl, RefusedAccessCarriesADescription) {
    CSerialControl comm;
    comm.SetPortName(QString::fromStdString(MissingPortPath()));
    // The system's words are in the language of Qt's translations.
    const std::string missing = RefusalOfOpen(comm);
    EXPECT_EQ(missing.rfind("无法打开串口 " + MissingPortPath() + "：设备不存在（", 0), 0u) << missing;
    EXPECT_NE(missing.find("）。请检查设备是否已接上、名称是否有误。"), std::string::npos) << missing;
    EXPECT_FALSE(comm.GetPortOpen());
    EXPECT_THROW(comm.SetOutput("x"), CCommError);
    EXPECT_THROW(comm.SetSettings("fast,n,8,1"), CCommError);

    // Not a serial line: it opens, but takes no line settings.
#ifdef _WIN32
    // The null device, which Windows opens like a port; the system words its refusal of the port's
    // settings its own way.
    comm.SetPortName(QStringLiteral("NUL"));
    EXPECT_EQ(RefusalOfOpen(comm).rfind("无法打开串口 NUL：", 0), 0u);
    EXPECT_FALSE(comm.GetPortOpen());
#else
    // /dev/null under a name of this process's own (the lock file is named after it).
    const std::string null = NameOfNull();
    comm.SetPortName(QString::fromStdString(null));
    EXPECT_EQ(RefusalOfOpen(comm).rfind("无法打开串口 " + null + "：设备不支持这项串口操作（", 0), 0u);
    EXPECT_FALSE(comm.GetPortOpen());
    std::filesystem::remove(null);
#endif
}

TEST(SerialControl, PortHeldByAnotherControlIsInUse) {
    if (RunningUnderWine()) {
        GTEST_SKIP() << "under Wine a COM port that is open opens a second time: Wine opens a serial device "
                        "for every program that asks";
    }
    CPty pty;
    CSerialControl holder;
    OpenAsTheDialogDoes(holder, pty.SlavePath(), "9600");
    ASSERT_TRUE(holder.GetPortOpen());
    CSerialControl second;
    second.SetPortName(QString::fromStdString(pty.SlavePath()));
    const std::string refusal = RefusalOfOpen(second);
    EXPECT_EQ(refusal.rfind("无法打开串口 " + pty.SlavePath() + "：设备正被占用（", 0), 0u) << refusal;
    EXPECT_NE(refusal.find("）。请先关闭正在使用它的程序。"), std::string::npos) << refusal;
    EXPECT_FALSE(second.GetPortOpen());
    EXPECT_TRUE(holder.GetPortOpen());
}

TEST(SerialControl, ErrorKindsInChineseWithTheSystemsText) {
    struct Case {
        QSerialPort::SerialPortError error;
        bool underOpenPort;
        const char* chinese;
    };
    const Case cases[] = {
        {QSerialPort::DeviceNotFoundError, false, "设备不存在"},
        {QSerialPort::PermissionError, false, "设备正被占用"},
        {QSerialPort::OpenError, false, "串口已经打开"},
        {QSerialPort::NotOpenError, true, "串口没有打开"},
        // At the open the device fails; under an open port it went away.
        {QSerialPort::ResourceError, false, "设备读写出错"},
        {QSerialPort::ResourceError, true, "设备已拔出或不再可用"},
        {QSerialPort::ReadError, true, "设备读写出错"},
        {QSerialPort::WriteError, true, "设备读写出错"},
        {QSerialPort::TimeoutError, true, "操作超时"},
        {QSerialPort::UnsupportedOperationError, false, "设备不支持这项串口操作"},
        {QSerialPort::UnknownError, false, "系统错误"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialFaultText(SerialFaultOf(c.error, c.underOpenPort), "System words"),
                  QStringLiteral("%1（System words）").arg(QString::fromUtf8(c.chinese)))
            << c.error << " " << c.underOpenPort;
    }
    EXPECT_EQ(SerialFaultText(SerialFault::NoPermission, ""), "没有访问权限");

    // The system's text is kept as it comes, without its final full stop (Windows ends it with one; on a
    // Chinese Windows it is Chinese).
    struct TextCase {
        const char* system;
        const char* shown;
    };
    const TextCase texts[] = {
        {"No such file or directory", "设备不存在（No such file or directory）"},
        {"The system cannot find the file specified.\r\n",
         "设备不存在（The system cannot find the file specified）"},
        {"系统找不到指定的文件。", "设备不存在（系统找不到指定的文件）"},
        {"  ", "设备不存在"},
    };
    for (const TextCase& t : texts) {
        EXPECT_EQ(SerialFaultText(SerialFault::NoDevice, QString::fromUtf8(t.system)),
                  QString::fromUtf8(t.shown))
            << t.system;
    }
}

// What the port reports on its own under an open port: the line's failures end it, the rest does not.
TEST(SerialControl, ErrorsOfTheLineEndIt) {
    struct Case {
        QSerialPort::SerialPortError error;
        std::optional<SerialFault> fault;
    };
    const Case cases[] = {
        {QSerialPort::ResourceError, SerialFault::DeviceGone},
        {QSerialPort::ReadError, SerialFault::IoError},
        {QSerialPort::WriteError, SerialFault::IoError},
        // Windows' words for a pulled adapter or a vanished far end under a pending read.
        {QSerialPort::UnknownError, SerialFault::IoError},
        {QSerialPort::PermissionError, SerialFault::DeviceGone},
        {QSerialPort::DeviceNotFoundError, SerialFault::DeviceGone},
        {QSerialPort::NoError, std::nullopt},
        {QSerialPort::TimeoutError, std::nullopt},
        {QSerialPort::OpenError, std::nullopt},
        {QSerialPort::NotOpenError, std::nullopt},
        {QSerialPort::UnsupportedOperationError, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineFaultOf(c.error), c.fault) << c.error;
    }
}

TEST(SerialControl, PermissionHintNamesAGroupOnlyWhenJoiningItGivesAccess) {
    struct Case {
        unsigned mode;
        unsigned gid;
        const char* groupName;
        const char* named; // the group the hint tells the user to join, or nullptr
    };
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
        const QString hint =
            PortPermissionHint("ttyUSB0", c.mode, c.gid, QString::fromUtf8(c.groupName), "Permission denied");
        const std::string what = QString::number(c.mode, 8).toStdString() + " gid " + std::to_string(c.gid) +
                                 " " + c.groupName + ": " + hint.toStdString();
        EXPECT_TRUE(hint.startsWith("无法打开串口 ttyUSB0：没有访问权限（Permission denied）。")) << what;
        if (c.named) {
            EXPECT_TRUE(hint.contains(QStringLiteral("加入 %1 组").arg(c.named))) << what;
            EXPECT_TRUE(hint.contains(QStringLiteral("sudo adduser $USER %1").arg(c.named))) << what;
        } else {
            EXPECT_FALSE(hint.contains("adduser")) << what;
            EXPECT_FALSE(hint.contains("组")) << what;
            EXPECT_TRUE(hint.contains("管理员")) << what;
        }
        if (c.named == nullptr || std::string(c.named) != "dialout") {
            EXPECT_FALSE(hint.contains("dialout")) << what << ": a group that is not the device's";
        }
    }
}

} // namespace

// What the program says its version is.
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The program writes its console output in text mode: a line ends as the system's lines do.
#ifdef _WIN32
constexpr char kLineEnd[] = "\r\n";
#else
constexpr char kLineEnd[] = "\n";
#endif

TEST(Version, IsTheInternalNameAndTheFileVersion) {
    QProcess qarvex;
    qarvex.start(QStringLiteral(QARVEX_BINARY), {QStringLiteral("--version")});
    ASSERT_TRUE(qarvex.waitForFinished(10000));
    EXPECT_EQ(qarvex.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(qarvex.exitCode(), 0);
    EXPECT_EQ(qarvex.readAllStandardOutput(), QByteArray("Qarvex 1.0.0.1") + kLineEnd);
}

} // namespace

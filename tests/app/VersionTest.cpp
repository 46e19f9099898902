// What the program says its version is.
#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(Version, IsTheInternalNameAndTheFileVersion) {
    QProcess qarvex;
    qarvex.start(QStringLiteral(QARVEX_BINARY), {QStringLiteral("--version")});
    ASSERT_TRUE(qarvex.waitForFinished(10000));
    EXPECT_EQ(qarvex.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(qarvex.exitCode(), 0);
    EXPECT_EQ(qarvex.readAllStandardOutput(), "Qarvex 1.0.0.1\n");
}

} // namespace

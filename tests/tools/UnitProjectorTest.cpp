// The simulator playing a projector: its built-in answers, the replies given to it, and the line
// settings as its report shows them.
#include "UnitProjector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CUnitBytes Hex(const std::string& text) {
    return ParseUnitHex("test", text);
}

TEST(UnitProjector, AnswersEachFamilyInItsForm) {
    struct {
        const char* command;
        const char* family;
        const char* reply;
    } const cases[] = {
        {"50 57 52 20 4F 4E 0D", "ESC/VP21", "3A"},
        {"53 4F 55 52 43 45 20 31 31 0D", "ESC/VP21", "3A"},
        {"02 50 4F 4E 03", "Panasonic", "02 50 4F 4E 03"},
        {"02 49 49 53 3A 52 47 31 03", "Panasonic", "02 49 49 53 03"},
        {"02 00 00 00 00 02", "NEC", "22 00 01 00 00 23"},
        {"02 03 00 00 02 01 A1 A9", "NEC", "22 03 01 00 00 26"},
        {"0D 2A 70 6F 77 3D 6F 6E 23 0D", "BenQ", "0D 2A 70 6F 77 3D 6F 6E 23 0D"},
        {"7E 30 30 30 30 20 31 0D", "Optoma", "50"},
        {"BE EF 03 06 00 BA D2 01 00 00 60 01 00", "Hitachi", "06"},
        {"25 31 50 4F 57 52 20 31 0D", "PJLink", "25 31 50 4F 57 52 3D 4F 4B 0D"},
        // No family knows these: silence.
        {"02 03 00 00 02 01 A1 AA", "", ""}, // an NEC frame whose sum is wrong
        {"06 14 00 04 00 34 11 00 00 5D", "", ""},
        {"70 77 72 20 6F 6E 0D", "", ""}, // a lower-case word
        {"AA", "", ""},
    };
    for (const auto& c : cases) {
        const CProjectorAnswer answer = AnswerCommand(Hex(c.command), {});
        EXPECT_EQ(answer.m_strFamily, c.family) << c.command;
        EXPECT_EQ(UnitHex(answer.m_vecReply), *c.reply ? c.reply : "(none)") << c.command;
    }
}

TEST(UnitProjector, GivenRepliesComeFirst) {
    const std::vector<CUnitReply> replies = {{Hex("02 50 4F 4E 03"), Hex("02 45 52 34 30 31 03")},
                                             {Hex("7E 30 30 30 30 20 31 0D"), {}},
                                             {Hex("AA"), Hex("BB")}};
    EXPECT_EQ(UnitHex(AnswerCommand(Hex("02 50 4F 4E 03"), replies).m_vecReply), "02 45 52 34 30 31 03");
    EXPECT_EQ(AnswerCommand(Hex("7E 30 30 30 30 20 31 0D"), replies).m_vecReply, CUnitBytes{})
        << "an empty reply silences a known command";
    EXPECT_EQ(UnitHex(AnswerCommand(Hex("AA"), replies).m_vecReply), "BB");
    EXPECT_EQ(UnitHex(AnswerCommand(Hex("02 50 4F 46 03"), replies).m_vecReply), "02 50 4F 46 03")
        << "only the whole command matches";
}

TEST(UnitProjector, DescribesTheLineSettings) {
    struct {
        speed_t speed;
        tcflag_t flags;
        const char* shown;
    } const cases[] = {
        {B19200, CS8, "19200 baud, 8 data bits, parity none, 1 stop bit"},
        {B9600, CS8 | PARENB | PARODD, "9600 baud, 8 data bits, parity odd, 1 stop bit"},
        {B115200, CS8 | PARENB, "115200 baud, 8 data bits, parity even, 1 stop bit"},
        {B38400, CS7 | PARENB | CMSPAR | PARODD | CSTOPB,
         "38400 baud, 7 data bits, parity mark, 2 stop bits"},
        {B4800, CS8 | PARENB | CMSPAR, "4800 baud, 8 data bits, parity space, 1 stop bit"},
    };
    for (const auto& c : cases) {
        termios settings{};
        settings.c_cflag = c.flags;
        cfsetospeed(&settings, c.speed);
        EXPECT_EQ(DescribeLine(settings), c.shown);
    }
}

} // namespace

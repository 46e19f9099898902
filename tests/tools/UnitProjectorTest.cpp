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
        const char* reply;       // "" when the family takes the command without answering, or none knows it
        const char* chosen = ""; // --family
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
        // Sony: set blocks get the ACK block; a sum where the OR belongs, or a get, no answer.
        {"A9 17 2E 00 00 00 3F 9A", "Sony", "A9 00 00 03 00 00 03 9A"},
        {"A9 17 2F 00 00 00 3F 9A", "Sony", "A9 00 00 03 00 00 03 9A"},
        {"A9 00 01 00 00 02 03 9A", "Sony", "A9 00 00 03 00 00 03 9A"},
        {"A9 00 01 00 00 04 05 9A", "Sony", "A9 00 00 03 00 00 03 9A"},
        {"A9 17 2E 00 00 00 45 9A", "", ""},
        {"A9 01 02 01 00 00 03 9A", "", ""},
        // JVC: 06 89 01 and the command's two letters; the null command too.
        {"21 89 01 50 57 31 0A", "JVC", "06 89 01 50 57 0A"},
        {"21 89 01 50 57 30 0A", "JVC", "06 89 01 50 57 0A"},
        {"21 89 01 49 50 33 0A", "JVC", "06 89 01 49 50 0A"},
        {"21 89 01 49 50 36 0A", "JVC", "06 89 01 49 50 0A"},
        {"21 89 01 00 00 0A", "JVC", "06 89 01 00 00 0A"},
        // Sharp: OK for a value at the right, ERR for one at the left, typed underbars or a query.
        {"50 4F 57 52 20 20 20 31 0D", "Sharp", "4F 4B 0D"},
        {"50 4F 57 52 20 20 20 30 0D", "Sharp", "4F 4B 0D"},
        {"49 52 47 42 20 20 20 31 0D", "Sharp", "4F 4B 0D"},
        {"50 4F 57 52 31 20 20 20 0D", "Sharp", "45 52 52 0D"},
        {"50 4F 57 52 5F 5F 5F 31 0D", "Sharp", "45 52 52 0D"},
        {"50 4F 57 52 3F 3F 3F 3F 0D", "Sharp", "45 52 52 0D"},
        {"4D 55 54 45 20 4F 46 46 0D", "ESC/VP21", "3A"}, // MUTE OFF: nine bytes, not Sharp's
        // The Sanyo family (Sanyo, Eiki, Canon LV, Christie LX, InFocus P161, Boxlight): ACK CR, "?" CR.
        {"43 30 30 0D", "Sanyo", "06 0D"},
        {"43 30 31 0D", "Sanyo", "06 0D"},
        {"43 30 35 0D", "Sanyo", "06 0D"},
        {"43 30 34 0D", "Sanyo", "06 0D"},
        {"43 33 36 0D", "Sanyo", "06 0D"},
        {"43 52 30 0D", "Sanyo", "3F 0D"},
        // InFocus and Casio: settings unanswered, the power query answered, a malformed one "?".
        {"28 50 57 52 31 29", "InFocus", ""},
        {"28 50 57 52 30 29", "InFocus", ""},
        {"28 53 52 43 30 29", "InFocus", ""},
        {"28 53 52 43 34 29", "InFocus", ""},
        {"28 53 52 43 37 29", "InFocus", ""},
        {"28 50 57 52 3F 29", "InFocus", "28 30 2D 31 2C 30 29"},
        {"28 70 77 72 31 29", "InFocus", "3F"},
        {"28 50 57 52 29", "InFocus", "3F"},
        // LG: the second letter, the set ID, OK and the data, x.
        {"6B 61 20 30 30 20 30 31 0D", "LG", "61 20 30 30 20 4F 4B 30 31 78"},
        {"6B 61 20 30 30 20 30 30 0D", "LG", "61 20 30 30 20 4F 4B 30 30 78"},
        {"6B 61 20 30 31 20 46 46 0D", "LG", "61 20 30 31 20 4F 4B 30 30 78"},
        {"6B 61 20 30 30 20 30 47 0D", "LG", "61 20 30 30 20 4E 47 30 31 78"},
        // Mitsubishi: the echo, with :N for a command it does not run.
        {"30 30 21 0D", "Mitsubishi", "30 30 21 0D"},
        {"30 30 22 0D", "Mitsubishi", "30 30 22 0D"},
        {"30 30 5F 72 31 0D", "Mitsubishi", "30 30 5F 72 31 0D"},
        {"30 30 5A 0D", "Mitsubishi", "30 30 5A 3A 4E 0D"},
        // Ricoh's '#' protocol.
        {"23 50 4F 4E 0D", "Ricoh", "3D 50 4F 4E 3A 53 43 30 0D"},
        {"23 50 4F 46 0D", "Ricoh", "3D 50 4F 46 3A 53 43 30 0D"},
        {"23 49 4E 50 3A 33 0D", "Ricoh", "3D 49 4E 50 3A 53 43 30 0D"},
        {"23 49 4E 50 3A 36 0D", "Ricoh", "3D 49 4E 50 3A 53 43 30 0D"},
        {"23 50 4F 0D", "Ricoh", "3D 45 52 30 0D"},
        // Toshiba's STX...ETX (also Ricoh's older protocol, Mitsubishi SE1U): Panasonic's frames, so chosen.
        {"02 50 4F 4E 03", "Toshiba", "06 0D", "toshiba"},
        {"02 50 4F 46 03", "Toshiba", "06 0D", "Toshiba"},
        {"02 49 4E 31 03", "Toshiba", "06 0D", "Toshiba"},
        {"02 49 49 53 3A 52 47 31 03", "Toshiba", "15", "Toshiba"},
        {"50 57 52 20 4F 4E 0D", "", "", "Toshiba"}, // the other families are silent then
        {"A9 17 2E 00 00 00 3F 9A", "Sony", "A9 00 00 03 00 00 03 9A", "Sony"},
        // No family knows these: silence.
        {"02 03 00 00 02 01 A1 AA", "", ""}, // an NEC frame whose sum is wrong
        {"02 50 01 4E 03", "", ""},          // STX...ETX not printable: Toshiba's NAK only when chosen
        {"06 14 00 04 00 34 11 00 00 5D", "", ""},
        {"70 77 72 20 6F 6E 0D", "", ""}, // a lower-case word
        {"AA", "", ""},
    };
    for (const auto& c : cases) {
        const std::string family = FindProjectorFamily(c.chosen);
        ASSERT_EQ(family.empty(), *c.chosen == 0) << c.chosen;
        const CProjectorAnswer answer = AnswerCommand(Hex(c.command), {}, family);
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

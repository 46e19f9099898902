// The built qarvex-unit, driven by hand over its pseudo-terminal as the tool would drive the unit.
#include "UnitProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using CArgs = std::vector<std::string>;

const CBytes kPreparationV1 = {0xFA, 0x01, 0x0C, 0x0D};
const CBytes kPreparationV2 = {0xFA, 0x07, 0x04, 0x03};
const CBytes kStartFrame = {0xFA, 0x01, 0x00, 0x01};
constexpr int kEot = 0x04;
constexpr int kAck = 0x06;
constexpr int kNak = 0x15;
constexpr int kCan = 0x18;

// The worked example image in its one block: 01 01 FE, the 39 bytes, SUB, 88 zeros, checksum 0x13.
CBytes WorkedBlock() {
    CBytes block = {0x01, 0x01, 0xFE, 0x44, 0x33, 0x22, 0x11, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x5A, 0x00, 0x00, 0x00, 0x27, 0x00, 0x00, 0x00, 0x22, 0x07, 0x02, 0x50, 0x4F, 0x4E, 0x03,
                    0x23, 0x07, 0x02, 0x50, 0x4F, 0x46, 0x03, 0x25, 0x02, 0x26, 0x03, 0xAA, 0x1A};
    // The list fills indexes 0 to 42, and growing to 131 adds the 88 zeros, so the checksum lands
    // at index 131 of 132 bytes. Tests that spoil a block rely on these indexes.
    block.resize(131, 0x00);
    // The checksum is the sum of the 128 data bytes modulo 256, without the three header bytes:
    // they add up to 1299, or 0x513, which leaves 0x13.
    block.push_back(0x13);
    return block;
}

// What the report prints after its number and protocol lines, in order. The image holds its
// numbers low byte first: 80 25 00 00 is 0x2580, or 9600 baud, and 5A 00 00 00 is 90 seconds,
// shown as 1:30.
const std::vector<std::string> kWorkedDecode = {
    "  baud: 9600",
    "  parity: 0 NONE",
    "  delay: 1:30 (90 s)",
    "  power on: 02 50 4F 4E 03",
    "  power off: 02 50 4F 46 03",
    "  VGA: (empty)",
    "  HDMI: AA",
    "  image: 39 bytes in 1 block",
    "OK",
};

// The first NAK comes at once and no second one within any test, so every byte read after sending a
// block is the answer to it.
const CArgs kOneNak = {"--nak-interval-ms", "600000"};

// Appends to its own copy of args, so kOneNak stays as it is, and calls can be nested to join
// three lists.
CArgs With(CArgs args, const CArgs& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The last line of a report; empty when none came.
std::string LastLine(const std::vector<std::string>& report) {
    return report.empty() ? std::string() : report.back();
}

// Compares whole lines, so the text must include the two leading spaces of a detail line.
// HasLineStarting serves where the end of a line is left open.
bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

void SendFrames(CTestLine& line, const CBytes& preparation = kPreparationV1) {
    // The order matters: a start frame with no preparation frame before it ends in an error
    // report, as SurvivesMalformedInput checks.
    line.Write(preparation);
    line.Write(kStartFrame);
}

// Frames, NAK, the worked block, ACK, EOT, ACK: a download as it should go.
void DownloadWorkedExample(CTestLine& line, const CBytes& preparation = kPreparationV1) {
    SendFrames(line, preparation);
    EXPECT_EQ(line.ReadByte(), kNak);
    line.Write(WorkedBlock());
    // With a short NAK interval more NAKs may lie ahead of the ACK, so they are skipped. Once the
    // block is acknowledged no NAK is expected, so the answer to the EOT is read directly.
    EXPECT_EQ(line.ReadByteSkippingNaks(), kAck);
    line.Write({kEot});
    EXPECT_EQ(line.ReadByte(), kAck);
}

class CTempDir {
public:
    CTempDir() {
        std::string pattern = ::testing::TempDir() + "qarvex-unit-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the pattern is a modifiable
        // string. If it fails, m_strPath stays empty and the destructor removes nothing.
        if (mkdtemp(pattern.data()) != nullptr) {
            m_strPath = pattern;
        }
    }
    ~CTempDir() {
        if (!m_strPath.empty()) {
            // The overload with an error code reports a failed removal there instead of throwing
            // out of the destructor.
            std::error_code ignored;
            std::filesystem::remove_all(m_strPath, ignored);
        }
    }
    std::string Path(const std::string& name) const { return m_strPath + "/" + name; }

private:
    std::string m_strPath;
};

std::string LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length. It fails
    // on a path that is not a link, and the result is then empty.
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    return length < 0 ? std::string() : std::string(target, std::size_t(length));
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself. With stat, a link left behind after its pseudo-terminal had
    // gone would count as missing, and the tests for its removal would pass wrongly.
    return lstat(path.c_str(), &info) == 0;
}

TEST(UnitProgram, DecodesEachDownloadAndWaitsForTheNext) {
    CUnitProcess unit(kOneNak);
    ASSERT_EQ(unit.Device().rfind("/dev/", 0), 0u) << unit.Device();
    // Going back to V1.0 after V2.0 shows that the protocol is taken afresh from each download and
    // not kept from an earlier one.
    const std::pair<CBytes, std::string> versions[] = {
        {kPreparationV1, "  protocol: V1.0 (FA 01 0C 0D)"},
        {kPreparationV2, "  protocol: V2.0 (FA 07 04 03)"},
        {kPreparationV1, "  protocol: V1.0 (FA 01 0C 0D)"},
    };
    int number = 0;
    for (const auto& [preparation, protocol] : versions) {
        // The tool closes and reopens the port between downloads; the line must survive that.
        CTestLine line(unit.Device());
        ASSERT_TRUE(line.IsOpen());
        DownloadWorkedExample(line, preparation);
        std::vector<std::string> expected = {"download " + std::to_string(++number), protocol};
        expected.insert(expected.end(), kWorkedDecode.begin(), kWorkedDecode.end());
        // The whole report is compared, so an unexpected note line fails the test too. The number
        // runs from 1 to 3 because one simulator serves all three downloads.
        EXPECT_EQ(unit.ReadReport(), expected);
    }
}

TEST(UnitProgram, NaksOnceAnIntervalUntilABlockComes) {
    CUnitProcess unit({"--nak-interval-ms", "5"});
    CTestLine line(unit.Device());
    SendFrames(line);
    // The first NAK needs no waiting; the second and third show that it is repeated. More may come
    // before the block is written, so the ACK is read with the NAKs skipped.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line.ReadByte(), kNak);
    }
    line.Write(WorkedBlock());
    EXPECT_EQ(line.ReadByteSkippingNaks(), kAck);
    line.Write({kEot});
    EXPECT_EQ(line.ReadByte(), kAck);
    EXPECT_EQ(LastLine(unit.ReadReport()), "OK");
}

TEST(UnitProgram, RefusesABadBlockAndTakesItsResend) {
    struct CCase {
        const char* m_szName;
        std::function<void(CBytes&)> m_spoil;
        const char* m_szNote;
    };
    // Each case breaks one check: index 131 is the checksum, index 20 a data byte that goes from
    // 00 to 01, and index 2 the complement of block number 0x01, which has to be 0xFE. The second
    // note is matched only up to the computed sum.
    const CCase cases[] = {
        {"checksum", [](CBytes& b) { b[131] = 0x14; },
         "  note: bad block (block 1 checksum 0x14, its data sums to 0x13)"},
        {"data byte", [](CBytes& b) { b[20] ^= 0x01; },
         "  note: bad block (block 1 checksum 0x13, its data sums to"},
        {"complement", [](CBytes& b) { b[2] = 0xFF; },
         "  note: bad block (block number 0x01 with complement 0xFF)"},
    };
    // One simulator takes all the cases, so each also shows that the refused block before it left
    // nothing behind.
    CUnitProcess unit(kOneNak);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szName);
        CTestLine line(unit.Device());
        SendFrames(line);
        EXPECT_EQ(line.ReadByte(), kNak);
        CBytes bad = WorkedBlock();
        c.m_spoil(bad);
        line.Write(bad);
        // This NAK can only be the answer to the bad block: the next timed one is ten minutes
        // away, while ReadByte gives up after 20 seconds.
        EXPECT_EQ(line.ReadByte(), kNak);
        line.Write(WorkedBlock());
        EXPECT_EQ(line.ReadByte(), kAck);
        line.Write({kEot});
        EXPECT_EQ(line.ReadByte(), kAck);
        const std::vector<std::string> report = unit.ReadReport();
        EXPECT_TRUE(HasLineStarting(report, c.m_szNote)) << JoinLines(report);
        EXPECT_EQ(LastLine(report), "OK");
    }
}

TEST(UnitProgram, AcknowledgesARepeatedBlockWithoutKeepingIt) {
    CUnitProcess unit(kOneNak);
    CTestLine line(unit.Device());
    SendFrames(line);
    EXPECT_EQ(line.ReadByte(), kNak);
    // The second sending carries block number 1 again, as from a sender that missed the ACK. It
    // has to be acknowledged, or such a sender could not go on.
    for (int i = 0; i < 2; ++i) {
        line.Write(WorkedBlock());
        EXPECT_EQ(line.ReadByte(), kAck);
    }
    line.Write({kEot});
    EXPECT_EQ(line.ReadByte(), kAck);
    const std::vector<std::string> report = unit.ReadReport();
    EXPECT_TRUE(HasLine(report, "  note: block 1 again, acknowledged again and not kept"))
        << JoinLines(report);
    // Still one block: the repeated one was not added to the image.
    EXPECT_TRUE(HasLine(report, "  image: 39 bytes in 1 block")) << JoinLines(report);
    EXPECT_EQ(LastLine(report), "OK");
}

TEST(UnitProgram, CancelsWithTwoCansWhenTold) {
    struct CCase {
        CArgs m_args;
        bool m_bBlockFirst;
        const char* m_szLast;
    };
    const CCase cases[] = {
        {{"--cancel-in-sync"},
         false,
         "CANCELLED: by the unit before the first block (--cancel-in-sync); the sender acknowledged with "
         "ACK"},
        {{"--cancel-at-block", "1"},
         true,
         "CANCELLED: by the unit at block 1 (--cancel-at-block); the sender acknowledged with ACK"},
        {{"--cancel-at-block", "1", "--can-gap-ms", "0"},
         true,
         "CANCELLED: by the unit at block 1 (--cancel-at-block); the sender acknowledged with ACK"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szLast);
        // Options are fixed when the simulator starts, so each case needs a process of its own.
        CUnitProcess unit(With(kOneNak, c.m_args));
        CTestLine line(unit.Device());
        SendFrames(line);
        // With --cancel-in-sync the two CANs come in place of the first NAK, so there is no NAK to
        // read and no block to send.
        if (c.m_bBlockFirst) {
            EXPECT_EQ(line.ReadByte(), kNak);
            line.Write(WorkedBlock());
        }
        EXPECT_EQ(line.ReadByte(), kCan);
        EXPECT_EQ(line.ReadByte(), kCan);
        // The expected last line names this ACK, so it has to be sent before the report is read.
        line.Write({kAck});
        EXPECT_EQ(LastLine(unit.ReadReport()), c.m_szLast);
        // Checked after the report has ended, when a third CAN or a stray NAK would already be
        // waiting.
        EXPECT_FALSE(line.HasPendingByte());
    }
}

// With --bursts each answer is one write of several bytes: the second byte is there as soon as the first.
TEST(UnitProgram, AnswersInBurstsWhenTold) {
    struct CCase {
        CArgs m_args;
        bool m_bCancelAtBlock;
        const char* m_szLast;
    };
    // The 5000 ms gap shows that a burst overrides it: if it still applied, the second CAN would
    // come five seconds late and HasPendingByte, which does not wait, would return false.
    const CCase cases[] = {
        {{}, false, "OK"},
        {{"--cancel-at-block", "1", "--can-gap-ms", "5000"},
         true,
         "CANCELLED: by the unit at block 1 (--cancel-at-block); the sender acknowledged with ACK"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szLast);
        CUnitProcess unit(With(With(kOneNak, {"--bursts"}), c.m_args));
        CTestLine line(unit.Device());
        SendFrames(line);
        EXPECT_EQ(line.ReadByte(), kNak);
        line.Write(WorkedBlock());
        // A cancelling burst is the two CANs; an ordinary one is 0xFF and then the ACK. The first
        // NAK, read above, has no 0xFF before it.
        const std::vector<int> answer =
            c.m_bCancelAtBlock ? std::vector<int>{kCan, kCan} : std::vector<int>{0xFF, kAck};
        EXPECT_EQ(line.ReadByte(), answer[0]);
        EXPECT_TRUE(line.HasPendingByte()) << "the burst came apart";
        EXPECT_EQ(line.ReadByte(), answer[1]);
        if (c.m_bCancelAtBlock) {
            line.Write({kAck});
        } else {
            // The EOT is answered with the same pair as the block.
            line.Write({kEot});
            EXPECT_EQ(line.ReadByte(), 0xFF);
            EXPECT_EQ(line.ReadByte(), kAck);
        }
        const std::vector<std::string> report = unit.ReadReport();
        EXPECT_EQ(LastLine(report), c.m_szLast) << JoinLines(report);
        EXPECT_FALSE(line.HasPendingByte());
    }
}

TEST(UnitProgram, SendsCBeforeTheNaksWhenTold) {
    CUnitProcess unit({"--c-first", "--nak-interval-ms", "5"});
    CTestLine line(unit.Device());
    SendFrames(line);
    // In XMODEM a C asks for blocks with a CRC. The sender here lets it pass, waits for the NAK
    // and sends its checksum block, which must still be accepted.
    EXPECT_EQ(line.ReadByte(), 'C');
    EXPECT_EQ(line.ReadByte(), kNak);
    line.Write(WorkedBlock());
    EXPECT_EQ(line.ReadByteSkippingNaks(), kAck);
    line.Write({kEot});
    EXPECT_EQ(line.ReadByte(), kAck);
    EXPECT_EQ(LastLine(unit.ReadReport()), "OK");
}

TEST(UnitProgram, NaksEveryBlockWhenTold) {
    CUnitProcess unit(With(kOneNak, {"--nak-blocks"}));
    CTestLine line(unit.Device());
    SendFrames(line);
    EXPECT_EQ(line.ReadByte(), kNak);
    // The block is good each time, so the NAKs come from the option alone. None is accepted, which
    // is why the cancel below is still reported at block 1.
    for (int sending = 0; sending < 3; ++sending) {
        line.Write(WorkedBlock());
        EXPECT_EQ(line.ReadByte(), kNak);
    }
    line.Write({kCan, kCan, kCan});
    const std::vector<std::string> report = unit.ReadReport();
    // An exact count: each of the three sendings has to leave its own note.
    EXPECT_EQ(std::count(report.begin(), report.end(), "  note: block 1 answered NAK (--nak-blocks)"), 3)
        << JoinLines(report);
    EXPECT_EQ(LastLine(report), "CANCELLED: by the sender at block 1 (CAN)");
}

TEST(UnitProgram, LeavesEotUnansweredWhenTold) {
    CUnitProcess unit(With(kOneNak, {"--no-eot-ack"}));
    CTestLine line(unit.Device());
    SendFrames(line);
    EXPECT_EQ(line.ReadByte(), kNak);
    line.Write(WorkedBlock());
    EXPECT_EQ(line.ReadByte(), kAck);
    line.Write({kEot});
    const std::vector<std::string> report = unit.ReadReport();
    EXPECT_TRUE(HasLine(report, "  note: EOT left unanswered (--no-eot-ack)")) << JoinLines(report);
    // The image is decoded even though the sender got no answer to its EOT.
    EXPECT_TRUE(HasLine(report, "  HDMI: AA")) << JoinLines(report);
    EXPECT_EQ(LastLine(report), "OK");
    // Any answer to the EOT would have been written before the report.
    EXPECT_FALSE(line.HasPendingByte());
}

TEST(UnitProgram, StaysSilentWhenTold) {
    // An interval of 1 ms gives a NAK sent by mistake ample chance to show up before the final
    // check.
    CUnitProcess unit({"--silent", "--nak-interval-ms", "1"});
    CTestLine line(unit.Device());
    // The second round would reveal CANs left over from the first, because they would be noted as
    // stray bytes in its report.
    for (int download = 0; download < 2; ++download) {
        SendFrames(line);
        // The sender gives up with three CANs; the second and third belong to the first.
        line.Write({kCan, kCan, kCan});
        const std::vector<std::string> report = unit.ReadReport();
        EXPECT_TRUE(HasLine(report, "  note: not answering (--silent)")) << JoinLines(report);
        EXPECT_FALSE(HasLineStarting(report, "  note: ignored")) << JoinLines(report);
        EXPECT_EQ(LastLine(report), "CANCELLED: by the sender before the first block (CAN)");
    }
    EXPECT_FALSE(line.HasPendingByte());
}

// Each case spoils one download in its own way; a good download follows each, so the simulator must
// have gone back to waiting.
TEST(UnitProgram, SurvivesMalformedInput) {
    struct CCase {
        const char* m_szName;
        std::function<void(CTestLine&, CUnitProcess&)> m_run;
    };
    const CCase cases[] = {
        {"stray bytes and a false header before the frames",
         [](CTestLine& line, CUnitProcess& unit) {
             // The last stray byte looks like the start of a frame, but the next byte is FA again.
             // The simulator has to drop the first FA and begin the frame at the second, which
             // gives the three ignored bytes 00 FF FA.
             line.Write({0x00, 0xFF, 0xFA});
             DownloadWorkedExample(line);
             const std::vector<std::string> report = unit.ReadReport();
             EXPECT_TRUE(HasLine(report, "  note: ignored 3 stray bytes: 00 FF FA")) << JoinLines(report);
             EXPECT_EQ(LastLine(report), "OK");
         }},
        {"a frame nobody knows",
         [](CTestLine& line, CUnitProcess& unit) {
             // Its last byte is the XOR of 02 and 03, following the pattern of the known frames,
             // so only its content is unknown.
             line.Write({0xFA, 0x02, 0x03, 0x01});
             DownloadWorkedExample(line);
             const std::vector<std::string> report = unit.ReadReport();
             EXPECT_TRUE(HasLine(report, "  note: unknown frame FA 02 03 01, ignored")) << JoinLines(report);
             EXPECT_EQ(LastLine(report), "OK");
         }},
        {"a start frame without a preparation frame",
         [](CTestLine& line, CUnitProcess& unit) {
             line.Write(kStartFrame);
             EXPECT_EQ(LastLine(unit.ReadReport()),
                       "ERROR: start frame FA 01 00 01 without a preparation frame before it; not answering");
             EXPECT_FALSE(line.HasPendingByte());
         }},
        {"a block cut short",
         [](CTestLine& line, CUnitProcess& unit) {
             SendFrames(line);
             EXPECT_EQ(line.ReadByte(), kNak);
             const CBytes block = WorkedBlock();
             // 60 of the 132 bytes go out and then nothing. The 300 ms in the expected text is the
             // --byte-timeout-ms given to the simulator below, so the two must change together.
             line.Write(CBytes(block.begin(), block.begin() + 60));
             EXPECT_EQ(LastLine(unit.ReadReport()),
                       "ERROR: block 1 cut short: 60 of 132 bytes, then nothing for 300 ms");
         }},
        {"a block out of sequence",
         [](CTestLine& line, CUnitProcess& unit) {
             SendFrames(line);
             EXPECT_EQ(line.ReadByte(), kNak);
             CBytes block = WorkedBlock();
             // 0x02 and 0xFD are a matching pair, and the checksum does not cover the header, so
             // only the sequence is wrong. The answer is therefore a cancel and not a NAK, which
             // would ask for the same block again.
             block[1] = 0x02;
             block[2] = 0xFD;
             line.Write(block);
             EXPECT_EQ(line.ReadByte(), kCan);
             EXPECT_EQ(line.ReadByte(), kCan);
             line.Write({kAck});
             EXPECT_EQ(
                 LastLine(unit.ReadReport()),
                 "ERROR: block 2 out of sequence, expected 1; cancelled, the sender acknowledged with ACK");
         }},
        {"no SUB after the image",
         [](CTestLine& line, CUnitProcess& unit) {
             SendFrames(line);
             EXPECT_EQ(line.ReadByte(), kNak);
             CBytes block = WorkedBlock();
             // The image fills indexes 3 to 41, so index 42 holds the SUB. Taking 0x1A away turns
             // the sum from 0x13 into 0xF9; with the checksum adjusted, the block is accepted and
             // the error appears only in the report.
             block[42] = 0x00;
             block[131] = 0xF9;
             line.Write(block);
             EXPECT_EQ(line.ReadByte(), kAck);
             line.Write({kEot});
             EXPECT_EQ(line.ReadByte(), kAck);
             EXPECT_EQ(LastLine(unit.ReadReport()),
                       "ERROR: padding: byte 39 after the image is 00, expected SUB (1A)");
         }},
        {"an image that runs past its length",
         [](CTestLine& line, CUnitProcess& unit) {
             SendFrames(line);
             EXPECT_EQ(line.ReadByte(), kNak);
             CBytes block = WorkedBlock();
             block[40] = 0x04; // HDMI record length 4 instead of 3
             // The longer length raises the sum by one. Without this the block would be refused
             // and the image never decoded. The record at offset 36 would then end at 40, past the
             // 39 bytes of the image.
             block[131] = 0x14;
             line.Write(block);
             EXPECT_EQ(line.ReadByte(), kAck);
             line.Write({kEot});
             EXPECT_EQ(line.ReadByte(), kAck);
             const std::vector<std::string> report = unit.ReadReport();
             // Records ahead of the faulty one are still printed.
             EXPECT_TRUE(HasLine(report, "  power off: 02 50 4F 46 03")) << JoinLines(report);
             EXPECT_EQ(LastLine(report),
                       "ERROR: record 26 (HDMI) at offset 36 has length 4 and runs past the image "
                       "end at offset 39");
         }},
        {"the sender starting over during the wait for a block",
         [](CTestLine& line, CUnitProcess& unit) {
             SendFrames(line);
             EXPECT_EQ(line.ReadByte(), kNak);
             // The new preparation frame arrives where a block is due. This yields two reports,
             // one for the abandoned download and one for the full one, and both must be read here
             // or the loop below would read the wrong one.
             DownloadWorkedExample(line, kPreparationV2);
             EXPECT_EQ(LastLine(unit.ReadReport()),
                       "ERROR: a new frame began before the first block; starting over");
             const std::vector<std::string> report = unit.ReadReport();
             EXPECT_TRUE(HasLine(report, "  protocol: V2.0 (FA 07 04 03)")) << JoinLines(report);
             EXPECT_EQ(LastLine(report), "OK");
         }},
    };
    CUnitProcess unit(With(kOneNak, {"--byte-timeout-ms", "300"}));
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szName);
        CTestLine line(unit.Device());
        c.m_run(line, unit);
        DownloadWorkedExample(line);
        EXPECT_EQ(LastLine(unit.ReadReport()), "OK");
    }
}

TEST(UnitProgram, OnceEndsAfterOneDownloadAndRemovesTheLink) {
    CTempDir dir;
    const std::string link = dir.Path("unit");
    CUnitProcess unit(With(kOneNak, {"--once", "--link", link}));
    // The link has to lead to the very pseudo-terminal named on the first line, and the download
    // below goes through it.
    EXPECT_EQ(LinkTarget(link), unit.Device());
    {
        CTestLine line(link);
        ASSERT_TRUE(line.IsOpen());
        DownloadWorkedExample(line);
    }
    EXPECT_EQ(LastLine(unit.ReadReport()), "OK");
    // With --once the exit status tells the outcome: 0 after a good download here, 1 after the
    // cancelled one below.
    EXPECT_EQ(unit.WaitForExit(), 0);
    EXPECT_FALSE(Exists(link));

    CUnitProcess cancelled({"--once", "--cancel-in-sync", "--byte-timeout-ms", "1"});
    CTestLine line(cancelled.Device());
    SendFrames(line);
    // No ACK is sent after the CANs this time, so only the start of the last line is compared.
    EXPECT_EQ(LastLine(cancelled.ReadReport()).rfind("CANCELLED: ", 0), 0u);
    EXPECT_EQ(cancelled.WaitForExit(), 1);
}

TEST(UnitProgram, EndsCleanlyOnASignal) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        CTempDir dir;
        const std::string link = dir.Path("unit");
        CUnitProcess unit(With(kOneNak, {"--link", link}));
        CTestLine line(unit.Device());
        SendFrames(line);
        EXPECT_EQ(line.ReadByte(), kNak); // the download is under way
        // Status 0 means that the simulator handled the signal and exited by itself; being killed
        // by it would give -1.
        EXPECT_EQ(unit.Terminate(signal), 0);
        // The report can be read after the exit, because the text waits in the pipe, which stays
        // open until unit is destroyed.
        const std::vector<std::string> report = unit.ReadReport();
        EXPECT_EQ(LastLine(report), "ERROR: interrupted");
        EXPECT_FALSE(Exists(link));
    }
}

// The tool's side of the line set to a rate, 8 data bits, no parity (a pseudo-terminal holds no parity).
void SetLineRate(const std::string& device, speed_t speed) {
    // Terminal settings belong to the device and not to this descriptor, so they also hold for the
    // CTestLine opened afterwards. A failed ASSERT returns only from this function, and the
    // calling test goes on.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << device;
    termios settings{};
    ASSERT_EQ(tcgetattr(fd, &settings), 0);
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
    EXPECT_EQ(tcsetattr(fd, TCSANOW, &settings), 0);
    close(fd);
}

CBytes ReadBytes(CTestLine& line, std::size_t count) {
    CBytes bytes;
    while (bytes.size() < count) {
        const int byte = line.ReadByte();
        // Without this stop the loop would never end on a silent line. The caller gets the bytes
        // that did come, and its comparison shows what is missing.
        if (byte < 0) {
            break;
        }
        bytes.push_back(std::uint8_t(byte));
    }
    return bytes;
}

// Sony's no-parity row (VPL-ES3/EX3) at its 38400 baud: the power-on block gets the ACK block.
TEST(UnitProgram, PlaysASonyProjector) {
    CUnitProcess unit({"--projector"});
    // Set before the command is sent, since the report states the line's rate along with the
    // command.
    SetLineRate(unit.Device(), B38400);
    CTestLine line(unit.Device());
    ASSERT_TRUE(line.IsOpen());
    // The seventh byte is the bitwise OR of the five before it: 0x17 | 0x2E is 0x3F. The answer
    // follows the same pattern with 0x03.
    line.Write({0xA9, 0x17, 0x2E, 0x00, 0x00, 0x00, 0x3F, 0x9A});
    EXPECT_EQ(ReadBytes(line, 8), (CBytes{0xA9, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x9A}));
    const std::vector<std::string> report = unit.ReadCommandReport();
    for (const char* expected :
         {"  line: 38400 baud, 8 data bits, parity none, 1 stop bit", "  heard: A9 17 2E 00 00 00 3F 9A",
          "  family: Sony", "  answer: A9 00 00 03 00 00 03 9A"}) {
        EXPECT_TRUE(HasLine(report, expected)) << expected << " in\n" << JoinLines(report);
    }
}

// With --family only that family answers: Toshiba takes the STX...ETX frame Panasonic would echo, and
// an ESC/VP21 command gets nothing.
TEST(UnitProgram, PlaysOnlyTheFamilyChosen) {
    CUnitProcess unit({"--projector", "--family", "toshiba"});
    CTestLine line(unit.Device());
    ASSERT_TRUE(line.IsOpen());
    line.Write({0x02, 0x50, 0x4F, 0x4E, 0x03});
    EXPECT_EQ(ReadBytes(line, 2), (CBytes{0x06, 0x0D}));
    EXPECT_TRUE(HasLine(unit.ReadCommandReport(), "  family: Toshiba"));
    // These bytes are "PWR ON" and a carriage return in ASCII.
    line.Write({0x50, 0x57, 0x52, 0x20, 0x4F, 0x4E, 0x0D});
    // A command without an answer is reported too. Reading that report first means the simulator
    // has dealt with the command before the check for a pending byte.
    const std::vector<std::string> report = unit.ReadCommandReport();
    EXPECT_TRUE(HasLine(report, "  family: unknown")) << JoinLines(report);
    EXPECT_TRUE(HasLine(report, "  answer: (none)")) << JoinLines(report);
    EXPECT_FALSE(line.HasPendingByte());
}

TEST(UnitProgram, CommandLine) {
    std::string help;
    EXPECT_EQ(RunUnitToExit({"--help"}, help), 0);
    for (const char* option : {"--link", "--once", "--nak-interval-ms", "--byte-timeout-ms", "--can-gap-ms",
                               "--bursts", "--silent", "--cancel-in-sync", "--c-first", "--cancel-at-block",
                               "--nak-blocks", "--no-eot-ack", "--projector", "--reply", "--family"}) {
        // The two spaces in front make the option match as an indented entry; a mention after a
        // single space does not count.
        EXPECT_NE(help.find(std::string("  ") + option), std::string::npos) << option;
    }

    std::string version;
    EXPECT_EQ(RunUnitToExit({"--version"}, version), 0);
    EXPECT_EQ(version, std::string("qarvex-unit ") + QARVEX_VERSION + "\n");
    EXPECT_NE(help.find("  --version"), std::string::npos);

    std::string output;
    // Status 2 stands for a bad command line, and the refused link below gives 1. RunUnitToExit
    // captures standard output only, so a message on standard error would not show in output.
    EXPECT_EQ(RunUnitToExit({"--bogus"}, output), 2);
    EXPECT_EQ(output, "");

    // A link path that holds a file is not overwritten.
    CTempDir dir;
    const std::string file = dir.Path("file");
    std::FILE* handle = std::fopen(file.c_str(), "w");
    ASSERT_NE(handle, nullptr);
    std::fclose(handle);
    // RunUnitToExit appends to its argument, so text from an earlier run has to be cleared.
    output.clear();
    EXPECT_EQ(RunUnitToExit({"--link", file}, output), 1);
    EXPECT_EQ(output, "");
    EXPECT_TRUE(Exists(file));
    // Exists would also be true for a link put in the file's place; the empty target shows that it
    // is still no link.
    EXPECT_EQ(LinkTarget(file), "");
}

} // namespace

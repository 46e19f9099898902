// The simulator's own reading of the configuration image and of the padding behind it.
#include "UnitImage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using CBytes = std::vector<std::uint8_t>;

// Baud 9600, parity 0, delay 1:30, power on 02 50 4F 4E 03, power off 02 50 4F 46 03, VGA empty, HDMI AA.
const CBytes kWorkedImage = {
    0x44, 0x33, 0x22, 0x11, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A,
    0x00, 0x00, 0x00, 0x27, 0x00, 0x00, 0x00, 0x22, 0x07, 0x02, 0x50, 0x4F, 0x4E,
    0x03, 0x23, 0x07, 0x02, 0x50, 0x4F, 0x46, 0x03, 0x25, 0x02, 0x26, 0x03, 0xAA,
};

// Appends the SUB byte 1A and fills with zeros up to total, the padding form CheckUnitPadding
// accepts. The total has to be larger than the data, because resize also cuts: with total equal to
// the size, the SUB just added would be dropped again.
CBytes Padded(CBytes data, std::size_t total) {
    data.push_back(0x1A);
    data.resize(total, 0x00);
    return data;
}

// The worked example with one change made to it.
CBytes Changed(const std::function<void(CBytes&)>& change) {
    // The change works on a copy, so one case can't leak into the next through the shared
    // constant.
    CBytes image = kWorkedImage;
    change(image);
    return image;
}

// An image whose power-on code has codeLength bytes (0x11 each) and whose other codes are empty.
CBytes WithLongPowerOn(std::size_t codeLength) {
    // The first 20 bytes are the header, kept as in the worked example; only the length at offset
    // 16 is rewritten further down.
    CBytes image(kWorkedImage.begin(), kWorkedImage.begin() + 20);
    image.push_back(0x22);
    // A record's length counts its own tag and length bytes, hence the 2: a code of 125 bytes
    // gives 127, one of 126 gives 128.
    image.push_back(std::uint8_t(codeLength + 2));
    image.insert(image.end(), codeLength, 0x11);
    for (std::uint8_t tag : {0x23, 0x25, 0x26}) {
        image.push_back(tag);
        image.push_back(0x02);
    }
    // The total is known only once all records are in, so the length field is patched last. Two
    // bytes are enough, since offsets 18 and 19 are already zero in the copied header: 125 code
    // bytes make 20 + 127 + 6 = 153, stored as 99 00.
    image[16] = std::uint8_t(image.size());
    image[17] = std::uint8_t(image.size() >> 8);
    return image;
}

TEST(UnitImage, DecodesTheWorkedExample) {
    // The same image is read bare (39 bytes) and padded to 128. Both must give identical results,
    // so the decoder has to go by the length field and not by the size of the data.
    for (const CBytes& data : {kWorkedImage, Padded(kWorkedImage, 128)}) {
        const CUnitImage image = DecodeUnitImage(data);
        ASSERT_TRUE(image.Ok()) << image.m_strError;
        EXPECT_EQ(image.m_nBaud, 9600u);
        EXPECT_EQ(image.m_nParity, 0u);
        EXPECT_EQ(image.m_nDelaySeconds, 90u);
        EXPECT_EQ(image.m_nLength, 39u);
        // Stops the test on a wrong count, as the loop below indexes four commands.
        ASSERT_EQ(image.m_vecCommands.size(), 4u);
        // Tag 24 is not part of the sequence: the records run 22, 23, 25, 26 in this fixed order.
        const std::uint8_t tags[] = {0x22, 0x23, 0x25, 0x26};
        const CBytes codes[] = {{0x02, 0x50, 0x4F, 0x4E, 0x03}, {0x02, 0x50, 0x4F, 0x46, 0x03}, {}, {0xAA}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(image.m_vecCommands[i].m_nTag, tags[i]);
            EXPECT_EQ(image.m_vecCommands[i].m_vecCode, codes[i]);
        }
        EXPECT_EQ(FormatUnitImage(image), "  baud: 9600\n"
                                          "  parity: 0 NONE\n"
                                          "  delay: 1:30 (90 s)\n"
                                          "  power on: 02 50 4F 4E 03\n"
                                          "  power off: 02 50 4F 46 03\n"
                                          "  VGA: (empty)\n"
                                          "  HDMI: AA\n");
    }
}

TEST(UnitImage, ReadsEveryHeaderByteLittleEndian) {
    // Baud 115200 is 0x0001C200, so its bytes are stored as 00 C2 01 00. Unlike 9600 it needs a
    // third byte, which shows that more than the low half of the field is read.
    const CUnitImage image = DecodeUnitImage(Changed([](CBytes& b) {
        b[4] = 0x00, b[5] = 0xC2, b[6] = 0x01, b[7] = 0x00; // 115200
        b[8] = 0x04;                                        // SPACE
        b[12] = 0xEF;                                       // 239 s
    }));
    ASSERT_TRUE(image.Ok()) << image.m_strError;
    EXPECT_EQ(image.m_nBaud, 115200u);
    EXPECT_EQ(image.m_nParity, 4u);
    EXPECT_EQ(image.m_nDelaySeconds, 239u);
    // Four different bytes pin down the position of each one, and the set top bit shows that the
    // value stays unsigned.
    EXPECT_EQ(ReadLe32({0x01, 0x02, 0x03, 0x84}, 0), 0x84030201u);
}

TEST(UnitImage, RefusesMalformedImages) {
    struct CCase {
        const char* m_szName;
        CBytes m_data;
        const char* m_szError; // a piece of the message; empty for an image that is good
    };
    // Offsets 16 to 19 hold the image length, and 35 and 37 are the length bytes of the VGA and
    // HDMI records. Setting byte 37 to 4 makes the record at 36 end at 40, one past the image end
    // at 39. Where bytes are removed or added, the length field is changed as well: otherwise the
    // cut image would fail as running beyond the data, and the added byte would count as padding
    // behind the image.
    const CCase cases[] = {
        {"empty", {}, "image too short: 0 byte(s)"},
        {"header cut short", CBytes(kWorkedImage.begin(), kWorkedImage.begin() + 19),
         "image too short: 19 byte(s)"},
        {"bad marker", Changed([](CBytes& b) { b[0] = 0x45; }), "bad marker 45 33 22 11"},
        {"marker in big-endian order", Changed([](CBytes& b) { b[0] = 0x11, b[3] = 0x44; }),
         "bad marker 11 33 22 44"},
        {"length below the header", Changed([](CBytes& b) { b[16] = 19; }), "length field 19 is shorter"},
        {"length beyond the data", Changed([](CBytes& b) { b[16] = 40; }),
         "length field 40 runs beyond the 39"},
        {"length in a high byte", Changed([](CBytes& b) { b[19] = 0x01; }), "runs beyond the 39"},
        {"record running past the end", Changed([](CBytes& b) { b[37] = 0x04; }),
         "record 26 (HDMI) at offset 36 has length 4 and runs past the image end at offset 39"},
        {"record length below 2", Changed([](CBytes& b) { b[35] = 0x01; }),
         "record 25 (VGA) at offset 34 has length 1"},
        {"tag 24 used", Changed([](CBytes& b) { b[34] = 0x24; }), "has tag 24, expected 25 (VGA)"},
        {"records out of order", Changed([](CBytes& b) { b[20] = 0x23, b[27] = 0x22; }),
         "expected 22 (power on)"},
        {"image ends before the last record", Changed([](CBytes& b) { b[16] = 36, b.resize(36); }),
         "ends at offset 36 before record 26 (HDMI)"},
        {"bytes after the four records", Changed([](CBytes& b) { b[16] = 40, b.push_back(0x00); }),
         "1 byte(s) after the four records"},
        {"code of 125 bytes", WithLongPowerOn(125), ""},
        {"code of 126 bytes", WithLongPowerOn(126), "has length 128, over 127"},
    };
    for (const CCase& c : cases) {
        // Adds the case name to any failure below, as all cases share the same expectations.
        SCOPED_TRACE(c.m_szName);
        const CUnitImage image = DecodeUnitImage(c.m_data);
        // Good images need their own branch, because find with an empty text matches any message
        // at position 0 and would let an error pass.
        if (*c.m_szError == '\0') {
            EXPECT_TRUE(image.Ok()) << image.m_strError;
        } else {
            EXPECT_NE(image.m_strError.find(c.m_szError), std::string::npos) << image.m_strError;
        }
    }
}

TEST(UnitImage, ChecksThePaddingBehindTheImage) {
    // The content doesn't matter here, since CheckUnitPadding is given the image length and no
    // header has to be decoded. What counts is that 128 bytes fill one block exactly.
    CBytes image128(128, 0x55);
    struct CCase {
        const char* m_szName;
        CBytes m_data;
        std::size_t m_nLength;
        const char* m_szError;
    };
    // At least one SUB must follow the image, so the expected number of 128-byte blocks is length
    // / 128 + 1: 39 bytes need 1 block, and 128 bytes need 2, the second holding only padding.
    // Just the first byte after the image may be SUB; with a SUB fill, byte 39 is accepted and
    // byte 40 is the first one refused.
    const CCase cases[] = {
        {"one SUB then zeros", Padded(kWorkedImage, 128), 39, ""},
        {"no SUB", Changed([](CBytes& b) { b.resize(128, 0x00); }), 39,
         "byte 39 after the image is 00, expected SUB"},
        {"SUB fill", Changed([](CBytes& b) { b.resize(128, 0x1A); }), 39, "padding byte 40 is 1A"},
        {"an extra block", Padded(kWorkedImage, 256), 39, "2 block(s) for an image of 39 bytes, expected 1"},
        {"128 bytes with the block of SUB", Padded(image128, 256), 128, ""},
        {"128 bytes without it", image128, 128, "1 block(s) for an image of 128 bytes, expected 2"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szName);
        const std::string error = CheckUnitPadding(c.m_data, c.m_nLength);
        if (*c.m_szError == '\0') {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.m_szError), std::string::npos) << error;
        }
    }
}

TEST(UnitImage, ReadableForms) {
    // Seconds are always two digits and minutes are not padded: 5 gives 0:05, and 239 is 3 * 60 +
    // 59, so 3:59.
    const std::pair<std::uint32_t, const char*> delays[] = {
        {0, "0:00"}, {5, "0:05"}, {90, "1:30"}, {239, "3:59"}, {600, "10:00"}};
    for (const auto& [seconds, text] : delays) {
        EXPECT_EQ(FormatDelay(seconds), text) << seconds;
    }
    // The index is the parity code; 5 is the first code past the known ones and must give a name
    // rather than fail.
    const char* const parities[] = {"NONE", "ODD", "EVEN", "MARK", "SPACE", "unknown"};
    for (std::uint32_t code = 0; code < 6; ++code) {
        EXPECT_EQ(ParityName(code), parities[code]) << code;
    }
    EXPECT_EQ(FormatHexBytes({0x0A, 0xBC, 0xFF}), "0A BC FF");
    // The same text stands for an empty code in the output of FormatUnitImage, as for VGA in the
    // worked example.
    EXPECT_EQ(FormatHexBytes({}), "(empty)");
}

} // namespace

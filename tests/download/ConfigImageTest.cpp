#include "ConfigImage.h"
#include "Download.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// The image as the download builds it from the dialog's texts.
Bytes ImageOf(const std::string& baud, const std::string& parity, std::uint32_t delaySeconds,
              const CCodeTexts& codes) {
    return BuildConfigImage(static_cast<std::uint32_t>(FirstPieceValue(baud)),
                            static_cast<std::uint32_t>(FirstPieceValue(parity)), delaySeconds,
                            TrimCodes(codes));
}

// A code of count bytes 00 01 02 ... as hex code text.
std::string CodeOfBytes(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        char piece[3];
        std::snprintf(piece, sizeof piece, "%02X", static_cast<unsigned>(i & 0xFF));
        text += (i ? " " : "") + std::string(piece);
    }
    return text;
}

struct HexCase {
    const char* name;
    std::string piece;
    std::int32_t value;
};

void PrintTo(const HexCase& c, std::ostream* os) {
    *os << c.name;
}

class HexTokenValueTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexTokenValueTest, ReadsHexDigitsOrGivesMinusOne) {
    EXPECT_EQ(HexTokenValue(GetParam().piece), GetParam().value);
}

const HexCase kHexCases[] = {
    {"empty", "", 0},
    {"one_digit", "7", 7},
    {"two_digits", "4F", 0x4F},
    {"lower_case", "ab", 0xAB},
    {"mixed_case", "aB", 0xAB},
    {"three_digits", "1FF", 0x1FF},
    {"letter_past_f", "G0", -1},
    {"bad_digit_last", "0G", -1},
    {"tab", "\t", -1},
    {"sign", "-1", -1},
    {"byte_0x80", "\x80", -1},
    {"gbk_character", "\xD6\xD0", -1},
    {"largest_positive", "7FFFFFFF", 0x7FFFFFFF},
    {"all_ones_wraps_to_minus_one", "FFFFFFFF", -1},
    {"ninth_digit_wraps", "100000000", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, HexTokenValueTest, ::testing::ValuesIn(kHexCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RecordCase {
    const char* name;
    std::string text;
    Bytes record;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseCodeRecordTest : public ::testing::TestWithParam<RecordCase> {};

// The buffer is filled with a marker so that a byte written past the record shows.
TEST_P(ParseCodeRecordTest, WritesTagLengthAndLowBytesOfEachPiece) {
    const RecordCase& c = GetParam();
    Bytes image(1024, 0xEE);
    const std::int8_t length = ParseCodeRecord(0x22, c.text, image, 20);
    EXPECT_EQ(static_cast<std::size_t>(length), c.record.size());
    EXPECT_EQ(Bytes(image.begin() + 20, image.begin() + 20 + static_cast<long>(c.record.size())), c.record);
    EXPECT_EQ(image[20 + c.record.size()], 0xEE);
    EXPECT_EQ(image[19], 0xEE);
}

const RecordCase kRecordCases[] = {
    {"empty", "", {0x22, 0x02}},
    {"worked_power_on", "02 50 4F 4E 03", {0x22, 0x07, 0x02, 0x50, 0x4F, 0x4E, 0x03}},
    {"two_spaces_give_an_empty_piece", "AA  BB", {0x22, 0x05, 0xAA, 0x00, 0xBB}},
    {"lower_case", "aa bb 0f", {0x22, 0x05, 0xAA, 0xBB, 0x0F}},
    {"one_digit", "7", {0x22, 0x03, 0x07}},
    {"three_digits_keep_the_last_two", "1FF ABC", {0x22, 0x04, 0xFF, 0xBC}},
    {"malformed_piece", "G0 01", {0x22, 0x04, 0xFF, 0x01}},
    {"tab_is_malformed", "\tAA", {0x22, 0x03, 0xFF}},
    {"gbk_character", "\xD6\xD0", {0x22, 0x03, 0xFF}},
    {"sign_is_malformed", "-1", {0x22, 0x03, 0xFF}},
    // Untrimmed text: each outer space adds an empty piece.
    {"trailing_space", "AA ", {0x22, 0x04, 0xAA, 0x00}},
    {"leading_space", " AA", {0x22, 0x04, 0x00, 0xAA}},
    {"single_space", " ", {0x22, 0x04, 0x00, 0x00}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseCodeRecordTest, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseCodeRecordLimits, RefusesARecordOver127BytesOrPastTheBufferAndWritesNothing) {
    Bytes image(1024, 0xEE);
    EXPECT_EQ(ParseCodeRecord(0x26, CodeOfBytes(125), image, 20), 127);
    EXPECT_EQ(image[21], 0x7F);
    EXPECT_EQ(image[20 + 127], 0xEE);

    image.assign(1024, 0xEE);
    EXPECT_THROW(ParseCodeRecord(0x26, CodeOfBytes(126), image, 20), std::length_error);
    EXPECT_EQ(image, Bytes(1024, 0xEE));

    // A 5-byte record fits exactly at 1019 and not one byte later.
    EXPECT_EQ(ParseCodeRecord(0x22, "01 02 03", image, 1019), 5);
    EXPECT_EQ(image[1023], 0x03);
    image.assign(1024, 0xEE);
    EXPECT_THROW(ParseCodeRecord(0x22, "01 02 03", image, 1020), std::length_error);
    EXPECT_THROW(ParseCodeRecord(0x22, "", image, 1025), std::length_error);
    EXPECT_EQ(image, Bytes(1024, 0xEE));
}

struct DecimalCase {
    const char* name;
    std::string text;
    std::int32_t value;
};

void PrintTo(const DecimalCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstPieceValueTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(FirstPieceValueTest, ReadsTheDecimalValueOfTheTextBeforeTheFirstSpace) {
    EXPECT_EQ(FirstPieceValue(GetParam().text), GetParam().value);
}

const DecimalCase kDecimalCases[] = {
    {"plain", "9600", 9600},
    {"large", "115200", 115200},
    {"space_ends_the_piece", "9600 8N1", 9600},
    {"space_inside_digits", "96 00", 96},
    {"leading_space_gives_an_empty_piece", " 9600", 0},
    {"leading_tab_is_skipped", "\t12", 12},
    {"plus_sign", "+5", 5},
    {"minus_sign", "-1", -1},
    {"digits_then_letters", "12ab", 12},
    {"no_digits", "abc", 0},
    {"sign_alone", "-", 0},
    {"empty", "", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, FirstPieceValueTest, ::testing::ValuesIn(kDecimalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrimSpaces, RemovesOnlyOuterSpaceCharacters) {
    EXPECT_EQ(TrimSpaces("  AA  BB  "), "AA  BB");
    EXPECT_EQ(TrimSpaces(" \tAA\t "), "\tAA\t");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    EXPECT_EQ(TrimSpaces("AA"), "AA");
}

CCodeTexts WorkedCodes() {
    return CCodeTexts{"02 50 4F 4E 03", "02 50 4F 46 03", "", "AA"};
}

TEST(ConfigImage, WorkedExampleByteForByte) {
    const Bytes expected = {0x44, 0x33, 0x22, 0x11, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A,
                            0x00, 0x00, 0x00, 0x27, 0x00, 0x00, 0x00, 0x22, 0x07, 0x02, 0x50, 0x4F, 0x4E,
                            0x03, 0x23, 0x07, 0x02, 0x50, 0x4F, 0x46, 0x03, 0x25, 0x02, 0x26, 0x03, 0xAA};
    EXPECT_EQ(ImageOf("9600", "0", 1 * 60 + 30, WorkedCodes()), expected);
}

TEST(ConfigImage, NoModelLoadedGives28Bytes) {
    const Bytes expected = {0x44, 0x33, 0x22, 0x11, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00,
                            0x22, 0x02, 0x23, 0x02, 0x25, 0x02, 0x26, 0x02};
    EXPECT_EQ(ImageOf("9600", "", 0, CCodeTexts{}), expected);
}

TEST(ConfigImage, HeaderFieldsAreLittleEndian32Bit) {
    const Bytes image = ImageOf("115200 baud", "2", 3 * 60 + 59, CCodeTexts{});
    ASSERT_EQ(image.size(), 28u);
    EXPECT_EQ(Bytes(image.begin() + 4, image.begin() + 16),
              (Bytes{0x00, 0xC2, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xEF, 0x00, 0x00, 0x00}));
    // A negative parity text goes out as its 32-bit pattern.
    const Bytes negative = ImageOf("9600", "-1", 0, CCodeTexts{});
    EXPECT_EQ(Bytes(negative.begin() + 8, negative.begin() + 12), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(ConfigImage, TrimmedCodesAndRecordOrder) {
    // Outer spaces go; the tab stays and makes its piece malformed; each record keeps its tag.
    const Bytes image = ImageOf("9600", "0", 0, CCodeTexts{"  01  ", "\t02", "03 ", " 04"});
    EXPECT_EQ(Bytes(image.begin() + 20, image.end()),
              (Bytes{0x22, 0x03, 0x01, 0x23, 0x03, 0xFF, 0x25, 0x03, 0x03, 0x26, 0x03, 0x04}));
}

TEST(ConfigImage, LongestCodesFillRecordsOf127Bytes) {
    const std::string longest = CodeOfBytes(125);
    const Bytes one = ImageOf("9600", "0", 0, CCodeTexts{longest, "", "", ""});
    ASSERT_EQ(one.size(), 20u + 127 + 6);
    EXPECT_EQ(one[16], 153);
    EXPECT_EQ(one[21], 0x7F);
    EXPECT_EQ(one[20 + 126], 0x7C);
    EXPECT_EQ(Bytes(one.begin() + 147, one.end()), (Bytes{0x23, 0x02, 0x25, 0x02, 0x26, 0x02}));

    const Bytes all = ImageOf("9600", "0", 0, CCodeTexts{longest, longest, longest, longest});
    ASSERT_EQ(all.size(), 528u);
    EXPECT_EQ(Bytes(all.begin() + 16, all.begin() + 20), (Bytes{0x10, 0x02, 0x00, 0x00}));
    EXPECT_EQ(all[20 + 3 * 127], 0x26);
    EXPECT_EQ(all[527], 0x7C);
}

struct TooLongCase {
    const char* name;
    std::string CCodeTexts::*slot;
    const char* command;
};

void PrintTo(const TooLongCase& c, std::ostream* os) {
    *os << c.name;
}

class CodeTooLongTest : public ::testing::TestWithParam<TooLongCase> {};

TEST_P(CodeTooLongTest, A126ByteCodeIsRefusedNamingItsCommand) {
    CCodeTexts codes = WorkedCodes();
    codes.*GetParam().slot = CodeOfBytes(126);
    try {
        BuildConfigImage(9600, 0, 0, codes);
        FAIL() << "no error for a 126-byte code";
    } catch (const CCodeTooLongError& e) {
        EXPECT_EQ(e.Command(), GetParam().command);
        EXPECT_EQ(e.ByteCount(), 126u);
        EXPECT_NE(std::string(e.what()).find(GetParam().command), std::string::npos) << e.what();
    }
    EXPECT_THROW(CheckCodeLengths(codes), CCodeTooLongError);
    codes.*GetParam().slot = CodeOfBytes(125);
    EXPECT_NO_THROW(CheckCodeLengths(codes));
}

const TooLongCase kTooLongCases[] = {
    {"power_on", &CCodeTexts::m_strPowerOn, "开机"},
    {"power_off", &CCodeTexts::m_strPowerOff, "关机"},
    {"vga", &CCodeTexts::m_strVga, "VGA"},
    {"hdmi", &CCodeTexts::m_strHdmi, "HDMI"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CodeTooLongTest, ::testing::ValuesIn(kTooLongCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

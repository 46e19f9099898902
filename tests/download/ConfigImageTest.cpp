/*
 * Checks how a model's numbers and codes become the byte image, working up from one hex piece to a
 * record and then to the whole image. HexTokenValue is tried alone, ParseCodeRecord writes into a
 * buffer prefilled with EE so that stray writes show, and BuildConfigImage is compared with
 * literal bytes. The layout these tests fix is a 20-byte header followed by records tagged 22, 23,
 * 25 and 26. The limits are tested from both sides, with the longest code that fits and the first
 * that is refused.
 */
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

// A code set with the given numbers and codes (open, close, rgb, define).
CCheckedModel ModelOf(std::uint32_t baud, std::uint32_t parity, std::string open = "", std::string close = "",
                      std::string rgb = "", std::string define = "") {
    // Filled by position, so the order of the members matters: two codes swapped here would go out
    // under each other's tags.
    return CCheckedModel{baud, parity, std::move(open), std::move(close), std::move(rgb), std::move(define)};
}

// A code of count bytes 00 01 02 ... as hex code text.
std::string CodeOfBytes(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        char piece[3];
        // The mask keeps the number to two digits, which with the terminating zero fill piece
        // exactly; from i = 256 on the bytes start again at 00.
        std::snprintf(piece, sizeof piece, "%02X", static_cast<unsigned>(i & 0xFF));
        text += (i ? " " : "") + std::string(piece);
    }
    return text;
}

// A piece of code text and the signed value expected for it; name becomes part of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct HexCase {
    const char* name;
    std::string piece;
    std::int32_t value;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes, some of which are not valid UTF-8.
void PrintTo(const HexCase& c, std::ostream* os) {
    *os << c.name;
}

class HexTokenValueTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexTokenValueTest, ReadsHexDigitsOrGivesMinusOne) {
    EXPECT_EQ(HexTokenValue(GetParam().piece), GetParam().value);
}

// -1 marks a malformed piece, but FFFFFFFF gives it too, since the value is kept in 32 bits. For
// the same reason the leading 1 of 100000000 is shifted out and leaves 0. An empty piece is 0, not
// an error.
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

// Code text and the whole record it must give: the tag, a length that counts the tag and itself,
// then one byte per piece.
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
    // Offset 20 is where the first record of an image starts, right after the header; here it also
    // leaves room in front for a marker byte to check.
    Bytes image(1024, 0xEE);
    const std::int8_t length = ParseCodeRecord(0x22, c.text, image, 20);
    // The length is signed, so a negative one would turn into a huge size here and fail the
    // comparison.
    EXPECT_EQ(static_cast<std::size_t>(length), c.record.size());
    EXPECT_EQ(Bytes(image.begin() + 20, image.begin() + 20 + static_cast<long>(c.record.size())), c.record);
    // The markers on both sides must survive: the byte after the record and the one before it.
    EXPECT_EQ(image[20 + c.record.size()], 0xEE);
    EXPECT_EQ(image[19], 0xEE);
}

// Text is split at every single space, so "AA  BB" has three pieces and the empty middle one goes
// out as 00. Only the low byte of a value is kept: 1FF gives FF, and the -1 of a malformed piece
// also gives FF. Empty text has no pieces at all, unlike a single space, which has two.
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
    // 125 code bytes plus tag and length make 127, the largest value the signed 8-bit return type
    // can hold; one byte more would not fit.
    EXPECT_EQ(ParseCodeRecord(0x26, CodeOfBytes(125), image, 20), 127);
    EXPECT_EQ(image[21], 0x7F);
    EXPECT_EQ(image[20 + 127], 0xEE);

    // The accepted call above wrote into the buffer, so it is refilled before checking that a
    // refused call leaves every byte alone.
    image.assign(1024, 0xEE);
    EXPECT_THROW(ParseCodeRecord(0x26, CodeOfBytes(126), image, 20), std::length_error);
    EXPECT_EQ(image, Bytes(1024, 0xEE));

    // A 5-byte record fits exactly at 1019 and not one byte later.
    EXPECT_EQ(ParseCodeRecord(0x22, "01 02 03", image, 1019), 5);
    EXPECT_EQ(image[1023], 0x03);
    image.assign(1024, 0xEE);
    EXPECT_THROW(ParseCodeRecord(0x22, "01 02 03", image, 1020), std::length_error);
    // Here the offset itself lies beyond the 1024 bytes, so even the two-byte record of an empty
    // code must be refused.
    EXPECT_THROW(ParseCodeRecord(0x22, "", image, 1025), std::length_error);
    EXPECT_EQ(image, Bytes(1024, 0xEE));
}

CCheckedModel WorkedModel() {
    return ModelOf(9600, 0, "02 50 4F 4E 03", "02 50 4F 46 03", "", "AA");
}

TEST(ConfigImage, WorkedExampleByteForByte) {
    // 9600 is 2580 in hex and goes out as 80 25 00 00. The second argument, 90, is 5A at offset
    // 12, and offset 16 holds the size of the whole image: 20 + 7 + 7 + 2 + 3 = 39, or 27 in hex.
    const Bytes expected = {0x44, 0x33, 0x22, 0x11, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A,
                            0x00, 0x00, 0x00, 0x27, 0x00, 0x00, 0x00, 0x22, 0x07, 0x02, 0x50, 0x4F, 0x4E,
                            0x03, 0x23, 0x07, 0x02, 0x50, 0x4F, 0x46, 0x03, 0x25, 0x02, 0x26, 0x03, 0xAA};
    EXPECT_EQ(BuildConfigImage(WorkedModel(), 1 * 60 + 30), expected);
}

TEST(ConfigImage, NoModelLoadedGives28Bytes) {
    // Empty codes still get their records, each just tag and length 02, so the smallest image is
    // 20 + 4 * 2 = 28 bytes (1C).
    const Bytes expected = {0x44, 0x33, 0x22, 0x11, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00,
                            0x22, 0x02, 0x23, 0x02, 0x25, 0x02, 0x26, 0x02};
    EXPECT_EQ(BuildConfigImage(ModelOf(9600, 0), 0), expected);
}

TEST(ConfigImage, HeaderFieldsAreLittleEndian32Bit) {
    const Bytes image = BuildConfigImage(ModelOf(115200, 2), 3 * 60 + 59);
    // The size is asserted first because the iterators below would run past the end of a shorter
    // image. 115200 is 0001C200 in hex, lowest byte first, and 3 * 60 + 59 = 239 is EF.
    ASSERT_EQ(image.size(), 28u);
    EXPECT_EQ(Bytes(image.begin() + 4, image.begin() + 16),
              (Bytes{0x00, 0xC2, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xEF, 0x00, 0x00, 0x00}));
    // Every bit of the numbers goes out.
    const Bytes negative = BuildConfigImage(ModelOf(9600, 0xFFFFFFFFu), 0);
    EXPECT_EQ(Bytes(negative.begin() + 8, negative.begin() + 12), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(ConfigImage, RecordOrderAndMalformedPiece) {
    // Each record keeps its tag; a piece that is not hex (the tab) goes out as FF.
    const Bytes image = BuildConfigImage(ModelOf(9600, 0, "01", "\t02", "03", "04"), 0);
    // The tags go from 23 straight to 25. The malformed second code changes only its own byte and
    // does not shift the records after it.
    EXPECT_EQ(Bytes(image.begin() + 20, image.end()),
              (Bytes{0x22, 0x03, 0x01, 0x23, 0x03, 0xFF, 0x25, 0x03, 0x03, 0x26, 0x03, 0x04}));
}

TEST(ConfigImage, LongestCodesFillRecordsOf127Bytes) {
    const std::string longest = CodeOfBytes(125);
    const Bytes one = BuildConfigImage(ModelOf(9600, 0, longest), 0);
    // One full record and three empty ones: 20 + 127 + 6 = 153. The last code byte is 7C because
    // CodeOfBytes counts from 0 to 124.
    ASSERT_EQ(one.size(), 20u + 127 + 6);
    EXPECT_EQ(one[16], 153);
    EXPECT_EQ(one[21], 0x7F);
    EXPECT_EQ(one[20 + 126], 0x7C);
    EXPECT_EQ(Bytes(one.begin() + 147, one.end()), (Bytes{0x23, 0x02, 0x25, 0x02, 0x26, 0x02}));

    const Bytes all = BuildConfigImage(ModelOf(9600, 0, longest, longest, longest, longest), 0);
    // 20 + 4 * 127 = 528 is the largest image four codes can give. It is 0210 in hex, so the size
    // field needs its second byte here.
    ASSERT_EQ(all.size(), 528u);
    EXPECT_EQ(Bytes(all.begin() + 16, all.begin() + 20), (Bytes{0x10, 0x02, 0x00, 0x00}));
    EXPECT_EQ(all[20 + 3 * 127], 0x26);
    EXPECT_EQ(all[527], 0x7C);
}

// One case per command of the table.
class CodeTooLongTest : public ::testing::TestWithParam<CCommandRow> {};

TEST_P(CodeTooLongTest, A126ByteCodeIsRefusedAnd125Fit) {
    // The other codes stay short, so a refusal can only come from the one replaced, and the same
    // model must build again once that code is back to 125 bytes.
    CCheckedModel model = WorkedModel();
    model.codes[GetParam().command] = CodeOfBytes(126);
    EXPECT_THROW(BuildConfigImage(model, 0), std::length_error);
    model.codes[GetParam().command] = CodeOfBytes(125);
    EXPECT_NO_THROW(BuildConfigImage(model, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, CodeTooLongTest, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.cliWord); });

} // namespace

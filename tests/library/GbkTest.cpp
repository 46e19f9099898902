// GBK as the text layer reads it: which bytes are GBK text (the CSV import refuses the others), and on
// Windows the conversions through the system's code page 936.
#include "Gbk.h"
#include "CsvText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GbkCase {
    const char* label;
    std::string bytes;
    std::string decoded; // what Qt's decoder makes of them (U+FFFD for a sequence it cannot read)
    bool valid;
};

class GbkCheck : public ::testing::TestWithParam<GbkCase> {};

TEST_P(GbkCheck, TakesOnlyBytesThatAreGbkCharacters) {
    const GbkCase& c = GetParam();
    EXPECT_EQ(text::IsValidGbk(c.bytes, c.decoded), c.valid);
}

const GbkCase kGbkCases[] = {
    {"empty", "", "", true},
    {"ascii", "Epson,EB-X05\r\n", "Epson,EB-X05\r\n", true},
    {"chinese", "\xB0\xAE\xC6\xD5\xC9\xFA", "爱普生", true},
    {"euro_sign_of_code_page_936", "\x80", "€", true},
    {"lead_byte_before_a_byte_no_character_ends_with", "\x81\x7F", "\xEF\xBF\xBD\x7F", false},
    {"lead_byte_before_a_space", "\xD6 x", "\xEF\xBF\xBD x", false},
    {"lead_byte_cut_off_at_the_end", "ab\xD6", "ab\xEF\xBF\xBD", false},
    {"byte_ff", "a\xFF", "a\xEF\xA3\xB5", false}, // read as U+F8F5, without a sign
};

INSTANTIATE_TEST_SUITE_P(Cases, GbkCheck, ::testing::ValuesIn(kGbkCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The import gives its bytes away to be decoded in place: the text, the encoding and the problem are
// those of the decoding of a copy.
TEST(CsvDecoding, BytesGivenAwayDecodeAsACopyDoes) {
    const struct {
        std::string bytes;
        CsvEncoding encoding;
    } cases[] = {
        {"\xEF\xBB\xBF品牌,型号\r\n", CsvEncoding::Detect},
        {"\xEF\xBB\xBF品牌\r\n", CsvEncoding::Utf8},
        {"Epson,EB\r\n", CsvEncoding::Detect},
        {"\xEF\xBB\xBF", CsvEncoding::Detect},
        {"", CsvEncoding::Detect},
        {"\xB0\xAE,EB", CsvEncoding::Utf8},
        {"\xB0\xAE,EB", CsvEncoding::Detect},
        {"Epson,EB", CsvEncoding::Gbk},
    };
    const GbkDecoder gbk = [](const std::string& bytes) { return "gbk:" + bytes; };
    for (const auto& c : cases) {
        const CDecodedCsv copied = DecodeCsvBytes(c.bytes, c.encoding, gbk);
        const CDecodedCsv moved = DecodeCsvBytes(std::string(c.bytes), c.encoding, gbk);
        EXPECT_EQ(moved.text, copied.text) << c.bytes;
        EXPECT_EQ(moved.gbk, copied.gbk) << c.bytes;
        EXPECT_EQ(moved.problem, copied.problem) << c.bytes;
    }
    EXPECT_EQ(DecodeCsvBytes(std::string("\xEF\xBB\xBFx"), CsvEncoding::Detect, gbk).text, "x");
}

#ifdef _WIN32

TEST(GbkOnWindows, ConvertsThroughCodePage936BothWays) {
    const std::string gbk = "\xB0\xAE\xC6\xD5\xC9\xFA EB\r\n\x80";
    EXPECT_EQ(text::WideFromGbk(gbk), L"\x7231\x666E\x751F EB\r\n\x20AC");
    EXPECT_EQ(text::GbkFromWide(L"\x7231\x666E\x751F EB\r\n\x20AC"), gbk);
    EXPECT_EQ(text::Utf8FromGbk(gbk), "爱普生 EB\r\n€");
    EXPECT_EQ(text::WideFromGbk(""), L"");
    EXPECT_EQ(text::GbkFromWide(L""), "");
    // A sequence that is no GBK character is U+FFFD, the bytes after it read on their own.
    EXPECT_EQ(text::WideFromGbk("\x81\x7F,x"), L"\xFFFD\x7F,x");
    EXPECT_EQ(text::WideFromGbk("\xD6 \xD6\xD0"), L"\xFFFD \x4E2D");
    EXPECT_EQ(text::WideFromGbk("a\xFF"), L"a\xFFFD");
    EXPECT_EQ(text::WideFromGbk("ab\xD6"), L"ab\xFFFD");
    // A character GBK has no bytes for (Thai) is written as a question mark.
    EXPECT_EQ(text::GbkFromWide(L"A\x0E01"
                                L"B"),
              "A?B");
}

// Windows' decoder reads a bad sequence as '?', not U+FFFD: the import must find it all the same.
TEST(GbkOnWindows, BadGbkThroughTheSystemDecoderIsRefused) {
    for (const std::string& bytes : {std::string("\x81\x7F,x"), std::string("Epson,\xD6")}) {
        const CDecodedCsv decoded = DecodeCsvBytes(bytes, CsvEncoding::Gbk, &text::Utf8FromGbk);
        EXPECT_NE(decoded.problem.find("不是有效的 GBK"), std::string::npos) << decoded.problem;
        EXPECT_EQ(decoded.text, "");
    }
    const CDecodedCsv good =
        DecodeCsvBytes("\xB0\xAE\xC6\xD5\xC9\xFA,EB", CsvEncoding::Detect, &text::Utf8FromGbk);
    EXPECT_EQ(good.problem, "");
    EXPECT_EQ(good.text, "爱普生,EB");
    EXPECT_TRUE(good.gbk);
}

#endif

} // namespace

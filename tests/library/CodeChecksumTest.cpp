// Checksums typed as pieces of a code: every checksummed frame the manuals print, made again from its
// pieces, and each refusal of a checksum at its piece.
#include "CodeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += (i ? " " : "") + piece;
    }
    return out;
}

struct CFrameCase {
    const char* label;
    std::string typed;
    std::string frame; // as the manual prints it
};

const CFrameCase kFrameCases[] = {
    // NEC: the last byte is the sum of every byte before it.
    {"nec_power_on", "02 00 00 00 00 {sum}", "02 00 00 00 00 02"},
    {"nec_power_off", "02 01 00 00 00 {sum}", "02 01 00 00 00 03"},
    {"nec_computer", "02 03 00 00 02 01 01 {sum}", "02 03 00 00 02 01 01 09"},
    {"nec_hdmi_older", "02 03 00 00 02 01 1A {sum}", "02 03 00 00 02 01 1A 22"},
    {"nec_hdmi1", "02 03 00 00 02 01 A1 {sum}", "02 03 00 00 02 01 A1 A9"},
    {"nec_hdmi2", "02 03 00 00 02 01 A2 {sum}", "02 03 00 00 02 01 A2 AA"},
    {"nec_hdbaset", "02 03 00 00 02 01 BF {sum}", "02 03 00 00 02 01 BF C7"},
    {"nec_status", "00 85 00 00 01 02 {sum}", "00 85 00 00 01 02 88"},
    // Sony: B6 is the OR of B1 to B5, before the closing 9A.
    {"sony_power_on", "A9 17 2E 00 00 00 {or 2-6} 9A", "A9 17 2E 00 00 00 3F 9A"},
    {"sony_power_off", "A9 17 2F 00 00 00 {or 2-6} 9A", "A9 17 2F 00 00 00 3F 9A"},
    {"sony_input_a", "A9 00 01 00 00 02 {or 2-6} 9A", "A9 00 01 00 00 02 03 9A"},
    {"sony_hdmi", "A9 00 01 00 00 04 {or 2-6} 9A", "A9 00 01 00 00 04 05 9A"},
    {"sony_power_on_data_0017", "A9 17 2E 00 00 17 {or 2-} 9A", "A9 17 2E 00 00 17 3F 9A"},
    // Hitachi / Maxell BE EF frames: the CRC over the six command bytes after it.
    {"hitachi_power_on", "BE EF 03 06 00 {crc-hitachi} 01 00 00 60 01 00",
     "BE EF 03 06 00 BA D2 01 00 00 60 01 00"},
    {"hitachi_power_off", "BE EF 03 06 00 {crc-hitachi} 01 00 00 60 00 00",
     "BE EF 03 06 00 2A D3 01 00 00 60 00 00"},
    {"hitachi_computer1", "BE EF 03 06 00 {crc-hitachi} 01 00 00 20 00 00",
     "BE EF 03 06 00 FE D2 01 00 00 20 00 00"},
    {"hitachi_hdmi1", "BE EF 03 06 00 {crc-hitachi} 01 00 00 20 03 00",
     "BE EF 03 06 00 0E D2 01 00 00 20 03 00"},
    {"hitachi_power_get", "BE EF 03 06 00 {crc-hitachi} 02 00 00 60 00 00",
     "BE EF 03 06 00 19 D3 02 00 00 60 00 00"},
    {"viewsonic_pjd6220_power_off", "BE EF 03 06 00 {crc-hitachi} 69 00 00 00 00 00",
     "BE EF 03 06 00 DC DB 69 00 00 00 00 00"},
    // ViewSonic 06 14: the sum of every byte but the first.
    {"viewsonic_power_on", "06 14 00 04 00 34 11 00 00 {sum 2-}", "06 14 00 04 00 34 11 00 00 5D"},
    {"viewsonic_power_off", "06 14 00 04 00 34 11 01 00 {sum 2-}", "06 14 00 04 00 34 11 01 00 5E"},
    {"viewsonic_vga", "06 14 00 04 00 34 13 01 00 {sum 2-}", "06 14 00 04 00 34 13 01 00 60"},
    {"viewsonic_hdmi1", "06 14 00 04 00 34 13 01 03 {sum 2-}", "06 14 00 04 00 34 13 01 03 63"},
    {"viewsonic_ack", "03 14 00 00 00 {sum 2-}", "03 14 00 00 00 14"},
    {"viewsonic_read", "07 14 00 05 00 34 00 00 11 00 {sum 2-}", "07 14 00 05 00 34 00 00 11 00 5E"},
    {"viewsonic_reply", "05 14 00 03 00 00 00 01 {sum 2-}", "05 14 00 03 00 00 00 01 18"},
    // Barco: the sum of the address and the command bytes, between FE and FF.
    {"barco_power_on", "FE 01 65 {sum 2-} FF", "FE 01 65 66 FF"},
    {"barco_tint_answer", "FE 01 27 03 7F {sum 2-} FF", "FE 01 27 03 7F AA FF"},
    {"barco_language_answer", "FE 01 71 01 {sum 2-} FF", "FE 01 71 01 73 FF"},
    // Runco: byte 9 is the sum of bytes 3 to 8.
    {"runco_power_on", "02 00 00 51 0A 00 00 01 {sum 3-8}", "02 00 00 51 0A 00 00 01 5C"},
    {"runco_power_off", "02 00 00 51 0A 00 00 00 {sum 3-8}", "02 00 00 51 0A 00 00 00 5B"},
    {"runco_power_toggle", "02 00 00 0E 00 00 00 00 {sum 3-8}", "02 00 00 0E 00 00 00 00 0E"},
    // Other ways of typing them.
    {"any_case_and_blanks", "02 03 00 00 02 01 A1 { SUM }", "02 03 00 00 02 01 A1 A9"},
    {"blanks_in_range", "A9 17 2E 00 00 00 {OR 2 - 6} 9A", "A9 17 2E 00 00 00 3F 9A"},
    {"one_byte_range", "01 02 03 {sum 2-2}", "01 02 03 02"},
    {"xor_of_text", "\"PON\"{xor}", "50 4F 4E 51"},
    {"xor_in_a_line_of_text", "<STX>PON<ETX>{xor 2-4}", "02 50 4F 4E 03 51"},
    {"touching_other_pieces", "0x02,0x03,0x00,0x00,0x02,0x01,0xA1,{sum}<CR>", "02 03 00 00 02 01 A1 A9 0D"},
    {"brace_in_quotes_is_plain", "\"{sum}\" {sum}", "7B 73 75 6D 7D 4D"},
    {"sum_wraps_to_its_low_byte", "FF FF FF {sum}", "FF FF FF FD"},
    // A checksum over another checksum's bytes comes after that one, wherever it stands.
    {"sum_over_a_crc", "02 0D BE EF 03 06 00 {crc-hitachi} 01 00 00 60 01 00 {sum}",
     "02 0D BE EF 03 06 00 BA D2 01 00 00 60 01 00 B3"},
    {"crc_over_a_crc", "{crc-hitachi} 01 00 {crc-hitachi} 00 00 60 01 00 00",
     "D6 49 01 00 25 9D 00 00 60 01 00 00"},
    {"sum_after_sum", "01 02 {sum} {sum}", "01 02 03 06"},
    // A checksum standing in the data a CRC covers, at its first, a middle and its last byte.
    {"sum_first_in_the_data_of_a_crc", "BE EF 03 06 00 {crc-hitachi} {sum 1-2} 00 00 60 01 00",
     "BE EF 03 06 00 D6 CA AD 00 00 60 01 00"},
    {"sum_in_the_data_of_a_crc", "BE EF 03 06 00 {crc-hitachi} 01 00 {sum 1-2} 60 01 00",
     "BE EF 03 06 00 16 F2 01 00 AD 60 01 00"},
    {"sum_last_in_the_data_of_a_crc", "BE EF 03 06 00 {crc-hitachi} 01 00 00 60 01 {sum 1-2}",
     "BE EF 03 06 00 07 13 01 00 00 60 01 AD"},

    {"125_bytes_with_a_checksum", Repeat("0A", 124) + " {sum}", Repeat("0A", 124) + " D8"},
};

void PrintTo(const CFrameCase& c, std::ostream* os) {
    *os << c.label;
}

class CodeChecksumFrame : public ::testing::TestWithParam<CFrameCase> {};

TEST_P(CodeChecksumFrame, GivesTheDocumentedFrame) {
    const CFrameCase& c = GetParam();
    const CCodeParse parse = ParseCodeText(c.typed);
    ASSERT_TRUE(parse.ok) << DescribeRefusal(parse.refusal);
    EXPECT_EQ(CodeHex(parse.bytes), c.frame);
}

INSTANTIATE_TEST_SUITE_P(Manuals, CodeChecksumFrame, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct CRefusalCase {
    const char* label;
    std::string typed;
    std::size_t position; // the 1-based character where the refused piece starts
    std::string piece;
    std::string because; // a part of the reason
};

const CRefusalCase kRefusalCases[] = {
    {"unknown_name", "01 02 {crc}", 7, "{crc}", "未知的校验"},
    {"empty_braces", "01 02 {}", 7, "{}", "未知的校验"},
    {"unclosed", "01 02 {sum 1-2", 7, "{sum 1-2", "花括号没有闭合"},
    {"range_without_dash", "01 02 {sum 2}", 7, "{sum 2}", "N-M 或 N-"},
    {"range_without_start", "01 02 {sum -2}", 7, "{sum -2}", "N-M 或 N-"},
    {"range_with_a_word", "01 02 {sum 1-x}", 7, "{sum 1-x}", "N-M 或 N-"},
    {"range_from_zero", "01 02 {sum 0-1}", 7, "{sum 0-1}", "第 1 到第 2 个字节之间"},
    {"range_reaching_the_piece", "01 02 {sum 1-3}", 7, "{sum 1-3}", "第 1 到第 2 个字节之间"},
    {"range_past_the_code", "01 02 {sum 1-99999999999999999999}", 7, "{sum 1-99999999999999999999}",
     "第 1 到第 2 个字节之间"},
    {"open_range_past_the_piece", "01 02 {sum 3-}", 7, "{sum 3-}", "第 1 到第 2 个字节之间"},
    {"range_backwards", "01 02 03 {sum 3-2}", 10, "{sum 3-2}", "起点在终点之后"},
    {"nothing_before", "{sum} 01", 1, "{sum}", "前面没有字节"},
    {"nothing_before_in_text", "{xor}<CR>", 1, "{xor}", "前面没有字节"},
    {"crc_short_of_six_bytes", "BE EF 03 06 00 {crc-hitachi} 01 00 00 60 01", 16, "{crc-hitachi}",
     "这里只有 5 个"},
    {"crc_at_the_end", "BE EF 03 06 00 {crc-hitachi}", 16, "{crc-hitachi}", "这里只有 0 个"},
    {"crc_with_a_range", "{crc-hitachi 1-6} 01 00 00 60 01 00", 1, "{crc-hitachi 1-6}", "不带字节范围"},
    {"checksums_taking_each_other", "BE EF 03 06 00 {crc-hitachi} 01 00 00 60 01 {sum}", 16, "{crc-hitachi}",
     "无法计算"},
    {"too_long", Repeat("0A", 124) + " {crc-hitachi}", 373, "{crc-hitachi}", "第 126 个"},
    // A number stands apart from a checksum, and a mistyped code with one is not taken for text.
    {"number_touching", "01 A1{sum}", 4, "A1", "分开"},
    {"typo_is_no_text", "02 AI {sum}", 4, "AI", "不是十六进制字节"},
    {"brace_outside_quotes_in_text", "PWR{<CR>", 4, "{<CR>", "花括号没有闭合"},
};

void PrintTo(const CRefusalCase& c, std::ostream* os) {
    *os << c.label;
}

class CodeChecksumRefusal : public ::testing::TestWithParam<CRefusalCase> {};

TEST_P(CodeChecksumRefusal, NamesThePiece) {
    const CRefusalCase& c = GetParam();
    const CCodeParse parse = ParseCodeText(c.typed);
    ASSERT_FALSE(parse.ok) << CodeHex(parse.bytes);
    EXPECT_EQ(parse.refusal.position, c.position) << parse.refusal.reason;
    EXPECT_EQ(parse.refusal.piece, c.piece) << parse.refusal.reason;
    EXPECT_NE(parse.refusal.reason.find(c.because), std::string::npos) << parse.refusal.reason;
}

INSTANTIATE_TEST_SUITE_P(Pieces, CodeChecksumRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The Add dialog's preview shows the computed bytes, which are what is stored.
TEST(CodeChecksum, PreviewShowsTheComputedBytes) {
    const CCodePreview preview = PreviewCode("BE EF 03 06 00 {crc-hitachi} 01 00 00 60 01 00");
    ASSERT_TRUE(preview.ok);
    EXPECT_EQ(preview.hexLine, "BE EF 03 06 00 BA D2 01 00 00 60 01 00");
    EXPECT_EQ(preview.textLine.rfind("13/125 字节", 0), 0u) << preview.textLine;
    const CCodePreview refused = PreviewCode("02 03 {sum 1-3}");
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.hexLine.rfind("第 7 个字符“{sum 1-3}”：", 0), 0u) << refused.hexLine;
}

} // namespace

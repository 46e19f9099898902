// Codes as people type them: every form the manuals use, the reading that wins when a text could mean two
// things, and each refusal with the place and the piece it names.
#include "CodeText.h"
#include "ModelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Repeat(const std::string& piece, int count, const std::string& between = " ") {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += (i ? between : std::string()) + piece;
    }
    return out;
}

// Every byte: the sixteen digits in either case, and -1 for all the rest (bytes above 7F included, which
// are negative as char).
TEST(HexDigitValue, GivesEachDigitsValueAndMinusOneForEveryOtherByte) {
    const std::string upper = "0123456789ABCDEF";
    const std::string lower = "0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const std::size_t at = std::min(upper.find(c), lower.find(c));
        EXPECT_EQ(HexDigitValue(c), at == std::string::npos ? -1 : static_cast<int>(at)) << b;
    }
}

struct CReadCase {
    const char* label;
    std::string text;
    std::string hex;      // the bytes read, or "" when refused
    std::size_t position; // for a refusal: its 1-based character, else 0
    std::string piece;    // and the piece it names
};

const std::string kPon = "02 50 4F 4E 03";

const CReadCase kReadCases[] = {
    // Hex, as model files and most manuals write it.
    {"spaced", "02 50 4F 4E 03", kPon, 0, ""},
    {"lower_case", "02 50 4f 4e 03", kPon, 0, ""},
    {"one_digit_bytes", "2 50 4f 4e 3", kPon, 0, ""},
    {"blank_runs_and_line_end", "\t02  50 4F\t4E 03\r\n", kPon, 0, ""},
    {"joined", "02504F4E03", kPon, 0, ""},
    {"joined_and_spaced", "0250 4F4E 03", kPon, 0, ""},
    {"bare_12_is_hex", "12", "12", 0, ""},
    {"suffix_h", "7Eh 50h 4Eh 0Dh", "7E 50 4E 0D", 0, ""},
    {"suffix_h_one_digit", "2h DH", "02 0D", 0, ""},
    {"prefix_0x_commas", "0x02,0x50,0x4F", "02 50 4F", 0, ""},
    {"prefix_0x_spaced", "0X02 0x50 0x4f", "02 50 4F", 0, ""},
    {"prefix_dollar", "$02 $50 $4F", "02 50 4F", 0, ""},
    {"escaped_hex_joined", "\\x02\\x50\\x4F", "02 50 4F", 0, ""},
    {"escaped_hex_one_digit", "\\x2\\X50", "02 50", 0, ""},
    {"dotted", "02.00.00.51.0A", "02 00 00 51 0A", 0, ""},
    // Decimal: only with commas or in brackets.
    {"comma_decimal", "2,80,79,78,3", kPon, 0, ""},
    {"comma_decimal_spaced", "2, 80, 79, 78, 3", kPon, 0, ""},
    {"comma_decimal_255", "0,255,010", "00 FF 0A", 0, ""},
    {"comma_with_prefixed_hex", "0x02,80,$4F", "02 50 4F", 0, ""},
    {"bracket_decimal", "<13> (13) [13]", "0D 0D 0D", 0, ""},
    // Quoted text and its escapes.
    {"quoted_with_escape", "\"PWR ON\\r\"", "50 57 52 20 4F 4E 0D", 0, ""},
    {"single_quoted", "'PWR ON'", "50 57 52 20 4F 4E", 0, ""},
    {"quoted_escapes", "\"\\n\\t\\0\\\\\\\"\\'\\x7e\\x7\"", "0A 09 00 5C 22 27 7E 07", 0, ""},
    {"quoted_brackets_are_plain", "\"<CR>\"", "3C 43 52 3E", 0, ""},
    {"quoted_other_quote_plain", "\"it's\"", "69 74 27 73", 0, ""},
    {"quoted_then_hex", "\"PWR ON\" 0D", "50 57 52 20 4F 4E 0D", 0, ""},
    {"quoted_touching_name", "\"PWR ON\"<CR>", "50 57 52 20 4F 4E 0D", 0, ""},
    {"quoted_comma_decimal", "\"PWR ON\",13", "50 57 52 20 4F 4E 0D", 0, ""},
    {"empty_quotes", "\"\" 01", "01", 0, ""},
    // Control names, any case.
    {"names_and_hex", "<STX> 50 4F 4E <ETX>", kPon, 0, ""},
    {"names_any_case", "<cr>[Lf]<esc><del><sp><tab><nul>", "0D 0A 1B 7F 20 09 00", 0, ""},
    // Lines of text with names, bracketed decimals or escapes.
    {"text_with_cr", "PWR ON<CR>", "50 57 52 20 4F 4E 0D", 0, ""},
    {"text_with_square_cr", "PWR ON[CR]", "50 57 52 20 4F 4E 0D", 0, ""},
    {"text_with_escape", "PWR ON\\r", "50 57 52 20 4F 4E 0D", 0, ""},
    {"text_between_names", "<STX>PON<ETX>", kPon, 0, ""},
    {"number_touching_name_is_text", "<STX>50<ETX>", "02 35 30 03", 0, ""},
    {"pjlink", "%1POWR 1\\r", "25 31 50 4F 57 52 20 31 0D", 0, ""},
    {"parenthesised_text", "(PWR1)<CR>", "28 50 57 52 31 29 0D", 0, ""},
    {"text_with_decimal", "PWR ON(13)", "50 57 52 20 4F 4E 0D", 0, ""},
    {"text_trimmed_blanks_kept", "  A B<CR>  ", "41 20 42 0D", 0, ""},
    {"text_plain_brackets", "a<b [ (x<LF>", "61 3C 62 20 5B 20 28 78 0A", 0, ""},
    {"text_odd_brackets_plain", "A<1A>[2B]\\r", "41 3C 31 41 3E 5B 32 42 5D 0D", 0, ""},
    {"text_commas_plain", "PWR,1<CR>", "50 57 52 2C 31 0D", 0, ""},
    // Nothing at all is no command.
    {"empty", "", "", 0, ""},
    {"blanks_only", " \t ", "", 0, ""},
    // Limits.
    {"125_bytes", Repeat("0A", 125), Repeat("0A", 125), 0, ""},
    {"125_joined", Repeat("AB", 125, ""), Repeat("AB", 125), 0, ""},
    {"126_bytes", Repeat("0A", 126), "", 376, "0A"},
    {"126_joined", Repeat("AB", 126, ""), "", 251, "AB"},
    {"126_in_quotes", "\"" + std::string(126, 'x') + "\"", "", 127, "x"},
    // Refusals, each at its piece.
    {"odd_joined", "02 504", "", 4, "504"},
    {"three_digits", "123", "", 1, "123"},
    {"0x_alone", "01 0x", "", 4, "0x"},
    {"0x_three_digits", "0x100", "", 1, "0x100"},
    {"dollar_alone", "$ 01", "", 1, "$"},
    {"h_three_digits", "100h", "", 1, "100h"},
    {"escaped_hex_without_digits", "\\x", "", 1, "\\x"},
    {"decimal_over_255_bracket", "<256>", "", 1, "<256>"},
    {"decimal_over_255_comma", "1,256", "", 3, "256"},
    {"hex_letters_with_commas", "02,50,4F", "", 7, "4F"},
    {"unclosed_quote", "01 \"PWR ON", "", 4, "\"PWR ON"},
    {"unclosed_quote_with_name", "\"PWR ON<CR>", "", 1, "\"PWR ON<CR>"},
    {"unknown_escape_in_quotes", "\"A\\qB\"", "", 3, "\\q"},
    {"tab_in_quotes", "\"A\tB\"", "", 3, "\t"},
    {"unknown_name", "PWR<FOO>", "", 4, "<FOO>"},
    {"unknown_name_alone", "<FOO> 01", "", 1, "<FOO>"},
    {"word_without_marker", "PWR ON", "", 1, "PWR"},
    {"typo_letter_o", "0O 50", "", 1, "0O"},
    {"text_unknown_escape", "PWR\\q<CR>", "", 4, "\\q"},
    {"text_with_tab", "PWR\tON<CR>", "", 4, "\t"},
    {"non_ascii_in_quotes", "\"开机\"", "", 2, "开"},
    {"non_ascii_in_text", "PWR<CR>é", "", 8, "é"},
    {"non_ascii_after_hex", "02 50 ０3", "", 7, "０"},
    {"invalid_utf8", "02 \xFF", "", 4, "\xFF"},
    {"raw_control_byte", "02\x01", "", 3, "\x01"},
    {"raw_delete", "\x7F", "", 1, "\x7F"},
    {"raw_delete_in_quotes", "\"A\x7F\"", "", 3, "\x7F"},
    {"overlong_utf8", "01 \xE0\x80\x80", "", 4, "\xE0"},
    {"surrogate_utf8", "01 \xED\xA0\x80", "", 4, "\xED"},
    {"overlong_two_bytes", "\xC1\xBF", "", 1, "\xC1"},
    {"utf8_four_bytes", "\xF0\x9F\x98\x80", "", 1, "\xF0\x9F\x98\x80"},
    // Where a piece ends: \x takes two digits at most, a comma in quotes is text, a number touching a
    // bracket or a quote is no number.
    {"escaped_hex_two_digits_in_quotes", "\"\\x414\"", "41 34", 0, ""},
    {"escaped_hex_two_digits_in_text", "A\\x414", "41 41 34", 0, ""},
    {"escaped_hex_then_separator", "\\x41 4", "41 04", 0, ""},
    {"comma_in_quotes_is_text", "\"A,B\" 13", "41 2C 42 13", 0, ""},
    {"comma_in_single_quotes_is_text", "'A,B' 13", "41 2C 42 13", 0, ""},
    {"comma_after_escaped_quote_is_text", "\"A\\\"B,C\" 13", "41 22 42 2C 43 13", 0, ""},
    {"number_after_name_is_text", "<STX>00", "02 30 30", 0, ""},
    {"number_before_name_is_text", "00<ETX>", "30 30 03", 0, ""},
    {"number_after_quote_refused", "\"A\"12", "", 4, "12"},
    {"number_before_quote_refused", "12\"A\"", "", 1, "12"},
    {"number_after_escape_is_text", "\\x0212", "02 31 32", 0, ""},
};

void PrintTo(const CReadCase& c, std::ostream* os) {
    *os << c.label;
}

class CodeTextRead : public ::testing::TestWithParam<CReadCase> {};

TEST_P(CodeTextRead, GivesTheBytesOrTheBadPiece) {
    const CReadCase& c = GetParam();
    const CCodeParse parse = ParseCodeText(c.text);
    if (c.position == 0) {
        ASSERT_TRUE(parse.ok) << DescribeRefusal(parse.refusal);
        EXPECT_EQ(CodeHex(parse.bytes), c.hex);
    } else {
        ASSERT_FALSE(parse.ok) << CodeHex(parse.bytes);
        EXPECT_EQ(parse.refusal.position, c.position) << parse.refusal.reason;
        EXPECT_EQ(parse.refusal.piece, c.piece) << parse.refusal.reason;
        EXPECT_FALSE(parse.refusal.reason.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, CodeTextRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Whatever today's check takes from a model file, the reader takes as the same bytes.
TEST(CodeText, ReadsTheModelFileFormAsTodaysCheck) {
    const std::string texts[] = {
        "",
        "02 50 4F 4E 03",
        "aa BB cC",
        "0 1 f F",
        "\t02\t\t50  4f ",
        "00 FF 7f 80",
        Repeat("ff", 125),
        Repeat("1", 125, "\t"),
    };
    for (const std::string& text : texts) {
        std::string normalised;
        ASSERT_EQ(CheckCodeText(text, normalised), "") << text;
        std::vector<std::uint8_t> expected;
        std::istringstream pieces(normalised);
        for (std::string piece; pieces >> piece;) {
            expected.push_back(static_cast<std::uint8_t>(std::stoul(piece, nullptr, 16)));
        }
        const CCodeParse parse = ParseCodeText(text);
        ASSERT_TRUE(parse.ok) << text;
        EXPECT_EQ(parse.bytes, expected) << text;
    }
}

TEST(CodeText, WritesHexAndShowsTextQuotedWithControlBytesNamed) {
    const std::vector<std::uint8_t> bytes = {0x02, 'P',  'O',  'N',  0x03, 0x0D, 0x0A, 0x20,
                                             0x7F, 0x80, 0xFF, 0x0C, 0x00, '"',  '\\', '<'};
    EXPECT_EQ(CodeHex(bytes), "02 50 4F 4E 03 0D 0A 20 7F 80 FF 0C 00 22 5C 3C");
    EXPECT_EQ(CodeShownText(bytes), "<STX>\"PON\"<ETX><CR><LF>\" \"<DEL><128><255><FF><NUL>\"\\\"\\\\<\"");
    EXPECT_EQ(CodeHex({}), "");
    EXPECT_EQ(CodeShownText({}), "");
}

// The shown text of every byte, alone and between letters and digits, reads back as the same bytes.
TEST(CodeText, ShownTextReadsBackAsTheSameBytes) {
    const std::vector<std::vector<std::uint8_t>> around = {{}, {'A'}, {'1'}, {0x0D}, {0xBE}};
    for (int b = 0; b <= 0xFF; ++b) {
        for (const auto& before : around) {
            for (const auto& after : around) {
                std::vector<std::uint8_t> bytes = before;
                bytes.push_back(static_cast<std::uint8_t>(b));
                bytes.insert(bytes.end(), after.begin(), after.end());
                const std::string shown = CodeShownText(bytes);
                const CCodeParse back = ParseCodeText(shown);
                ASSERT_TRUE(back.ok) << shown << ": " << DescribeRefusal(back.refusal);
                ASSERT_EQ(CodeHex(back.bytes), CodeHex(bytes)) << shown;
            }
        }
    }
    // Text a manual writes comes back in the shown form, which reads as the same bytes again.
    for (const char* typed : {"PWR ON<CR>", "%1POWR 1\\r", "12 34", "\"A,B\" 13", "<STX>00"}) {
        const CCodeParse first = ParseCodeText(typed);
        ASSERT_TRUE(first.ok) << typed;
        EXPECT_EQ(ParseCodeText(CodeShownText(first.bytes)).bytes, first.bytes) << typed;
    }
}

TEST(CodeText, PreviewKeepsTheCountBeforeTheText) {
    const CCodePreview preview = PreviewCode("\"PWR ON\" 0D");
    ASSERT_TRUE(preview.ok);
    EXPECT_EQ(preview.hexLine, "50 57 52 20 4F 4E 0D");
    EXPECT_EQ(preview.textLine, "7/125 字节  \"PWR ON\"<CR>");
    EXPECT_EQ(PreviewCode("").textLine, "0/125 字节");
}

TEST(CodeText, DescribesARefusalWithItsPlaceAndPiece) {
    const CCodeParse parse = ParseCodeText("02 0x");
    ASSERT_FALSE(parse.ok);
    const std::string line = DescribeRefusal(parse.refusal);
    EXPECT_EQ(line.rfind("第 4 个字符“0x”：", 0), 0u) << line;
    // A control character in the piece is shown escaped, never passed on.
    EXPECT_NE(DescribeRefusal(ParseCodeText("\"A\tB\"").refusal).find("“\\t”"), std::string::npos);
}

} // namespace

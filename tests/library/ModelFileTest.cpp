#include "ModelFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace std::string_literals;

namespace {

struct LookupCase {
    const char* name;
    std::string text;
    std::string key;
    int result;
    std::string value; // expected value; "<unchanged>" stays in the output on -1
};

class KeyValueLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(KeyValueLookup, FindsTheFirstKeyAtALineStartUpToTheLineEnd) {
    const LookupCase& c = GetParam();
    std::string value = "<unchanged>";
    EXPECT_EQ(GetKeyValue(c.text, c.key, value), c.result);
    EXPECT_EQ(value, c.value);
}

const LookupCase kLookupCases[] = {
    {"plain", "BaudRate=9600\r\nParity=0\r\n", "Parity=", 0, "0"},
    {"first_line", "BaudRate=9600\r\nParity=0\r\n", "BaudRate=", 0, "9600"},
    {"key_twice_takes_first", "Open=AA\r\nOpen=BB\r\n", "Open=", 0, "AA"},
    // A key counts only at the start of a line: inside a longer word or behind a comment it is text.
    {"inside_longer_word", "XOpen=11\r\nOpen=22\r\n", "Open=", 0, "22"},
    {"behind_a_comment", "; was: Open=FF\r\nOpen=22\r\n", "Open=", 0, "22"},
    {"only_inside_a_word", "XOpen=11\r\n", "Open=", -1, "<unchanged>"},
    {"blanks_before_the_key", "  \tOpen=33\r\n", "Open=", 0, "33"},
    // LF files read as CR LF files do; so do files whose lines end in CR alone.
    {"lf_lines", "Open=AA\nClose=BB\nRgb=CC\r\n", "Close=", 0, "BB"},
    {"lf_value_ends_at_lf", "Open=AA\nClose=BB\n", "Open=", 0, "AA"},
    {"cr_lines", "Open=AA\rClose=BB\r", "Close=", 0, "BB"},
    {"last_line_without_line_end", "Parity=0\r\nDefine=02 03", "Define=", 0, "02 03"},
    // A UTF-8 byte-order mark before the first key is no part of the line.
    {"bom_before_first_key",
     "\xEF\xBB\xBF"
     "BaudRate=9600\r\n",
     "BaudRate=", 0, "9600"},
    {"bom_only_at_the_start",
     "Parity=0\r\n\xEF\xBB\xBF"
     "Open=02\r\n",
     "Open=", -1, "<unchanged>"},
    {"empty_value_is_found", "BaudRate=\r\nParity=0\r\n", "BaudRate=", 0, ""},
    {"missing_key", "Parity=0\r\n", "BaudRate=", -1, "<unchanged>"},
    {"case_sensitive", "baudrate=9600\r\n", "BaudRate=", -1, "<unchanged>"},
    {"surrounding_blanks_trimmed", "Open= \t02 50  \t\r\n", "Open=", 0, "02 50"},
    {"inner_blanks_kept", "Open=02  50\r\n", "Open=", 0, "02  50"},
    {"nul_cuts_the_text", "Parity=1\r\n\0Open=02\r\n"s, "Open=", -1, "<unchanged>"},
    {"nul_ends_a_value", "Open=02\0 03\r\n"s, "Open=", 0, "02"},
    // 0xB4 0x4F is one GBK character whose trail byte is the letter O: no line begins there.
    {"gbk_trail_byte_is_not_a_match", "\xB4Open=11\r\nOpen=22\r\n", "Open=", 0, "22"},
    {"gbk_text_before_the_key_on_its_line", "\xC9\xCF Open=33\r\n", "Open=", -1, "<unchanged>"},
    {"lead_byte_at_end", "Open=44\r\n\xB4", "Open=", 0, "44"},
    {"gbk_value_kept_as_bytes", "Open=\xD6\xD0\xCE\xC4\r\n", "Open=", 0, "\xD6\xD0\xCE\xC4"},
    {"empty_text", "", "Open=", -1, "<unchanged>"},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyValueLookup, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

const char kTemplate[] = "BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";

TEST(FillRule, WritesEveryValueWithCrLfLines) {
    CModelValues v{"19200", "EVEN", "02 50 4F 4E 03", "02 50 4F 46 03", "AA", "bb cc"};
    EXPECT_EQ(FillTemplate(kTemplate, v), "BaudRate=19200\r\nParity=2\r\nOpen=02 50 4F 4E 03\r\n"
                                          "Close=02 50 4F 46 03\r\nRgb=AA\r\nDefine=bb cc\r\n");
}

TEST(FillRule, NothingChosenLeavesBaudEmptyAndParityZero) {
    EXPECT_EQ(FillTemplate(kTemplate, CModelValues{}),
              "BaudRate=\r\nParity=0\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n");
}

TEST(FillRule, ParityNamesAreComparedExactly) {
    // The codes the loader reads back as the main dialog's parity list (kParityNames).
    const std::pair<const char*, const char*> cases[] = {{"NONE", "0"}, {"ODD", "1"},    {"EVEN", "2"},
                                                         {"MARK", "3"}, {"SPACE", "4"},  {"odd", "0"},
                                                         {"Mark", "0"}, {"SPACE ", "0"}, {"", "0"}};
    for (const auto& [name, digit] : cases) {
        EXPECT_EQ(ParityDigit(name), digit) << name;
    }
}

TEST(FillRule, KeepsOtherLinesAndTurnsLfIntoCrLf) {
    const std::string tpl = "; projector codes\nBaudRate=\nParity=\n\nOpen=\nClose=\nRgb=\nDefine=\nNote=x";
    CModelValues v{"9600", "NONE", "01", "", "", ""};
    EXPECT_EQ(FillTemplate(tpl, v),
              "; projector "
              "codes\r\nBaudRate=9600\r\nParity=0\r\n\r\nOpen=01\r\nClose=\r\nRgb=\r\nDefine=\r\nNote=x");
}

TEST(FillRule, KeyTwiceGetsTheValueAtBothPlaces) {
    CModelValues v{"9600", "ODD", "AA", "", "", ""};
    EXPECT_EQ(FillTemplate("Open=\r\nOpen=\r\n", v), "Open=AA\r\nOpen=AA\r\n");
}

TEST(FillRule, TemplateValueStaysBehindTheNewOne) {
    CModelValues v{"19200", "", "", "", "", ""};
    EXPECT_EQ(FillTemplate("BaudRate=9600\r\n", v), "BaudRate=192009600\r\n");
}

TEST(FillRule, InsertedTextIsNotSearchedAgain) {
    // The value itself holds the key; a replacement that searched its own output would never end.
    CModelValues v{"", "", "Open=", "", "", ""};
    EXPECT_EQ(FillTemplate("Open=\r\n", v), "Open=Open=\r\n");
}

TEST(FillRule, TextEndsAtNulOrCtrlZ) {
    CModelValues v{"9600", "", "", "", "", ""};
    EXPECT_EQ(FillTemplate("BaudRate=\r\n\0Parity=\r\n"s, v), "BaudRate=9600\r\n");
    EXPECT_EQ(FillTemplate("BaudRate=\r\n\x1AParity=\r\n"s, v), "BaudRate=9600\r\n");
}

TEST(FillRule, MultibyteAwareReplacement) {
    // The trail byte of 0xB4 0x52 is 'R'; "Rgb=" must only be replaced where it really stands.
    CModelValues v{"", "", "", "", "11", ""};
    EXPECT_EQ(FillTemplate("\xB4Rgb=\r\nRgb=\r\n", v), "\xB4Rgb=\r\nRgb=11\r\n");
}

TEST(FillRule, OnlyKeysAtTheStartOfALineAreFilled) {
    CModelValues v{"", "", "AA", "", "", ""};
    EXPECT_EQ(FillTemplate("XOpen=\r\n; Open= is power on\r\n  Open=\r\n", v),
              "XOpen=\r\n; Open= is power on\r\n  Open=AA\r\n");
}

TEST(TextMode, LoneCrSurvivesAndCrLfRoundTrips) {
    EXPECT_EQ(TextModeDecode("a\r\nb\rc\n"), "a\nb\rc\n");
    EXPECT_EQ(TextModeEncode("a\nb\rc\n"), "a\r\nb\rc\r\n");
}

// The edit rule: only the bytes of the six values change.
struct ReplaceCase {
    const char* name;
    std::string file;
    std::string expected;
};

const CModelValues kEdited{"9600", "ODD", "02 50 4F 4E 03", "", "AA", "0D"};

const ReplaceCase kReplaceCases[] = {
    {"every_value_in_place", "BaudRate=19200\r\nParity=2\r\nOpen=01\r\nClose=02\r\nRgb=03\r\nDefine=04\r\n",
     "BaudRate=9600\r\nParity=1\r\nOpen=02 50 4F 4E 03\r\nClose=\r\nRgb=AA\r\nDefine=0D\r\n"},
    // GBK comment, other keys, blank before a key, LF and CR LF lines, a value with trailing blanks, a key
    // inside a line: all of it stays byte for byte.
    {"other_lines_and_bytes_kept",
     "; \xB0\xAE\xC6\xD5\xC9\xFA\r\n[Model]\nNote=x; Open=no\r\n  BaudRate=115200  \r\nParity=0\n"
     "Open=\r\nClose=02 50\r\nRgb=\r\nDefine=\r\nTail=\xD6\xD0",
     "; \xB0\xAE\xC6\xD5\xC9\xFA\r\n[Model]\nNote=x; Open=no\r\n  BaudRate=9600\r\nParity=1\n"
     "Open=02 50 4F 4E 03\r\nClose=\r\nRgb=AA\r\nDefine=0D\r\nTail=\xD6\xD0"},
    {"second_line_of_a_key_is_not_the_value",
     "BaudRate=1\r\nBaudRate=2\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n",
     "BaudRate=9600\r\nBaudRate=2\r\nParity=1\r\nOpen=02 50 4F 4E 03\r\nClose=\r\nRgb=AA\r\nDefine=0D\r\n"},
    {"utf8_bom_kept_and_last_line_without_end",
     "\xEF\xBB\xBF"
     "BaudRate=1\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=FF",
     "\xEF\xBB\xBF"
     "BaudRate=9600\r\nParity=1\r\nOpen=02 50 4F 4E 03\r\nClose=\r\nRgb=AA\r\nDefine=0D"},
    {"missing_keys_added_behind_the_text", "[Model]\r\nBaudRate=1\r\nRgb=\r\n; end",
     "[Model]\r\nBaudRate=9600\r\nRgb=AA\r\n; end\r\nParity=1\r\nOpen=02 50 4F 4E 03\r\nClose=\r\n"
     "Define=0D\r\n"},
    {"text_behind_a_nul_is_not_read_and_stays",
     "BaudRate=1\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n\0Open=zz"s,
     "BaudRate=9600\r\nParity=1\r\nOpen=02 50 4F 4E 03\r\nClose=\r\nRgb=AA\r\nDefine=0D\r\n\0Open=zz"s},
};

class EditRule : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(EditRule, ChangesOnlyTheValuesBytes) {
    EXPECT_EQ(ReplaceModelValues(GetParam().file, kEdited), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditRule, ::testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditRule, ReadsBackAsTheNewValuesAndAgainUnchanged) {
    const std::string file = "; c\r\nBaudRate=1\r\nParity=4\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";
    const std::string once = ReplaceModelValues(file, kEdited);
    for (const auto& [key, value] :
         {std::pair{"BaudRate=", "9600"}, std::pair{"Parity=", "1"}, std::pair{"Open=", "02 50 4F 4E 03"},
          std::pair{"Close=", ""}, std::pair{"Rgb=", "AA"}, std::pair{"Define=", "0D"}}) {
        std::string read = "<none>";
        EXPECT_EQ(GetKeyValue(once, key, read), 0) << key;
        EXPECT_EQ(read, value) << key;
    }
    EXPECT_EQ(ReplaceModelValues(once, kEdited), once);
}

} // namespace

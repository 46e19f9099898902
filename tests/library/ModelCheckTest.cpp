// The check a model passes before a download may send it, and the template a new model is made from.
#include "ModelCheck.h"
#include "TextParts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins count copies of "0A" with single spaces and puts none at either end, so Bytes(3) is "0A 0A
// 0A" and Bytes(0) is empty. The text already has the spacing of a code as sent, which lets the
// "longest" case use it as both input and expected result.
std::string Bytes(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += i ? " 0A" : "0A";
    }
    return out;
}

// ---- Codes ----

struct CodeCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* label;
    std::string text;
    std::string result; // the code as sent (single spaces), or a part of the refusal
    bool accepted;
};

class CodeCheck : public ::testing::TestWithParam<CodeCase> {};

// Runs once per row of kCodeCases. An accepted text gives an empty reason and its normalised form;
// a refused one gives a reason and must leave the output argument as it was.
TEST_P(CodeCheck, TakesHexBytesSeparatedByBlanks) {
    const CodeCase& c = GetParam();
    // An empty code is a valid accepted result, so an empty start value could not show whether the
    // output was written.
    std::string normalised = "<unchanged>";
    const std::string reason = CheckCodeText(c.text, normalised);
    if (c.accepted) {
        EXPECT_EQ(reason, "");
        EXPECT_EQ(normalised, c.result);
    } else {
        EXPECT_TRUE(Contains(reason, c.result)) << reason;
        EXPECT_EQ(normalised, "<unchanged>");
    }
}

// Digits keep their case and a single digit is not padded: "02 3 4" stays "02 3 4". The limit is
// 125 bytes, tested on both sides. Bytes(130) + " ZZ" breaks two rules and must be refused for
// "ZZ", so a bad piece is reported ahead of the length. In "02\x01" the control byte is no
// separator, so the whole text is one bad piece.
const CodeCase kCodeCases[] = {
    {"empty_means_no_command", "", "", true},
    {"blanks_only", " \t ", "", true},
    {"mixed_case_kept", "02 50 4f 4E 03", "02 50 4f 4E 03", true},
    {"outer_blanks_dropped", "  02 03 ", "02 03", true},
    {"run_of_spaces", "02  50", "02 50", true},
    {"tab_separator", "02\t03", "02 03", true},
    {"one_digit", "02 3 4", "02 3 4", true},
    {"longest", Bytes(125), Bytes(125), true},
    {"too_long", Bytes(126), "有 126 个字节，最多 125 个", false},
    {"letter_o_for_zero", "0O 50", "“0O”", false},
    {"three_digits", "123", "“123”", false},
    {"comma_separated", "01,02", "“01,02”", false},
    {"full_width_digits", "０２", "“０２”", false},
    {"first_bad_piece_named", "02 XX YY", "“XX”", false},
    {"bad_piece_before_the_length", Bytes(130) + " ZZ", "“ZZ”", false},
    {"control_byte_shown_escaped", "02\x01", "“02\\x01”", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, CodeCheck, ::testing::ValuesIn(kCodeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Baud rate and parity ----

TEST(SettingsCheck, BaudRateIsAWholeNumberFromOneToFourMillion) {
    // Blanks around the number are dropped and leading zeros do not make it octal: "009600" is
    // 9600. Both ends of the range, 1 and 4000000, are accepted.
    const std::pair<const char*, std::uint32_t> good[] = {{"9600", 9600},       {"1", 1},
                                                          {"4000000", 4000000}, {"12345", 12345},
                                                          {" 9600\t", 9600},    {"009600", 9600}};
    for (const auto& [text, rate] : good) {
        std::uint32_t value = 0;
        EXPECT_EQ(CheckBaudRateText(text, value), "") << text;
        EXPECT_EQ(value, rate) << text;
    }
    // Just outside the range are 0 and 4000001, while 99999999999 does not fit 32 bits at all.
    // Signs, inner blanks, units, hex and decimals are refused too.
    for (const char* text : {"", "0", "4000001", "99999999999", "-9600", "+9600", "abc", "9600 baud", "96 00",
                             "0x2580", "9600.0"}) {
        // No refused text stands for 7, so finding it afterwards shows that the output was not
        // touched.
        std::uint32_t value = 7;
        EXPECT_NE(CheckBaudRateText(text, value), "") << text;
        EXPECT_EQ(value, 7u) << text;
    }
}

TEST(SettingsCheck, ParityIsACodeFromZeroToFour) {
    for (std::uint32_t code = 0; code <= 4; ++code) {
        // 9 is no parity code, so even code 0 has to be written for the comparison to hold.
        std::uint32_t value = 9;
        EXPECT_EQ(CheckParityText(std::to_string(code), value), "");
        EXPECT_EQ(value, code);
    }
    // 4294967296 is 2^32: cut to 32 bits it would become 0, a valid code, so the range has to be
    // checked before narrowing. "1 " is the one accepted text in this list and is handled by its
    // own branch.
    for (const char* text : {"", "5", "7", "-1", "1 ", "ODD", "1a", "4294967296"}) {
        std::uint32_t value = 9;
        const std::string reason = CheckParityText(text, value);
        if (std::string(text) == "1 ") {
            EXPECT_EQ(reason, "") << "blanks around a value are no part of it";
            continue;
        }
        EXPECT_NE(reason, "") << text;
        EXPECT_EQ(value, 9u) << text;
    }
}

// ---- A whole model ----

struct ModelCase {
    const char* label;
    std::string file;
    // Accepted: baud, parity and the four codes as sent. Refused: parts of the one message.
    bool accepted;
    std::uint32_t baud;
    std::uint32_t parity;
    // In the order of kCommands, which the cases fill as Open, Close, Rgb, Define.
    std::string codes[4];
    // A case with one part leaves the second empty, and the test then relies on an empty part
    // counting as contained in the message.
    std::string refusal[2];
};

class ModelCheck : public ::testing::TestWithParam<ModelCase> {};

// Passes the file's bytes through ReadModelText before CheckModel, so line ends, a byte-order mark
// and key lookup are tested together with the value checks.
TEST_P(ModelCheck, ReadsTheFileAndSendsExactlyWhatItSaysOrNothing) {
    const ModelCase& c = GetParam();
    CCheckedModel checked;
    // A marker that no accepted case expects: it must be replaced on success and still be there
    // after a refusal.
    checked.baudRate = 1;
    const std::string problem = CheckModel("PT-LB", ReadModelText(c.file), checked);
    if (c.accepted) {
        // Stops here on a refusal, since comparing fields that were never filled would only add
        // misleading failures.
        ASSERT_EQ(problem, "");
        EXPECT_EQ(checked.baudRate, c.baud);
        EXPECT_EQ(checked.parity, c.parity);
        for (std::size_t i = 0; i < kCommandCount; ++i) {
            EXPECT_EQ(checked.codes[i], c.codes[i]) << kCommands[i].fileKey;
        }
        return;
    }
    EXPECT_EQ(checked.baudRate, 1u) << "a refused model fills nothing";
    // rfind with start position 0 can match only at the very beginning, so this tests that the
    // message opens with the model's name.
    EXPECT_EQ(problem.rfind("型号“PT-LB”的", 0), 0u) << problem;
    for (const std::string& part : c.refusal) {
        EXPECT_TRUE(Contains(problem, part)) << problem << " lacks " << part;
    }
}

// In "key_inside_text_ignored" both "; was: Open=FF" and "XOpen=AA" are passed over and 01 is
// sent. A command whose key is absent or empty gives an empty code, not a refusal, whereas a
// missing baud rate or parity refuses the model.
const ModelCase kModelCases[] = {
    {"crlf",
     "BaudRate=9600\r\nParity=0\r\nOpen=02 50\r\nClose=02 51\r\nRgb=\r\nDefine=AA\r\n",
     true,
     9600,
     0,
     {"02 50", "02 51", "", "AA"},
     {}},
    {"lf",
     "BaudRate=9600\nParity=2\nOpen=02 50 4F 4E 03\nClose=02 50 4F 46 03\n",
     true,
     9600,
     2,
     {"02 50 4F 4E 03", "02 50 4F 46 03", "", ""},
     {}},
    {"bom",
     "\xEF\xBB\xBF"
     "BaudRate=19200\r\nParity=1\r\n",
     true,
     19200,
     1,
     {"", "", "", ""},
     {}},
    {"blank_runs_and_tabs",
     "BaudRate= 9600 \r\n\tParity=0\r\nOpen=02  50\t03\r\n",
     true,
     9600,
     0,
     {"02 50 03", "", "", ""},
     {}},
    {"key_inside_text_ignored",
     "; was: Open=FF\r\nXOpen=AA\r\nBaudRate=4800\r\nParity=0\r\nOpen=01\r\n",
     true,
     4800,
     0,
     {"01", "", "", ""},
     {}},
    {"odd_rate_sent_as_it_is", "BaudRate=12345\r\nParity=4\r\n", true, 12345, 4, {"", "", "", ""}, {}},
    {"lower_case_key_is_missing",
     "baudrate=9600\r\nParity=0\r\n",
     false,
     0,
     0,
     {},
     {"波特率（BaudRate=）是空的"}},
    {"baud_missing", "Parity=0\r\n", false, 0, 0, {}, {"波特率（BaudRate=）是空的"}},
    {"baud_text", "BaudRate=abc\r\nParity=0\r\n", false, 0, 0, {}, {"波特率（BaudRate=）“abc”无效"}},
    {"baud_negative", "BaudRate=-9600\r\nParity=0\r\n", false, 0, 0, {}, {"“-9600”"}},
    {"baud_too_big", "BaudRate=99999999999\r\nParity=0\r\n", false, 0, 0, {}, {"“99999999999”"}},
    {"parity_missing", "BaudRate=9600\r\n", false, 0, 0, {}, {"校验（Parity=）是空的"}},
    {"parity_five", "BaudRate=9600\r\nParity=5\r\n", false, 0, 0, {}, {"校验（Parity=）“5”无效"}},
    {"code_bad_piece",
     "BaudRate=9600\r\nParity=0\r\nClose=0O 50\r\n",
     false,
     0,
     0,
     {},
     {"关机代码（Close=）“0O 50”无效", "“0O”"}},
    {"code_comma",
     "BaudRate=9600\r\nParity=0\r\nRgb=01,02\r\n",
     false,
     0,
     0,
     {},
     {"VGA 代码（Rgb=）", "“01,02”"}},
    {"code_three_digits",
     "BaudRate=9600\r\nParity=0\r\nDefine=123\r\n",
     false,
     0,
     0,
     {},
     {"HDMI 代码（Define=）", "“123”"}},
    {"code_too_long",
     "BaudRate=9600\r\nParity=0\r\nOpen=" + Bytes(126) + "\r\n",
     false,
     0,
     0,
     {},
     {"开机代码（Open=）", "126 个字节"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModelCheck, ::testing::ValuesIn(kModelCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ShownValue, EscapesWhatATerminalOrMessageBoxWouldNotShow) {
    EXPECT_EQ(ShownValue("02 50"), "02 50");
    EXPECT_EQ(ShownValue("a\tb\r\n\x01\x7F"), "a\\tb\\r\\n\\x01\\x7F");
    EXPECT_EQ(ShownValue("中"), "中");
    // 0xD6 opens a two-byte UTF-8 sequence, but 0xD0 is no continuation byte, so each byte is
    // escaped by itself.
    EXPECT_EQ(ShownValue("\xD6\xD0"), "\\xD6\\xD0") << "GBK bytes are not UTF-8";
    EXPECT_EQ(ShownValue("\xE0\x80\x80"), "\\xE0\\x80\\x80") << "an overlong form is no UTF-8";
    EXPECT_EQ(ShownValue("\xED\xA0\x80"), "\\xED\\xA0\\x80") << "nor is a surrogate";
    // 70 characters are cut to the first 60, and the ellipsis marks the cut.
    EXPECT_EQ(ShownValue(std::string(70, 'A')), std::string(60, 'A') + "…");
}

// ---- The template ----

TEST(TemplateCheck, NeedsTheSixKeysEachWithAnEmptyValue) {
    EXPECT_EQ(CheckTemplate("BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n"), "");
    EXPECT_EQ(CheckTemplate("; comment\nBaudRate=\nParity=\nOpen=\nClose=\nRgb=\nDefine="), "");
    // A value already in the template is refused because FillTemplate inserts in front of it:
    // 19200 put before 9600 would read 192009600. The first row expects all the missing keys in
    // one message, and "XOpen=" does not count as the "Open=" line.
    const std::pair<const char*, const char*> refused[] = {
        {"just some text", "BaudRate=、Parity=、Open=、Close=、Rgb=、Define="},
        {"BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\n", "没有以 Define= 开头的行"},
        {"BaudRate=9600\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n", "BaudRate= 后面已经有值"},
        {"BaudRate=\r\nParity=\r\nXOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n", "Open="},
    };
    for (const auto& [text, part] : refused) {
        const std::string problem = CheckTemplate(text);
        EXPECT_TRUE(Contains(problem, part)) << text << ": " << problem;
    }
}

} // namespace

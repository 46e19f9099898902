// The cores' messages through the translation hook: one pattern per message, whose translation may put
// the arguments in another order; without a hook every message is its Chinese source.
#include "Translate.h"
#include "CodeText.h"
#include "ModelCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct CFormatCase {
    const char* name;
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
};

class FormatCases : public ::testing::TestWithParam<CFormatCase> {};

TEST_P(FormatCases, ReplacesEachPlaceholderOnce) {
    const CFormatCase& c = GetParam();
    std::string result;
    switch (c.args.size()) {
    case 0:
        result = text::Format(c.pattern, {});
        break;
    case 1:
        result = text::Format(c.pattern, {c.args[0]});
        break;
    case 2:
        result = text::Format(c.pattern, {c.args[0], c.args[1]});
        break;
    default:
        result = text::Format(c.pattern, {c.args[0], c.args[1], c.args[2]});
        break;
    }
    EXPECT_EQ(result, c.expected);
}

const CFormatCase kFormatCases[] = {
    {"in_order", "第 %1 个字符“%2”", {"4", "0x"}, "第 4 个字符“0x”"},
    {"moved", "%2 at %1", {"4", "0x"}, "0x at 4"},
    {"repeated", "%1 组（sudo adduser $USER %1）", {"dialout"}, "dialout 组（sudo adduser $USER dialout）"},
    {"percent_sign", "100%% of %1", {"x"}, "100% of x"},
    {"placeholder_without_argument", "%1 and %2", {"a"}, "a and %2"},
    // A path that holds "%2" stays as it is: arguments are not read as patterns.
    {"argument_holding_a_placeholder", "%1: %2", {"232Code/%2", "why"}, "232Code/%2: why"},
    {"trailing_percent", "50%", {}, "50%"},
};

INSTANTIATE_TEST_SUITE_P(Patterns, FormatCases, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A translation of a few of the cores' patterns, with the arguments in another order than the Chinese.
const char* FakeEnglish(const char* context, const char* source) {
    struct CRow {
        const char* context;
        const char* source;
        const char* translation;
    };
    static const CRow rows[] = {
        {"CodeText", "第 %1 个字符“%2”：%3", "%3 (at character %1: \"%2\")"},
        {"CodeText", "0x 后面应是一或两位十六进制数字。", "0x needs one or two hex digits."},
        {"ModelCheck", "型号“%1”的%2（%3）“%4”无效：%5", "%5 [%2 %3 = \"%4\" in model %1]"},
        {"ModelCheck", "校验", "parity"},
    };
    for (const CRow& row : rows) {
        if (std::strcmp(context, row.context) == 0 && std::strcmp(source, row.source) == 0) {
            return row.translation;
        }
    }
    return source;
}

class TranslatedCores : public ::testing::Test {
protected:
    void SetUp() override { text::SetTranslateHook(FakeEnglish); }
    void TearDown() override { text::SetTranslateHook(nullptr); }
};

TEST_F(TranslatedCores, ARefusalOfACodePutsItsArgumentsWhereTheTranslationSays) {
    const CCodeParse parse = ParseCodeText("0x");
    ASSERT_FALSE(parse.ok);
    EXPECT_EQ(DescribeRefusal(parse.refusal), "0x needs one or two hex digits. (at character 1: \"0x\")");
}

TEST_F(TranslatedCores, TheModelCheckTranslatesTheFieldNameInsideItsPattern) {
    CModelText model;
    model.baudRate = "9600";
    model.parity = "7";
    CCheckedModel checked;
    const std::string refusal = CheckModel("PT-LB", model, checked);
    // The reason (untranslated here) first, then the field, its key, the value and the model.
    EXPECT_EQ(refusal.find("校验应为 0 到 4 之间的数字"), 0u) << refusal;
    EXPECT_NE(refusal.find("[parity Parity= = \"7\" in model PT-LB]"), std::string::npos) << refusal;
}

TEST(UntranslatedCores, SpeakChineseWithoutAHook) {
    text::SetTranslateHook(nullptr);
    EXPECT_EQ(DescribeRefusal(ParseCodeText("0x").refusal),
              "第 1 个字符“0x”：0x 后面应是一或两位十六进制数字。");
}

} // namespace

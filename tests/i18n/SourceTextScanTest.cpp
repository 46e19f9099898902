// The scanner that finds Chinese literals outside translation markers, on small sources.
#include "SourceTextScan.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the scanner must report exactly these lines, in source order, and an empty
// list means that nothing is reported.
struct CScanCase {
    const char* name;
    const char* source;
    std::vector<int> lines; // the lines of the literals reported
};

class ScanCases : public ::testing::TestWithParam<CScanCase> {};

// Comparing whole vectors catches a missed literal, an extra one and a wrong line number alike.
TEST_P(ScanCases, ReportsOnlyUnmarkedChinese) {
    std::vector<int> lines;
    for (const CUnmarkedText& text : FindUnmarkedChinese(GetParam().source)) {
        lines.push_back(text.line);
    }
    EXPECT_EQ(lines, GetParam().lines);
}

const CScanCase kScanCases[] = {
    {"plain_literal", "f(\"打开\");", {1}},
    {"translate_call", "QCoreApplication::translate(\"Ctx\", \"打开\");", {}},
    {"noop_in_a_table", "const T k[] = {{QT_TRANSLATE_NOOP(\"Ctx\", \"打开\"), 1}};", {}},
    {"tr_call", "tr(\"打开\")", {}},
    {"nested_inside_a_marker", "translate(\"Ctx\", Pick(\"打开\"))", {}},
    {"after_the_marker_closed", "translate(\"Ctx\", \"a\") + \"打开\"", {1}},
    {"joined_pieces_of_a_marked_literal", "translate(\"Ctx\",\n \"a\"\n \"打开\")", {}},
    {"joined_pieces_unmarked", "x = \"a\"\n    \"打开\";", {2}},
    {"a_word_ending_in_tr", "Str(\"打开\")", {1}},
    {"comments_are_skipped", "// \"打开\"\n/* \"关闭\" */ f();", {}},
    {"full_width_punctuation", "f(\"a：b\");", {1}},
    {"quote_inside_a_literal", "f(\"a\\\"b\", \"打开\");", {1}},
    {"character_literal_with_a_quote", "f('\"', \"打开\");", {1}},
    {"latin_only", "f(\"open\");", {}},
    {"raw_literal_with_quotes", "f(R\"x(a \"b\" 打开)x\");\ng(\"关闭\");", {1, 2}},
    {"marked_raw_literal", "translate(\"Ctx\", R\"(\"打开\")\");", {}},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sources, ScanCases, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

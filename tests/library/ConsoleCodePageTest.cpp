// The console's code page: UTF-8 while a command runs, the one before given back once on each way out.
#include "ConsoleCodePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

// A console at code page g_page that takes a new one unless g_refuses; every code page set is kept.
unsigned g_page = 0;
bool g_refuses = false;
std::vector<unsigned> g_set;

unsigned FakeGet() {
    return g_page;
}

bool FakeSet(unsigned page) {
    g_set.push_back(page);
    if (g_refuses) {
        return false;
    }
    g_page = page;
    return true;
}

// As FakeSet, and says so on stderr, where a death test sees it.
bool SetAndSay(unsigned page) {
    std::fprintf(stderr, "set %u;", page);
    std::fflush(stderr);
    return FakeSet(page);
}

struct CodePageCase {
    const char* label;
    unsigned before; // 0: no console
    bool refuses;
    std::vector<unsigned> set; // while it runs and after
};

class ConsoleUtf8 : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(ConsoleUtf8, SetsUtf8AndGivesTheCodePageBackOnce) {
    const CodePageCase& c = GetParam();
    g_page = c.before;
    g_refuses = c.refuses;
    g_set.clear();
    {
        const text::CConsoleUtf8 console({&FakeGet, &FakeSet});
        text::GiveConsoleCodePageBack(); // an exit handler first, the end of the scope after it
    }
    text::GiveConsoleCodePageBack();
    EXPECT_EQ(g_set, c.set);
    EXPECT_EQ(g_page, c.before);
}

const CodePageCase kCodePageCases[] = {
    {"chinese_console", 936, false, {text::kUtf8CodePage, 936}},
    {"no_console", 0, false, {}},
    {"at_utf8_already", text::kUtf8CodePage, false, {}},
    {"console_refuses_utf8", 437, true, {text::kUtf8CodePage}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleUtf8, ::testing::ValuesIn(kCodePageCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Counts the flushes of the stream it stands in for.
class CCountingBuffer : public std::stringbuf {
public:
    int syncs = 0;

protected:
    int sync() override {
        ++syncs;
        return std::stringbuf::sync();
    }
};

CCountingBuffer* g_out = nullptr;
int g_syncsAtSet = -1;

bool SetAfterCounting(unsigned page) {
    g_syncsAtSet = g_out->syncs;
    return FakeSet(page);
}

// Text still in std::cout is written while the console is at UTF-8.
TEST(ConsoleUtf8Flush, OutputGoesOutBeforeTheCodePageComesBack) {
    g_page = 936;
    g_refuses = false;
    CCountingBuffer out;
    g_out = &out;
    std::streambuf* const real = std::cout.rdbuf(&out);
    {
        const text::CConsoleUtf8 console({&FakeGet, &SetAfterCounting});
        g_syncsAtSet = -1;
        std::cout << "已完成";
    }
    std::cout.rdbuf(real);
    EXPECT_EQ(out.str(), "已完成");
    EXPECT_GE(g_syncsAtSet, 1);
    EXPECT_EQ(g_page, 936u);
}

// A Ctrl-C that the command takes (a download's cancel) leaves UTF-8, since the program goes on; the one
// after it, Ctrl-Break and closing the console give the code page back.
TEST(ConsoleUtf8Control, OnlyTheEventThatEndsTheProgramGivesTheCodePageBack) {
    g_page = 936;
    g_refuses = false;
    g_set.clear();
    {
        const text::CConsoleUtf8 console({&FakeGet, &FakeSet});
        text::SetCommandTakesCtrlC(true);
        text::OnConsoleControl(true);
        EXPECT_EQ(g_page, text::kUtf8CodePage);
        text::SetCommandTakesCtrlC(false); // as the command's handler does when it takes one
        text::OnConsoleControl(true);
        EXPECT_EQ(g_page, 936u);
    }
    for (const bool takes : {false, true}) {
        const text::CConsoleUtf8 console({&FakeGet, &FakeSet});
        text::SetCommandTakesCtrlC(takes);
        text::OnConsoleControl(false); // Ctrl-Break or a closed console
        EXPECT_EQ(g_page, 936u) << takes;
    }
    text::SetCommandTakesCtrlC(false);
    EXPECT_EQ(g_set, (std::vector<unsigned>{text::kUtf8CodePage, 936, text::kUtf8CodePage, 936,
                                            text::kUtf8CodePage, 936}));
}

// The ways out that skip the scope's end: exit() and std::terminate (an exception that nothing caught).
TEST(ConsoleUtf8Death, CodePageComesBackWhenTheProgramEndsWithoutLeavingTheScope) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_page = 936;
            const text::CConsoleUtf8 console({&FakeGet, &SetAndSay});
            std::exit(2);
        },
        ::testing::ExitedWithCode(2), "set 65001;set 936;");
    EXPECT_DEATH(
        {
            g_page = 936;
            const text::CConsoleUtf8 console({&FakeGet, &SetAndSay});
            std::terminate();
        },
        "set 65001;set 936;");
}

} // namespace

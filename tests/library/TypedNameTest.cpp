// The check of a typed name among the names of its folder, names as text, and Windows names in UTF-8.
#include "CodeLibrary.h"
#include "FileNames.h"
#include "LibraryFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {

// The text layer played by tables: GBK for 中文, a GBK form for anything but Hangul and emoji.
std::string FakeGbkToUtf8(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            out += bytes[i];
        } else if (bytes.compare(i, 2, "\xD6\xD0") == 0) {
            out += "中";
            ++i;
        } else if (bytes.compare(i, 2, "\xCE\xC4") == 0) {
            out += "文";
            ++i;
        } else {
            out += "\xEF\xBF\xBD";
        }
    }
    return out;
}

bool FakeToGbk(const std::string& text, std::string& gbk) {
    gbk = text;
    const auto lead = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
    return lead != 0xED && lead != 0xEA && lead != 0xF0;
}

const CNameText kText{&FakeGbkToUtf8, nullptr, &FakeToGbk};

TEST(NameAsText, KeepsUtf8ReadsGbkAndEscapesWhatIsNeither) {
    EXPECT_EQ(NameAsText("Epson", &FakeGbkToUtf8), "Epson");
    EXPECT_EQ(NameAsText("中文", &FakeGbkToUtf8), "中文");
    EXPECT_EQ(NameAsText("\xD6\xD0\xCE\xC4", &FakeGbkToUtf8), "中文");
    EXPECT_EQ(NameAsText("A\xFE", &FakeGbkToUtf8), "A\\xFE");
    EXPECT_EQ(NameAsText("\xD6\xD0\xFF"
                         "B",
                         &FakeGbkToUtf8),
              "中\\xFFB");
    EXPECT_EQ(NameAsText("\x80", nullptr), "\\x80");
}

// The lists show a folder's names as text in their order; the look-up finds a name by its bytes, else by
// its text, and of two names with one text the first, as the lists show them: names that sort alike keep
// the folder's order.
TEST(ListedNames, AreSortedByTheirTextAndFoundByBytesThenByTheFirstText) {
    // The fake reads both GBK pairs 82 40 and 81 40 as "\uFFFD@".
    const std::vector<std::string> names = {"b", "\x82\x40", "\xD6\xD0\xCE\xC4", "A", "\x81\x40", "c"};
    const auto caseless = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    };
    std::vector<std::pair<std::string, std::string>> shown;
    for (const CListedName& name : ListedNames(names, &FakeGbkToUtf8, caseless)) {
        shown.emplace_back(name.bytes, name.text);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"A", "A"},
        {"b", "b"},
        {"c", "c"},
        {"\xD6\xD0\xCE\xC4", "中文"},
        {"\x82\x40", "\xEF\xBF\xBD@"},
        {"\x81\x40", "\xEF\xBF\xBD@"},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ListedNames({"b", "B", "a"}, nullptr, nullptr).front().text, "B") << "byte order without one";

    const CFolderNames folder(names, kText);
    const std::pair<const char*, const char*> cases[] = {
        {"中文", "\xD6\xD0\xCE\xC4"},
        {"\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4"},
        {"\x81\x40", "\x81\x40"},
        {"\xEF\xBF\xBD@", "\x82\x40"},
        {"A", "A"},
        {"a", ""},
    };
    for (const auto& [typed, meant] : cases) {
        const std::string* found = folder.Find(typed);
        EXPECT_EQ(found ? *found : std::string(), meant) << typed;
    }
}

TEST(TypedName, ANameOfTheFolderIsKeptUncheckedAndAnyOtherIsChecked) {
    const std::vector<std::string> existing = {"\xD6\xD0\xCE\xC4", "Epson ", "X.ini"};
    // Names on disk, by their bytes or their text, stay as they are.
    for (const char* name : {"中文", "\xD6\xD0\xCE\xC4", "Epson ", "X.ini"}) {
        EXPECT_EQ(CheckTypedName(NameField::Model, name, existing, kText), "") << name;
    }
    EXPECT_EQ(TypedNameBytes("中文", existing, "", kText), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(TypedNameBytes("新", existing, "", kText), "新");
#ifndef _WIN32
    // A new name in a GBK folder takes the folder's form (the fake's GBK is the text itself).
    std::string gbk;
    EXPECT_EQ(TypedNameBytes("新", existing, "\xD6\xD0\xCE\xC4", kText), (FakeToGbk("新", gbk), gbk));
#endif
    EXPECT_NE(CheckTypedName(NameField::Model, "Y.ini", existing, kText), "");
    EXPECT_NE(CheckTypedName(NameField::Brand, "Epson", existing, kText).find("与已有的“Epson ”看起来一样"),
              std::string::npos);
    EXPECT_NE(CheckTypedName(NameField::Brand, "\xED\x95\x9C", {}, kText).find("没有 GBK 编码"),
              std::string::npos);
    // Without the text layer's GBK no name is refused for it.
    EXPECT_EQ(CheckTypedName(NameField::Brand, "\xED\x95\x9C", {}, CNameText{}), "");
}

TEST(Utf16NameText, GivesUtf8OrFailsOnALoneSurrogate) {
    std::string text;
    EXPECT_TRUE(Utf16NameText(u"中文 \U0001F600", text));
    EXPECT_EQ(text, "中文 \xF0\x9F\x98\x80");
    EXPECT_FALSE(Utf16NameText(std::u16string(u"a") + char16_t(0xD800) + u"b", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(Utf16NameText(std::u16string(1, char16_t(0xDC00)), text));
}

#ifdef _WIN32
// A Windows name may hold a lone surrogate, which has no UTF-8 form: the listing leaves it out and says so.
TEST(Utf16NameText, AListingLeavesOutANameThatCannotBeText) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("qarvex-surrogate-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::wstring lone = L"a";
    lone += wchar_t(0xD800);
    lone += L"b.ini";
    for (const std::wstring& name : {lone, std::wstring(L"good.ini")}) {
        std::FILE* file = _wfopen((folder.native() + L"\\" + name).c_str(), L"wb");
        if (!file) {
            // Wine keeps names in UTF-8 on its Unix side and takes no such name; Windows does.
            std::filesystem::remove_all(folder);
            GTEST_SKIP() << "this file system takes no name with a lone surrogate";
        }
        std::fclose(file);
    }
    std::vector<CFolderEntry> entries;
    std::error_code ec;
    ListFolder(NameText(folder), entries, ec);
    EXPECT_EQ(ec, std::make_error_code(std::errc::illegal_byte_sequence));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "good.ini");
    std::vector<std::string> names;
    EXPECT_NO_THROW(ListModelFiles(NameText(folder), names));
    EXPECT_EQ(names, std::vector<std::string>{"good"});
    std::filesystem::remove_all(folder);
}
#endif

} // namespace

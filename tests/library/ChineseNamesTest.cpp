// Chinese brand and model names through the library: listed, added, loaded and deleted. On Windows this
// runs with the Chinese code page (936), as the tool is mostly used: a name the listing gives must open the
// same file again, which a narrow C library call (taking names in the code page) would not.
#include "CodeLibrary.h"
#include "FileNames.h"
#include "LibraryFiles.h"
#include "ModelFile.h"
#include "ModelLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

struct NamesCase {
    const char* label;
    std::string brand;
    std::string model;
};

class ChineseNames : public ::testing::TestWithParam<NamesCase> {
protected:
    void SetUp() override {
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        // The root's own name is Chinese too: every part of a path goes the same way.
        m_root = NameText(fs::temp_directory_path()) + "/qarvex-代码库-" +
                 std::to_string(unit.random_seed()) + "-" + GetParam().label;
        fs::remove_all(NativePath(m_root));
        fs::create_directories(NativePath(m_root));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(NativePath(m_root), ec);
    }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream(NativePath(path), std::ios::binary) << bytes;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    std::string m_root;
};

const char kTemplate[] = "BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";

TEST_P(ChineseNames, AreListedAddedLoadedAndDeleted) {
#ifdef _WIN32
    ASSERT_EQ(GetACP(), 936u) << "run with the Chinese code page (Wine: LANG=zh_CN.UTF-8)";
#endif
    const NamesCase& c = GetParam();
    const std::string brandPath = m_root + "/" + c.brand;
    const std::string other = c.model + "旧";
    // The brand folder as the Add dialog makes it, and a model file that was there before.
    ASSERT_TRUE(fs::create_directory(NativePath(brandPath)));
    WriteFile(ModelPath(brandPath, other), "BaudRate=19200\r\nParity=0\r\nOpen=01\r\n");
    WriteFile(m_root + "/模板.ini", kTemplate);

    std::vector<std::string> names;
    ListBrandFolders(m_root, names);
    EXPECT_EQ(names, std::vector<std::string>{c.brand});

    // Added as the Add dialog adds it: the template copied, filled and committed.
    {
        CStagedFile staged(ModelPath(brandPath, c.model));
        std::string description;
        ASSERT_EQ(CopyIntoStagedFile(m_root + "/模板.ini", staged, description), CopyFailure::None)
            << description;
        FillStagedFile(staged, CModelValues{"9600", "ODD", "02 50 4F 4E 03", "02 50 4F 46 03", "", ""});
        staged.Commit();
    }
    ListModelFiles(brandPath, names);
    EXPECT_EQ(Sorted(names), Sorted({c.model, other}));
#ifdef _WIN32
    // What went to the file system is the names' UTF-16, not their bytes read in the code page.
    std::vector<std::wstring> wide;
    for (const auto& entry : fs::directory_iterator(NativePath(brandPath))) {
        wide.push_back(entry.path().filename().wstring());
    }
    std::sort(wide.begin(), wide.end());
    std::vector<std::wstring> expected{fs::u8path(c.model + ".ini").wstring(),
                                       fs::u8path(other + ".ini").wstring()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(wide, expected);
#endif

    for (const std::string& model : names) {
        const CModelLoad load = LoadModel(brandPath, model, model);
        EXPECT_EQ(load.problem, "") << model;
    }
    const CModelLoad load = LoadModel(brandPath, c.model, c.model);
    EXPECT_EQ(load.checked.baudRate, 9600u);
    EXPECT_EQ(load.checked.parity, 1u);
    EXPECT_EQ(load.checked.codes[Command::PowerOn], "02 50 4F 4E 03");

    EXPECT_EQ(DeleteModelFile(brandPath, c.model), "");
    ListModelFiles(brandPath, names);
    EXPECT_EQ(names, std::vector<std::string>{other});
    try {
        ReadFileBytes(ModelPath(brandPath, c.model));
        FAIL() << "a deleted model was read";
    } catch (const CFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "打开文件：" + ShownPath(ModelPath(brandPath, c.model)) + " 失败：文件不存在。");
    }

    std::vector<CDeleteFailure> failures;
    EXPECT_TRUE(DeleteFolderTree(brandPath, &failures));
    EXPECT_TRUE(failures.empty());
    ListBrandFolders(m_root, names);
    EXPECT_TRUE(names.empty());
}

const NamesCase kNamesCases[] = {
    {"utf8", "爱普生", "投影机 一号"},
    {"mixed", "NEC 日电", "NP-M300X 中文版"},
#ifndef _WIN32
    // On Linux a name is its bytes: a library copied from a Chinese Windows with tools that keep the code
    // page gives GBK names (中文, 型号), which are listed and opened as they are.
    {"gbk_bytes", "\xD6\xD0\xCE\xC4", "\xD0\xCD\xBA\xC5"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, ChineseNames, ::testing::ValuesIn(kNamesCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace

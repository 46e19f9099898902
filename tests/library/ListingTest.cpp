#include "CodeLibrary.h"
#include "ModelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("qarvex-listing-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    void Touch(const fs::path& relative, const std::string& bytes = "") {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative, std::ios::binary) << bytes;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    fs::path m_root;
};

TEST_F(Listing, BrandsAreVisibleFoldersOnly) {
    fs::create_directories(m_root / "Epson");
    fs::create_directories(m_root / "NEC" / "old");
    fs::create_directories(m_root / ".git");
    Touch("readme.txt");
    Touch(".hidden-file");
    std::vector<std::string> names{"stale"};
    ListBrandFolders(m_root.string(), names);
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"Epson", "NEC"}));
}

TEST_F(Listing, ModelsAreFilesWithTheirIniRemoved) {
    for (const char* file :
         {"A.ini", "A.INI", "A.ini.bak", ".ini", "B.txt", ".hidden.ini", "x.inix.ini", "C.Ini.bak"}) {
        Touch(fs::path("Brand") / file);
    }
    fs::create_directories(m_root / "Brand" / "sub.ini");
    std::vector<std::string> names{"stale"};
    ListModelFiles((m_root / "Brand").string(), names);
#ifdef _WIN32
    // Names that differ only in case are one file, which keeps the name it was made with; ".INI" is the
    // model extension as well, since it names the same file as ".ini" there.
    EXPECT_EQ(Sorted(names), Sorted({"A", "A.bak", "", "B.txt", ".hidden", "x.inix", "C.bak"}));
#else
    EXPECT_EQ(Sorted(names), Sorted({"A", "A.INI", "A.bak", "", "B.txt", ".hidden", "x.inix", "C.Ini.bak"}));
#endif
}

// A save writes "." + the file name + ".saving" (or ".saving-N") first: one found in the folder is the
// leftover of a save cut short, which cannot be loaded.
TEST_F(Listing, StagingLeftoversAreNotListed) {
    for (const char* file : {".M.ini.saving", ".M.ini.saving-1", ".M.ini.saving-42", ".x.saving", "M.ini",
                             ".M.ini.saving-", ".M.ini.saving-1a", ".M.ini.saving5", ".M.ini.saving.bak",
                             "M.ini.saving", ".saving", ".hidden.ini"}) {
        Touch(fs::path("Brand") / file);
    }
    std::vector<std::string> names;
    ListModelFiles((m_root / "Brand").string(), names);
    EXPECT_EQ(Sorted(names), Sorted({"M", ".M.saving-", ".M.saving-1a", ".M.saving5", ".M.saving.bak",
                                     "M.saving", ".saving", ".hidden"}));
}

TEST(StagingNames, BelongToTheFileTheyAreNamedAfter) {
    const std::pair<const char*, const char*> own[] = {
        {".M.ini.saving", "M.ini"}, {".M.ini.saving-3", "M.ini"}, {"..M.saving", ".M"}};
    for (const auto& [name, destination] : own) {
        EXPECT_TRUE(IsStagingNameOf(name, destination)) << name << " of " << destination;
    }
    const std::pair<const char*, const char*> others[] = {
        {".MM.ini.saving", "M.ini"}, {".M.ini.saving", "MM.ini"}, {".M.ini.saving", "m.ini"},
        {"M.ini.saving", "M.ini"},   {".M.ini.saving-", "M.ini"}, {".saving", ""},
        {".N.ini.saving", "M.ini"}};
    for (const auto& [name, destination] : others) {
        EXPECT_FALSE(IsStagingNameOf(name, destination)) << name << " of " << destination;
    }
}

// A staging name carries the process that writes it, and a random part: eight lower-case hex digits.
TEST(StagingNames, NameTheProcessThatWritesThem) {
    EXPECT_EQ(StagingName("M.ini", 4242, 0xBEEFu), ".M.ini.saving-4242-0000beef");
    const std::pair<const char*, unsigned long> names[] = {
        {".M.ini.saving-4242-0000beef", 4242},
        {".M.ini.saving-4294967295-ffffffff", 4294967295ul},
        {".M.ini.saving", 0},
        {".M.ini.saving-17", 0},
        // Not the form: the process is left out, the name is then read as an earlier form or none.
        {".M.ini.saving-4242-0000BEEF", 0},
        {".M.ini.saving-4242-beef", 0},
        {".M.ini.saving-99999999999-0000beef", 0},
        {"M.ini.saving-4242-0000beef", 0},
    };
    for (const auto& [name, pid] : names) {
        EXPECT_EQ(StagingProcess(name), pid) << name;
    }
    EXPECT_TRUE(IsStagingNameOf(".M.ini.saving-4242-0000beef", "M.ini"));
    EXPECT_FALSE(IsStagingNameOf(".M.ini.saving-4242-0000beef", "ini.saving-4242"));
    EXPECT_FALSE(IsStagingName(".M.ini.saving-4242-0000BEEF"));
    // The longest a staging name grows beyond its file's name.
    EXPECT_EQ(StagingName("M.ini", 4294967295ul, 0xFFFFFFFFu).size(), std::string("M.ini").size() + 28);
}

TEST_F(Listing, MissingFolderGivesAnEmptyList) {
    std::vector<std::string> names{"stale"};
    ListBrandFolders((m_root / "nothing").string(), names);
    EXPECT_TRUE(names.empty());
    names = {"stale"};
    ListModelFiles((m_root / "nothing").string(), names);
    EXPECT_TRUE(names.empty());
}

TEST_F(Listing, FolderHoldingOnlySubFoldersHasNoModels) {
    fs::create_directories(m_root / "Brand" / "a");
    std::vector<std::string> names;
    ListModelFiles((m_root / "Brand").string(), names);
    EXPECT_TRUE(names.empty());
}

TEST(Paths, UseForwardSlashesAndTheModelExtension) {
    EXPECT_EQ(BrandPath("Epson"), "./232Code/Epson");
    EXPECT_EQ(ModelPath(BrandPath("Epson"), "EB-X41"), "./232Code/Epson/EB-X41.ini");
    // A model file is its name and one ".ini": the file of the model "a.ini" is no second "a".
    EXPECT_EQ(StripModelExtension("a.ini.ini"), "a.ini");
    EXPECT_EQ(StripModelExtension("a.ini.bak"), "a.bak");
}

TEST_F(Listing, ReadFileBytesRefusesLargeFilesAndNamesThePath) {
    Touch("big.ini", std::string(2048, 'x'));
    try {
        ReadFileBytes((m_root / "big.ini").string(), 1024);
        FAIL() << "a file over the limit was read";
    } catch (const CFileError& e) {
        EXPECT_NE(std::string(e.what()).find("big.ini"), std::string::npos);
    }
    EXPECT_EQ(ReadFileBytes((m_root / "big.ini").string(), 2048).size(), 2048u);
    EXPECT_THROW(ReadFileBytes((m_root / "missing.ini").string()), CFileError);
}

TEST_F(Listing, ReadFileBytesKeepsEveryByte) {
    const std::string bytes("Open=\xD6\xD0\r\n\0tail", 14);
    Touch("m.ini", bytes);
    EXPECT_EQ(ReadFileBytes((m_root / "m.ini").string()), bytes);
}

} // namespace

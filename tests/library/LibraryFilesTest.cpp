#include "LibraryFiles.h"
#include "CodeLibrary.h"
#include "FileNames.h"
#include "ModelFile.h"
#include "TextParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// ---- Names ----

struct NameCase {
    const char* label;
    NameField field;
    std::string name;
    const char* refusal; // a part of the message; nullptr when the name is fine
};

class NameCheck : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameCheck, RefusesWhatWouldNotStayInsideItsFolderOrInTheList) {
    const NameCase& c = GetParam();
    const std::string message = CheckName(c.field, c.name);
    if (!c.refusal) {
        EXPECT_EQ(message, "");
        return;
    }
    EXPECT_TRUE(Contains(message, c.refusal)) << message;
    EXPECT_TRUE(Contains(message, c.field == NameField::Brand ? "品牌名称" : "型号名称")) << message;
}

const NameCase kNameCases[] = {
    {"plain_brand", NameField::Brand, "Epson", nullptr},
    {"chinese_brand", NameField::Brand, "爱普生", nullptr},
    {"spaces_and_dots_inside", NameField::Model, "EB X41.v2", nullptr},
    {"hidden_model_is_listed", NameField::Model, ".spare", nullptr},
    {"empty_brand", NameField::Brand, "", "不能为空"},
    {"empty_model", NameField::Model, "", "不能为空"},
    {"dot", NameField::Brand, ".", "“.”"},
    {"dot_dot", NameField::Model, "..", "“..”"},
    {"slash", NameField::Brand, "../Config", "“/”"},
    {"backslash", NameField::Model, "a\\b", "“\\”"},
    {"tab", NameField::Model, "a\tb", "控制字符"},
    {"line_feed", NameField::Brand, "a\nb", "控制字符"},
    {"delete_char", NameField::Brand, "a\x7F", "控制字符"},
    {"hidden_brand", NameField::Brand, ".git", "不能以“.”开头"},
    {"model_holding_ini", NameField::Model, "A.ini.bak", "“.ini”"},
    {"model_ending_in_ini", NameField::Model, "A.ini", "“.ini”"},
    // U+0085 in UTF-8, the names' encoding inside the program on every system.
    {"c1_control", NameField::Model, "a\xC2\x85", "控制字符"},
    // A model file is written under its staging name first: 28 more than the file name, which has ".ini".
    {"model_whose_staging_name_fits", NameField::Model, std::string(223, 'm'), nullptr},
    {"model_whose_staging_name_is_too_long", NameField::Model, std::string(224, 'm'), "太长"},
    {"model_of_a_file_name_that_would_fit", NameField::Model, std::string(250, 'm'), "太长"},
    {"longest_brand", NameField::Brand, std::string(255, 'b'), nullptr},
    {"brand_too_long", NameField::Brand, std::string(256, 'b'), "太长"},
#ifdef _WIN32
    {"windows_colon", NameField::Brand, "C:", "“:”"},
    {"windows_trailing_dot", NameField::Model, "A.", "结尾"},
    {"windows_model_holding_ini_in_capitals", NameField::Model, "A.INI.bak", "“.ini”"},
    // A device name opens the device in every folder: COM1.ini is the serial port.
    {"windows_device_name", NameField::Model, "COM1", "设备名"},
    {"windows_device_name_any_case", NameField::Brand, "nul", "设备名"},
    {"windows_device_name_with_extension", NameField::Model, "aux.old", "设备名"},
    {"windows_device_name_with_superscript", NameField::Model, "LPT¹", "设备名"},
    {"com_ten_is_no_device", NameField::Model, "COM10", nullptr},
    {"device_name_inside_a_name", NameField::Brand, "NUL-Projector", nullptr},
    {"chinese_model_counted_in_characters", NameField::Model,
     [] {
         std::string name;
         for (int i = 0; i < 223; ++i) {
             name += "型";
         }
         return name;
     }(),
     nullptr},
#else
    // A Chinese character is three bytes of UTF-8: 74 of them fit, 75 do not.
    {"chinese_model_counted_in_bytes", NameField::Model,
     [] {
         std::string name;
         for (int i = 0; i < 75; ++i) {
             name += "型";
         }
         return name;
     }(),
     "最多可以有 223 个字节"},
    {"device_names_are_names_on_linux", NameField::Model, "COM1", nullptr},
    {"model_holding_ini_in_capitals", NameField::Model, "A.INI.bak", nullptr},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, NameCheck, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Loaded values ----

TEST(LoadedValues, BaudListPosition) {
    const std::pair<int, int> positions[] = {{1200, 0}, {9600, 3},  {14400, 4}, {115200, 8},
                                             {0, -1},   {9601, -1}, {-1, -1}};
    for (const auto& [rate, position] : positions) {
        EXPECT_EQ(BaudListPosition(rate), position) << rate;
    }
}

// ---- Files ----

class LibraryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("qarvex-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override {
        SetFileOps(nullptr);
        fs::remove_all(m_root);
    }

    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }
    // A path as the file layer's messages show it.
    std::string Shown(const std::string& relative) const { return ShownPath(Path(relative)); }
    void Write(const std::string& relative, const std::string& bytes) const {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(m_root / relative, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& relative) const {
        std::error_code ec;
        return fs::exists(fs::symlink_status(m_root / relative, ec));
    }
    // Every entry below folder, relative to it.
    std::vector<std::string> Entries(const std::string& folder) const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(m_root / folder)) {
            out.push_back(fs::relative(e.path(), m_root / folder).generic_string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Makes a symbolic link at link to target, and checks that there is one. Where the system makes none
    // the test is skipped: Windows makes them only with a privilege (or in developer mode), and Wine's
    // CreateSymbolicLinkW reports success and makes nothing. Elsewhere a link that is not there fails it.
    // MAKE_LINK below leaves the test then.
    void MakeLink(const std::string& target, const std::string& link, bool toFolder) const {
#ifdef _WIN32
        DWORD flags = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
        if (toFolder) {
            flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
        }
        CreateSymbolicLinkW((m_root / link).c_str(), (m_root / target).c_str(), flags);
        if (TypeOf(Path(link), false) != EntryType::Link) {
            GTEST_SKIP() << "no symbolic link can be made here (Windows without the privilege, or Wine)";
        }
#else
        if (toFolder) {
            fs::create_directory_symlink(m_root / target, m_root / link);
        } else {
            fs::create_symlink(m_root / target, m_root / link);
        }
        ASSERT_EQ(TypeOf(Path(link), false), EntryType::Link) << link;
#endif
    }

    fs::path m_root;
};

// Makes the link or leaves the test, skipped or failed as MakeLink says.
#define MAKE_LINK(target, link, toFolder)                                                                    \
    do {                                                                                                     \
        MakeLink(target, link, toFolder);                                                                    \
        if (IsSkipped() || HasFatalFailure()) {                                                              \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)

const char kTemplate[] = "; made by hand\r\nBaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";

TEST_F(LibraryFiles, CopyAndFillAppearOnlyAtCommit) {
    Write("template.ini", kTemplate);
    Write("B/M.ini", "old");
    CStagedFile staged(Path("B/M.ini"));
    std::string description;
    ASSERT_EQ(CopyIntoStagedFile(Path("template.ini"), staged, description), CopyFailure::None);
    FillStagedFile(staged, CModelValues{"9600", "ODD", "02 03", "", "", "AA"});
    EXPECT_EQ(Read("B/M.ini"), "old");
    staged.Commit();
    EXPECT_EQ(Read("B/M.ini"),
              "; made by hand\r\nBaudRate=9600\r\nParity=1\r\nOpen=02 03\r\nClose=\r\nRgb=\r\nDefine=AA\r\n");
    EXPECT_EQ(Entries("B"), (std::vector<std::string>{"M.ini"}));
}

TEST_F(LibraryFiles, CopyTakesEveryByteAcrossBlocks) {
    std::string big;
    for (int i = 0; i < 10000; ++i) {
        big += static_cast<char>(i % 251);
    }
    Write("src.bin", big);
    {
        CStagedFile staged(Path("dst.bin"));
        std::string description;
        ASSERT_EQ(CopyIntoStagedFile(Path("src.bin"), staged, description), CopyFailure::None);
        EXPECT_EQ(staged.ReadAll(), big);
        staged.Commit();
    }
    EXPECT_EQ(Read("dst.bin"), big);
}

TEST_F(LibraryFiles, UncommittedStagingLeavesNothingBehind) {
    Write("B/M.ini", "old");
    {
        CStagedFile staged(Path("B/M.ini"));
        staged.Create();
        staged.Write("new", 3);
        EXPECT_TRUE(fs::exists(staged.StagingPath()));
    }
    EXPECT_EQ(Entries("B"), (std::vector<std::string>{"M.ini"}));
    EXPECT_EQ(Read("B/M.ini"), "old");
}

// A staging name of a process that cannot be running: beyond every system's largest process id.
const char kDeadProcess[] = "4000000000";

std::string OwnProcess() {
    return std::to_string(CurrentProcessId());
}

TEST_F(LibraryFiles, SaveRemovesTheLeftoversOfItsFileOnlyAndNeverAStagingFileBeingWritten) {
    const std::string dead = std::string(".M.ini.saving-") + kDeadProcess + "-0000abcd";
    const std::string live = ".M.ini.saving-" + OwnProcess() + "-1234abcd";
    const std::string stale = ".M.ini.saving-" + OwnProcess() + "-5678abcd";
    for (const std::string& name :
         {std::string(".M.ini.saving"), std::string(".M.ini.saving-1"), std::string(".M.ini.saving-17"), dead,
          live, stale, std::string(".Other.ini.saving"), std::string(".MM.ini.saving"),
          std::string(".M.ini.saving-"), std::string(".M.ini.saving.bak"), std::string("M.ini.saving")}) {
        Write("B/" + name, "left from a crash");
    }
    fs::last_write_time(m_root / "B" / stale, fs::file_time_type::clock::now() -
                                                  std::chrono::seconds(kStagingLeftoverSeconds + 60));
    Write("B/.M.ini.saving-2/inside", "a folder is no leftover");
    CStagedFile staged(Path("B/M.ini"));
    staged.Create();
    const std::string name = fs::path(staged.StagingPath()).filename().string();
    EXPECT_TRUE(IsStagingNameOf(name, "M.ini")) << name;
    EXPECT_EQ(StagingProcess(name), CurrentProcessId()) << name;
    staged.Write("x", 1);
    staged.Commit();
    EXPECT_EQ(Read("B/M.ini"), "x");
    EXPECT_EQ(Read("B/" + live), "left from a crash");
    std::vector<std::string> expected = {live,
                                         ".M.ini.saving-",
                                         ".M.ini.saving-2",
                                         ".M.ini.saving-2/inside",
                                         ".M.ini.saving.bak",
                                         ".MM.ini.saving",
                                         ".Other.ini.saving",
                                         "M.ini",
                                         "M.ini.saving"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries("B"), expected);
}

// A staging file of a running process is its save under way for ten minutes; after that no save keeps it,
// and it is a leftover whoever's it was.
TEST_F(LibraryFiles, AStagingFileOfARunningProcessIsALeftoverOnlyAfterTenMinutes) {
    const std::pair<int, bool> ages[] = {{0, false}, {9 * 60, false}, {11 * 60, true}, {3600, true}};
    for (const auto& [seconds, leftover] : ages) {
        const std::string name = ".M.ini.saving-" + OwnProcess() + "-0000beef";
        Write("B/" + name, "being written");
        fs::last_write_time(m_root / "B" / name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
        EXPECT_EQ(IsStagingLeftover(Path("B"), name), leftover) << seconds << " s old";
        fs::remove(m_root / "B" / name);
    }
}

// The staging file is made by an exclusive create: an entry already at its name, a file or a link, is
// never opened, emptied or written through.
TEST_F(LibraryFiles, ANewFileIsNeverMadeOverAnEntryThatIsThere) {
    Write("B/taken", "someone's bytes");
    Write("outside", "outside bytes");
    int err = 0;
    EXPECT_EQ(CreateNewFile(Path("B/taken"), err), nullptr);
    EXPECT_EQ(err, EEXIST);
    EXPECT_EQ(Read("B/taken"), "someone's bytes");
    MAKE_LINK("outside", "B/link", false);
    err = 0;
    EXPECT_EQ(CreateNewFile(Path("B/link"), err), nullptr);
    EXPECT_EQ(err, EEXIST);
    EXPECT_EQ(Read("outside"), "outside bytes");
    std::FILE* made = CreateNewFile(Path("B/new"), err);
    ASSERT_NE(made, nullptr);
    std::fclose(made);
}

TEST_F(LibraryFiles, EveryStagingFileHasANameOfItsOwn) {
    std::set<std::string> names;
    std::vector<std::unique_ptr<CStagedFile>> files;
    for (int i = 0; i < 50; ++i) {
        files.push_back(std::make_unique<CStagedFile>(Path("M.ini")));
        files.back()->Create();
        names.insert(files.back()->StagingPath());
    }
    EXPECT_EQ(names.size(), 50u);
}

// Two saves of one file at once, as two copies of the tool make them: each writes, reads back and rewrites
// its own staging file, and each commit puts its own bytes in place.
TEST_F(LibraryFiles, TwoSavesOfOneFileAtOnceEachCommitTheirOwnBytes) {
    fs::create_directories(m_root / "B");
    CStagedFile first(Path("B/M.ini"));
    first.Create();
    first.Write("first", 5);
    CStagedFile second(Path("B/M.ini"));
    second.Create();
    second.Write("second", 6);
    first.Rewrite("first again");
    EXPECT_EQ(first.ReadAll(), "first again");
    EXPECT_EQ(second.ReadAll(), "second");
    first.Commit();
    EXPECT_EQ(Read("B/M.ini"), "first again");
    second.Rewrite("2");
    second.Commit();
    EXPECT_EQ(Read("B/M.ini"), "2");
    EXPECT_EQ(Entries("B"), (std::vector<std::string>{"M.ini"}));
}

#ifdef _WIN32
// A leading dot hides nothing on Windows: the staging file is hidden by its attribute, and the file put in
// place is not.
TEST_F(LibraryFiles, StagingFileIsHiddenAndTheFileInPlaceIsNot) {
    CStagedFile staged(Path("M.ini"));
    staged.Create();
    const auto hidden = [](const std::string& path) {
        const DWORD attributes = GetFileAttributesW(NativePath(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    };
    EXPECT_TRUE(hidden(staged.StagingPath()));
    staged.Write("x", 1);
    staged.Commit();
    EXPECT_FALSE(hidden(Path("M.ini")));
    EXPECT_EQ(Read("M.ini"), "x");
}
#endif

TEST_F(LibraryFiles, RewriteShortensTheFile) {
    CStagedFile staged(Path("M.ini"));
    staged.Create();
    staged.Write("a long first content", 20);
    staged.Rewrite("short");
    EXPECT_EQ(staged.ReadAll(), "short");
    staged.Write("+", 1);
    staged.Commit();
    EXPECT_EQ(Read("M.ini"), "short+");
}

#ifndef _WIN32
// Two processes save one file in a loop: every commit they report succeeded, and the file each finds
// right after its own commit is a whole content, its own last one or one of the other's.
TEST_F(LibraryFiles, TwoProcessesSavingOneFileInALoopEachFindWhatTheyCommitted) {
    fs::create_directories(m_root / "B");
    const std::string path = Path("B/M.ini");
    constexpr int kSaves = 400;
    const auto saveInALoop = [&path](char who) {
        int wrong = 0;
        for (int i = 0; i < kSaves; ++i) {
            const std::string content =
                std::string(1, who) + ":" + std::to_string(i) + ":" + std::string(100, who);
            try {
                CStagedFile staged(path);
                staged.Create();
                staged.Write(content.data(), content.size() / 2);
                staged.Rewrite(content);
                staged.Commit();
            } catch (const CFileError&) {
                ++wrong;
                continue;
            }
            std::ifstream in(path, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            const std::string found = s.str();
            const bool whole = found.size() >= 102 &&
                               found.compare(found.size() - 100, 100, std::string(100, found[0])) == 0;
            if (!whole || (found[0] == who && found != content)) {
                ++wrong;
            }
        }
        return wrong;
    };
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::_exit(std::min(saveInALoop('b'), 100));
    }
    const int wrongHere = saveInALoop('a');
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(wrongHere, 0);
    EXPECT_EQ(Entries("B"), (std::vector<std::string>{"M.ini"}));
}
#endif

void RemoveNothing(const fs::path&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::permission_denied);
}

TEST_F(LibraryFiles, LeftoverThatCannotBeRemovedDoesNotBlockANewSave) {
    Write("B/.M.ini.saving", "left from a crash");
    CFileOps ops;
    ops.remove = &RemoveNothing;
    SetFileOps(&ops);
    CStagedFile staged(Path("B/M.ini"));
    staged.Create();
    staged.Write("x", 1);
    staged.Commit();
    EXPECT_EQ(Read("B/M.ini"), "x");
    EXPECT_EQ(Read("B/.M.ini.saving"), "left from a crash");
}

// ---- Sync, rename and remove failing ----

// What the file operations were asked to do, in order.
std::vector<std::string> g_fileCalls;

void SyncNoting(std::FILE* file, std::error_code& ec) {
    g_fileCalls.push_back("sync");
    RealFileOps().syncToDisk(file, ec);
}

void RenameNoting(const fs::path& from, const fs::path& to, std::error_code& ec) {
    const std::string staging = from.filename().string();
    const std::string name = to.filename().string();
    g_fileCalls.push_back("rename " + (IsStagingNameOf(staging, name) ? "its staging file" : staging) +
                          " to " + to.parent_path().filename().string() + "/" + name);
    RealFileOps().rename(from, to, ec);
}

bool SyncFileSystemNoting(std::FILE* file, std::error_code& ec) {
    g_fileCalls.push_back("sync file system");
    return RealFileOps().syncFileSystem(file, ec);
}

void SyncFolderNoting(const fs::path& folder, std::error_code& ec) {
    g_fileCalls.push_back("sync folder " + folder.filename().string());
    RealFileOps().syncFolder(folder, ec);
}

bool SyncFileSystemFailing(std::FILE*, std::error_code& ec) {
    ec = std::make_error_code(std::errc::io_error);
    return true;
}

void SyncFailing(std::FILE*, std::error_code& ec) {
    ec = std::make_error_code(std::errc::io_error);
}

void RenameFailing(const fs::path&, const fs::path&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::permission_denied);
}

// A removal that reports success and leaves the entry where it was.
void RemoveSilentlyNot(const fs::path&, std::error_code& ec) {
    ec.clear();
}

TEST_F(LibraryFiles, CommitSyncsTheWrittenBytesToDiskBeforeTheRename) {
    g_fileCalls.clear();
    CFileOps ops;
    ops.syncToDisk = &SyncNoting;
    ops.rename = &RenameNoting;
    SetFileOps(&ops);
    ops.syncFolder = &SyncFolderNoting;
    SetFileOps(&ops);
    fs::create_directories(m_root / "B");
    CStagedFile staged(Path("B/M.ini"));
    staged.Create();
    staged.Write("x", 1);
    EXPECT_TRUE(g_fileCalls.empty());
    staged.Commit();
    EXPECT_EQ(g_fileCalls,
              (std::vector<std::string>{"sync", "rename its staging file to B/M.ini", "sync folder B"}));
    EXPECT_EQ(Read("B/M.ini"), "x");
}

// ---- Many files committed together ----

struct BatchFile {
    std::string path;
    std::string bytes;
    std::string failure = "(not told)";
};

// Stages every file of files with its bytes into batch.
void Stage(CStagedBatch& batch, std::vector<BatchFile>& files) {
    for (BatchFile& file : files) {
        auto staged = std::make_unique<CStagedFile>(file.path);
        staged->Create();
        staged->Write(file.bytes.data(), file.bytes.size());
        batch.Add(std::move(staged), [&file](const std::string& failure) { file.failure = failure; });
    }
}

TEST_F(LibraryFiles, BatchFlushesAllDataOnceThenRenamesThenFlushesEachFolderOnce) {
    fs::create_directories(m_root / "A");
    fs::create_directories(m_root / "B");
    Write("A/2.ini", "old");
    g_fileCalls.clear();
    CFileOps ops;
    ops.syncToDisk = &SyncNoting;
    ops.syncFileSystem = &SyncFileSystemNoting;
    ops.rename = &RenameNoting;
    ops.syncFolder = &SyncFolderNoting;
    SetFileOps(&ops);
    std::vector<BatchFile> files = {{Path("A/1.ini"), "1"}, {Path("A/2.ini"), "2"}, {Path("B/3.ini"), "3"}};
    CStagedBatch batch;
    Stage(batch, files);
    EXPECT_TRUE(g_fileCalls.empty());
    EXPECT_EQ(Read("A/2.ini"), "old");
    batch.Commit();
    for (const BatchFile& file : files) {
        EXPECT_EQ(file.failure, "") << file.path;
    }
    batch.Finish();
#ifdef _WIN32
    // No flush of a whole file system there: each file is flushed right before its rename.
    const std::vector<std::string> expected = {"sync file system",
                                               "sync",
                                               "rename its staging file to A/1.ini",
                                               "sync",
                                               "rename its staging file to A/2.ini",
                                               "sync",
                                               "rename its staging file to B/3.ini",
                                               "sync folder A",
                                               "sync folder B"};
#else
    const std::vector<std::string> expected = {"sync file system",
                                               "rename its staging file to A/1.ini",
                                               "rename its staging file to A/2.ini",
                                               "rename its staging file to B/3.ini",
                                               "sync folder A",
                                               "sync folder B"};
#endif
    EXPECT_EQ(g_fileCalls, expected);
    EXPECT_EQ(Entries("A"), (std::vector<std::string>{"1.ini", "2.ini"}));
    EXPECT_EQ(Read("A/2.ini"), "2");
    EXPECT_EQ(Read("B/3.ini"), "3");
}

TEST_F(LibraryFiles, BatchWhoseFlushFailsPutsNothingInPlace) {
    fs::create_directories(m_root / "A");
    Write("A/2.ini", "old");
    CFileOps ops;
    ops.syncFileSystem = &SyncFileSystemFailing;
    SetFileOps(&ops);
    std::vector<BatchFile> files = {{Path("A/1.ini"), "1"}, {Path("A/2.ini"), "2"}};
    CStagedBatch batch;
    Stage(batch, files);
    batch.Finish();
    for (const BatchFile& file : files) {
        EXPECT_TRUE(Contains(file.failure, "输入/输出错误")) << file.failure;
    }
    EXPECT_EQ(Entries("A"), (std::vector<std::string>{"2.ini"}));
    EXPECT_EQ(Read("A/2.ini"), "old");
}

// Fails the rename into the file named 2.ini only.
void RenameFailingForTwo(const fs::path& from, const fs::path& to, std::error_code& ec) {
    if (to.filename() == "2.ini") {
        ec = std::make_error_code(std::errc::permission_denied);
        return;
    }
    RealFileOps().rename(from, to, ec);
}

TEST_F(LibraryFiles, BatchFileThatCannotBeRenamedFailsAloneAndLeavesNoStagingFile) {
    fs::create_directories(m_root / "A");
    CFileOps ops;
    ops.rename = &RenameFailingForTwo;
    SetFileOps(&ops);
    std::vector<BatchFile> files = {{Path("A/1.ini"), "1"}, {Path("A/2.ini"), "2"}, {Path("A/3.ini"), "3"}};
    CStagedBatch batch;
    Stage(batch, files);
    batch.Finish();
    EXPECT_EQ(files[0].failure, "");
    EXPECT_TRUE(Contains(files[1].failure, "权限")) << files[1].failure;
    EXPECT_EQ(files[2].failure, "");
    EXPECT_EQ(Entries("A"), (std::vector<std::string>{"1.ini", "3.ini"}));
}

struct CommitFailureCase {
    const char* label;
    CFileOps ops;
    const char* old;     // the destination before; nullptr when there was none
    std::string message; // the start of the message, the destination following
    const char* outcome;
};

class CommitFailure : public LibraryFiles, public ::testing::WithParamInterface<CommitFailureCase> {};

TEST_P(CommitFailure, LeavesTheDestinationAsItWasAndNoStagingFile) {
    const CommitFailureCase& c = GetParam();
    if (c.old) {
        Write("B/M.ini", c.old);
    } else {
        fs::create_directories(m_root / "B");
    }
    SetFileOps(&c.ops);
    CStagedFile staged(Path("B/M.ini"));
    staged.Create();
    staged.Write("new", 3);
    try {
        staged.Commit();
        FAIL() << "the commit did not fail";
    } catch (const CFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(c.message + Shown("B/M.ini"), 0), 0u) << e.what();
        EXPECT_TRUE(Contains(e.what(), c.outcome)) << e.what();
        EXPECT_EQ(e.Path(), Path("B/M.ini"));
    }
    // The failed commit removed the staging file itself, not only the end of staged's life.
    EXPECT_EQ(staged.StagingPath(), "");
    if (c.old) {
        EXPECT_EQ(Entries("B"), (std::vector<std::string>{"M.ini"}));
        EXPECT_EQ(Read("B/M.ini"), c.old);
    } else {
        EXPECT_TRUE(Entries("B").empty());
    }
}

CFileOps Failing(decltype(CFileOps::syncToDisk) sync, decltype(CFileOps::rename) rename) {
    CFileOps ops;
    ops.syncToDisk = sync;
    ops.rename = rename;
    return ops;
}

const CommitFailureCase kCommitFailureCases[] = {
    {"sync_over_an_old_file", Failing(&SyncFailing, nullptr), "old", "写入文件：", "原有的文件保持不变"},
    {"sync_of_a_new_file", Failing(&SyncFailing, nullptr), nullptr, "写入文件：", "没有留下写了一半的文件"},
    {"rename_over_an_old_file", Failing(nullptr, &RenameFailing), "old", "保存文件：", "权限"},
    {"rename_of_a_new_file", Failing(nullptr, &RenameFailing), nullptr, "保存文件：", "权限"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommitFailure, ::testing::ValuesIn(kCommitFailureCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(LibraryFiles, RemovalThatLeavesTheEntryIsNotTakenForADelete) {
    Write("B/M.ini", "m");
    Write("lib/Brand/A.ini", "a");
    CFileOps ops;
    ops.remove = &RemoveSilentlyNot;
    SetFileOps(&ops);
    EXPECT_EQ(DeleteModelFile(Path("B"), "M"), "文件 " + Shown("B/M.ini") + " 仍然存在。");
    EXPECT_EQ(Read("B/M.ini"), "m");
    EXPECT_FALSE(DeleteFolderTree(Path("lib/Brand")));
    EXPECT_EQ(Read("lib/Brand/A.ini"), "a");
}

// ---- Only regular files are read ----

struct SourceCase {
    const char* label;
    void (*make)(const fs::path& path); // makes the entry at path
    const char* refusal;
};

void MakeFolder(const fs::path& path) {
    fs::create_directory(path);
}

void MakeFile(const fs::path& path) {
    std::ofstream(path, std::ios::binary) << kTemplate;
}

#ifndef _WIN32
void MakeFifo(const fs::path& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

void MakeLinkToFifo(const fs::path& path) {
    MakeFifo(path.string() + ".fifo");
    fs::create_symlink(path.string() + ".fifo", path);
}

void MakeLinkToDevice(const fs::path& path) {
    fs::create_symlink("/dev/null", path);
}

void MakeLinkToFile(const fs::path& path) {
    std::ofstream(path.string() + ".real", std::ios::binary) << kTemplate;
    fs::create_symlink(path.string() + ".real", path);
}
#endif

class Source : public LibraryFiles, public ::testing::WithParamInterface<SourceCase> {};

// A FIFO without a writer would hold the reader for good: the refusal comes at once instead.
TEST_P(Source, IsReadOnlyWhenItIsARegularFile) {
    const SourceCase& c = GetParam();
    fs::create_directories(m_root / "B");
    c.make(m_root / "source.ini");
    const std::string source = Path("source.ini");
    std::string description;
    CStagedFile staged(Path("B/M.ini"));
    const CopyFailure copied = CopyIntoStagedFile(source, staged, description);
    if (!c.refusal) {
        EXPECT_EQ(copied, CopyFailure::None);
        EXPECT_EQ(staged.ReadAll(), kTemplate);
        EXPECT_EQ(ReadFileBytes(source), kTemplate);
        return;
    }
    EXPECT_EQ(copied, CopyFailure::OpenSource);
    EXPECT_TRUE(Contains(description, ShownPath(source) + c.refusal)) << description;
    EXPECT_TRUE(Entries("B").empty());
    try {
        ReadFileBytes(source);
        FAIL() << "read " << source;
    } catch (const CFileError& e) {
        EXPECT_TRUE(Contains(e.what(), ShownPath(source))) << e.what();
        EXPECT_EQ(e.Path(), source);
    }
}

// Windows has no FIFOs, and its devices have no place in a folder. A link to a regular file stays a Linux
// case: Windows makes links only with a privilege and Wine none (see MakeLink), and a regular file is
// read the same way there.
const SourceCase kSourceCases[] = {
#ifndef _WIN32
    {"fifo", &MakeFifo, " 不是普通文件"},
    {"link_to_a_fifo", &MakeLinkToFifo, " 不是普通文件"},
    {"link_to_a_device", &MakeLinkToDevice, " 不是普通文件"},
    {"link_to_a_regular_file", &MakeLinkToFile, nullptr},
#endif
    {"folder", &MakeFolder, " 是一个文件夹"},
    {"regular_file", &MakeFile, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, Source, ::testing::ValuesIn(kSourceCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Windows has no FIFOs.
#ifndef _WIN32
TEST_F(LibraryFiles, ModelFileThatIsAFifoIsRefusedAsNoModelFile) {
    MakeFifo(m_root / "M.ini");
    try {
        ReadFileBytes(Path("M.ini"));
        FAIL() << "a FIFO was read";
    } catch (const CFileError& e) {
        EXPECT_EQ(std::string(e.what()), "文件：" + Path("M.ini") + " 不是普通文件，不能作为型号文件读取。");
    }
}
#endif

// A device is never opened as a model file: opening a serial port already sets its lines.
TEST_F(LibraryFiles, ModelFileThatIsADeviceIsRefusedUnopened) {
#ifdef _WIN32
    // Every folder holds Windows' devices: B\COM1.ini is the first serial port.
    const std::string devices[] = {ModelPath(Path("B"), "COM1"), Path("nul"), Path("B/Lpt1.txt")};
#else
    const std::string devices[] = {"/dev/null", "/dev/zero"};
#endif
    for (const std::string& device : devices) {
        try {
            ReadFileBytes(device);
            ADD_FAILURE() << device << " was read";
        } catch (const CFileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "文件：" + ShownPath(device) + " 不是普通文件，不能作为型号文件读取。");
        }
    }
}

TEST_F(LibraryFiles, CopyReportsWhichFileDidNotOpen) {
    Write("template.ini", kTemplate);
    std::string description;
    {
        CStagedFile staged(Path("B/M.ini"));
        EXPECT_EQ(CopyIntoStagedFile(Path("missing.ini"), staged, description), CopyFailure::OpenSource);
        EXPECT_TRUE(Contains(description, Path("missing.ini"))) << description;
        EXPECT_TRUE(Contains(description, "没有找到")) << description;
    }
    {
        CStagedFile staged(Path("NoFolder/M.ini"));
        EXPECT_EQ(CopyIntoStagedFile(Path("template.ini"), staged, description),
                  CopyFailure::CreateDestination);
        EXPECT_TRUE(Contains(description, Path("NoFolder"))) << description;
    }
    EXPECT_FALSE(Exists("NoFolder"));
    EXPECT_EQ(Entries(""), (std::vector<std::string>{"template.ini"}));
}

TEST_F(LibraryFiles, TemplateOverTheLimitIsRefusedWithoutLeavingAFile) {
    Write("template.ini", std::string(5000, 'x'));
    Write("B/M.ini", "old");
    {
        CStagedFile staged(Path("B/M.ini"));
        std::string description;
        try {
            CopyIntoStagedFile(Path("template.ini"), staged, description, 4096);
            FAIL() << "a source over the limit was copied";
        } catch (const CFileError& e) {
            EXPECT_TRUE(Contains(e.what(), "太大")) << e.what();
        }
    }
    EXPECT_EQ(Entries("B"), (std::vector<std::string>{"M.ini"}));
    EXPECT_EQ(Read("B/M.ini"), "old");
}

// A file of exactly the limit is taken, one byte more is not: at a block's end and inside one.
TEST_F(LibraryFiles, FileOfExactlyTheLimitIsTakenAndOneByteMoreIsNot) {
    for (const std::size_t limit : {std::size_t{4096}, std::size_t{5000}}) {
        for (const std::size_t size : {limit, limit + 1}) {
            const std::string label = std::to_string(size) + " bytes, limit " + std::to_string(limit);
            Write("source.ini", std::string(size, 'x'));
            bool read = true;
            try {
                EXPECT_EQ(ReadFileBytes(Path("source.ini"), limit).size(), size) << label;
            } catch (const CFileError& e) {
                read = false;
                EXPECT_TRUE(Contains(e.what(), "太大")) << label << ": " << e.what();
            }
            EXPECT_EQ(read, size == limit) << label;
            CStagedFile staged(Path("copy.ini"));
            std::string description;
            bool copied = true;
            try {
                EXPECT_EQ(CopyIntoStagedFile(Path("source.ini"), staged, description, limit),
                          CopyFailure::None);
            } catch (const CFileError& e) {
                copied = false;
                EXPECT_TRUE(Contains(e.what(), "太大")) << label << ": " << e.what();
            }
            EXPECT_EQ(copied, size == limit) << label;
            if (copied) {
                EXPECT_EQ(staged.ReadAll().size(), size) << label;
            }
        }
    }
}

// Files of this process may grow to limit bytes; a write beyond fails as on a full disk (EFBIG). Linux
// only: Windows has no limit of a process's file size to make a write fail midway, and a test does not
// fill a disk.
#ifndef _WIN32
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit next = m_previous;
        next.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &next);
    }
    ~CFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

TEST_F(LibraryFiles, WriteFailingMidwayKeepsTheOldFileAndLeavesNoHalfFile) {
    Write("template.ini", kTemplate);
    Write("B/M.ini", "old");
    try {
        CStagedFile staged(Path("B/M.ini"));
        std::string description;
        const CFileSizeLimit limit(sizeof kTemplate + 4);
        ASSERT_EQ(CopyIntoStagedFile(Path("template.ini"), staged, description), CopyFailure::None);
        FillStagedFile(staged, CModelValues{"115200", "EVEN", "02 03 04 05", "02 03 04 05", "", ""});
        staged.Commit();
        FAIL() << "the write did not fail";
    } catch (const CFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("写入文件：" + Path("B/M.ini"), 0), 0u) << e.what();
        EXPECT_TRUE(Contains(e.what(), "原有的文件保持不变")) << e.what();
    }
    EXPECT_EQ(Entries("B"), (std::vector<std::string>{"M.ini"}));
    EXPECT_EQ(Read("B/M.ini"), "old");
}
#endif

// ---- Deleting ----

// A removal that fails for one file name (root ignores permissions, so a seam stands in for them).
void RemoveAllButLocked(const fs::path& path, std::error_code& ec) {
    if (path.filename() == "locked.ini") {
        ec = std::make_error_code(std::errc::permission_denied);
        return;
    }
    RealFileOps().remove(path, ec);
}

TEST_F(LibraryFiles, FolderTreeGoesWholeHiddenEntriesIncluded) {
    Write("lib/Brand/A.ini", "a");
    Write("lib/Brand/.hidden", "h");
    Write("lib/Brand/sub/deeper/.x/B.ini", "b");
    std::vector<CDeleteFailure> failures;
    EXPECT_TRUE(DeleteFolderTree(Path("lib/Brand"), &failures));
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(Exists("lib/Brand"));
    EXPECT_TRUE(Exists("lib"));
}

TEST_F(LibraryFiles, FolderTreeGoesWholeWithoutFollowingLinks) {
    Write("outside/keep.ini", "keep");
    Write("lib/Brand/A.ini", "a");
    Write("lib/Brand/sub/deeper/B.ini", "b");
    MAKE_LINK("outside", "lib/Brand/link-to-folder", true);
    MAKE_LINK("outside/keep.ini", "lib/Brand/sub/link-to-file.ini", false);
    MAKE_LINK("nowhere", "lib/Brand/dangling", false);
    std::vector<CDeleteFailure> failures;
    EXPECT_TRUE(DeleteFolderTree(Path("lib/Brand"), &failures));
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(Exists("lib/Brand"));
    EXPECT_TRUE(Exists("lib"));
    EXPECT_EQ(Read("outside/keep.ini"), "keep");
}

TEST_F(LibraryFiles, BrandFolderThatIsALinkIsRemovedAsALink) {
    Write("outside/keep.ini", "keep");
    fs::create_directories(m_root / "lib");
    MAKE_LINK("outside", "lib/Brand", true);
    EXPECT_TRUE(DeleteFolderTree(Path("lib/Brand")));
    EXPECT_FALSE(Exists("lib/Brand"));
    EXPECT_EQ(Read("outside/keep.ini"), "keep");
}

TEST_F(LibraryFiles, FileThatCannotBeRemovedStaysWithTheFoldersAboveIt) {
    Write("lib/Brand/A.ini", "a");
    Write("lib/Brand/sub/locked.ini", "l");
    Write("lib/Brand/sub/C.ini", "c");
    Write("lib/Brand/other/D.ini", "d");
    SetRemoveEntry(&RemoveAllButLocked);
    std::vector<CDeleteFailure> failures;
    EXPECT_FALSE(DeleteFolderTree(Path("lib/Brand"), &failures));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, Path("lib/Brand/sub/locked.ini"));
    EXPECT_TRUE(Contains(failures[0].description, "权限")) << failures[0].description;
    EXPECT_EQ(Entries("lib/Brand"), (std::vector<std::string>{"sub", "sub/locked.ini"}));
}

TEST_F(LibraryFiles, LongNamesAreNoProblem) {
    const std::string longName(120, 'n');
    const std::string deep = "lib/Brand/" + longName + "/" + longName + "/" + longName + ".ini";
    Write(deep, "x");
    ASSERT_GT(Path(deep).size(), 400u);
    // Windows' classic limit is 260 characters: listing, loading and removing go past it.
    const std::string deepBrand = Path("lib/Brand/" + longName + "/" + longName);
    std::vector<std::string> names;
    ListModelFiles(deepBrand, names);
    EXPECT_EQ(names, std::vector<std::string>{longName});
    EXPECT_EQ(ReadFileBytes(ModelPath(deepBrand, longName)), "x");
    EXPECT_TRUE(DeleteFolderTree(Path("lib/Brand")));
    EXPECT_FALSE(Exists("lib/Brand"));
}

TEST_F(LibraryFiles, MissingFolderIsNotRemovedAndNotAFailure) {
    std::vector<CDeleteFailure> failures;
    EXPECT_FALSE(DeleteFolderTree(Path("lib/None"), &failures));
    EXPECT_TRUE(failures.empty());
}

TEST_F(LibraryFiles, ModelFileDeleteSaysWhatStayed) {
    Write("B/A.ini", "a");
    Write("B/A.INI", "upper");
    Write("B/Twice.ini", "1");
    // Listed as "Twice" too: a name not ending in ".ini" loses every ".ini".
    Write("B/Tw.iniice", "2");
    Write("B/Folder.ini/x", "");
    Write("B/Folder", "a file listed as Folder");
    Write("B/locked.ini", "l");
    SetRemoveEntry(&RemoveAllButLocked);

#ifdef _WIN32
    // Names that differ only in case are one file: A.INI wrote over A.ini, and "a" deletes it.
    EXPECT_EQ(Read("B/A.ini"), "upper");
    EXPECT_EQ(DeleteModelFile(Path("B"), "a"), "");
    EXPECT_FALSE(Exists("B/A.ini"));
    EXPECT_FALSE(Exists("B/A.INI"));
#else
    EXPECT_EQ(DeleteModelFile(Path("B"), "A"), "");
    EXPECT_FALSE(Exists("B/A.ini"));
#endif

    // On Windows A.INI was A.ini, deleted above.
#ifndef _WIN32
    const std::string upper = DeleteModelFile(Path("B"), "A.INI");
    EXPECT_TRUE(Contains(upper, "没有找到文件 " + Shown("B/A.INI.ini"))) << upper;
    EXPECT_EQ(Read("B/A.INI"), "upper");
#endif

    const std::string twice = DeleteModelFile(Path("B"), "Twice");
    EXPECT_TRUE(Contains(twice, "已删除")) << twice;
    EXPECT_FALSE(Exists("B/Twice.ini"));

    EXPECT_TRUE(Contains(DeleteModelFile(Path("B"), "Folder"), "是一个文件夹"));
    EXPECT_TRUE(Exists("B/Folder.ini/x"));

    const std::string locked = DeleteModelFile(Path("B"), "locked");
    EXPECT_TRUE(Contains(locked, Shown("B/locked.ini") + " 无法删除")) << locked;
    EXPECT_TRUE(Exists("B/locked.ini"));
}

TEST_F(LibraryFiles, ModelFileThatIsALinkIsDeletedAsALink) {
    Write("outside/keep.ini", "keep");
    fs::create_directories(m_root / "B");
    MAKE_LINK("outside/keep.ini", "B/Link.ini", false);
    EXPECT_EQ(DeleteModelFile(Path("B"), "Link"), "");
    EXPECT_FALSE(Exists("B/Link.ini"));
    EXPECT_EQ(Read("outside/keep.ini"), "keep");
}

} // namespace

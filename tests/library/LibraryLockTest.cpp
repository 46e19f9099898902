// The library's one lock: where it lives, what it refuses, that a writer which must wait names the holder,
// that one thread takes it again without waiting for itself, and that two imports at once plan and write
// one after the other. Other processes hold the lock as another copy would: forked children on Linux, the
// test program started again on Windows (its main below hands such a run to its role).
#include "LibraryLock.h"
#include "CodeLibrary.h"
#include "CsvText.h"
#include "FileNames.h"
#include "LibraryShare.h"
#include "LockHolder.h"
#include "ModelFile.h"
#include "SymbolicLinks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const char kTemplate[] = "BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";

class LibraryLock : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::temp_directory_path() / ("qarvex-lock-" + std::to_string(CurrentProcessId()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "232Code");
    }
    void TearDown() override {
        SetLibraryLockWaiting(nullptr);
        fs::remove_all(m_root);
    }
    std::string Folder() const { return NameText(m_root); }
    std::string Read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path m_root;
};

TEST_F(LibraryLock, LivesBesideTheLibraryInAPlainOneAndInsideGitInATeamOne) {
    {
        const CLibraryLock lock(Folder());
        EXPECT_TRUE(lock.Locked());
        EXPECT_EQ(fs::symlink_status(m_root / ".qarvex.lock").type(), fs::file_type::regular);
    }
    fs::remove(m_root / ".qarvex.lock");
    fs::create_directory(m_root / ".git");
    EXPECT_TRUE(IsTeamLibraryFolder(Folder()));
    {
        const CLibraryLock lock(Folder());
        EXPECT_TRUE(lock.Locked());
        EXPECT_FALSE(AnotherProcessGetsTheLock(Folder()));
    }
    EXPECT_EQ(fs::symlink_status(m_root / ".git/qarvex.lock").type(), fs::file_type::regular);
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_root / ".qarvex.lock")));
    // Released, no holder's line stays behind.
    EXPECT_EQ(Read(m_root / ".git/qarvex.lock"), "");
    EXPECT_TRUE(AnotherProcessGetsTheLock(Folder()));
}

constexpr char kNoFifos[] = "Windows has no FIFO in a folder (its named pipes are no entries of the disk)";

bool MakeFolder(const fs::path& lock, const fs::path&) {
    return fs::create_directory(lock);
}
bool MakeLink(const fs::path& lock, const fs::path& outside) {
    return MakeSymbolicLink(outside, lock, false);
}
bool MakeDanglingLink(const fs::path& lock, const fs::path& outside) {
    return MakeSymbolicLink(outside / "none", lock, false);
}
bool MakeFifo(const fs::path& lock, const fs::path&) {
#ifdef _WIN32
    (void)lock;
    return false;
#else
    return ::mkfifo(lock.c_str(), 0600) == 0;
#endif
}

struct CBadLockCase {
    const char* name;
    bool team;
    bool (*make)(const fs::path& lock, const fs::path& outside); // false: cannot be made on this system
    const char* says;                                            // a part of the message: what it is
    const char* cannotBeMade = nullptr;                          // why make may say false
};

const CBadLockCase kBadLocks[] = {
    {"plain_folder", false, MakeFolder, "是一个文件夹"},
    {"team_folder", true, MakeFolder, "是一个文件夹"},
    {"plain_link_to_a_file", false, MakeLink, "是一个符号链接", kNoSymbolicLinks},
    {"team_link_to_a_file", true, MakeLink, "是一个符号链接", kNoSymbolicLinks},
    {"dangling_link", false, MakeDanglingLink, "是一个符号链接", kNoSymbolicLinks},
    {"plain_fifo", false, MakeFifo, "管道", kNoFifos},
    {"team_fifo", true, MakeFifo, "管道", kNoFifos},
};

class BadLock : public LibraryLock, public ::testing::WithParamInterface<CBadLockCase> {};

TEST_P(BadLock, IsRefusedWithWhatItIsAndWhatToDoAndLeftAsItIs) {
    const CBadLockCase& c = GetParam();
    if (c.team) {
        fs::create_directory(m_root / ".git");
    }
    const fs::path outside = m_root / "outside.txt";
    std::ofstream(outside, std::ios::binary) << "keep";
    const fs::path lock = m_root / fs::path(c.team ? ".git/qarvex.lock" : ".qarvex.lock").make_preferred();
    if (!c.make(lock, outside)) {
        ASSERT_NE(c.cannotBeMade, nullptr) << "not made";
        GTEST_SKIP() << c.cannotBeMade;
    }
    const fs::file_type before = fs::symlink_status(lock).type();
    for (const CLibraryLock::Mode mode : {CLibraryLock::Mode::Wait, CLibraryLock::Mode::Try}) {
        try {
            const CLibraryLock taken(Folder(), mode);
            ADD_FAILURE() << "taken";
        } catch (const CLibraryLockError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
            EXPECT_NE(text.find("请删除"), std::string::npos) << text;
            EXPECT_NE(text.find(ShownPath(NameText(lock))), std::string::npos) << text;
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        }
    }
    EXPECT_EQ(fs::symlink_status(lock).type(), before);
    EXPECT_EQ(Read(outside), "keep");
    // Refused, it is not held: the next take is refused again, it does not wait for itself.
    EXPECT_THROW(CLibraryLock(Folder(), CLibraryLock::Mode::Try), CLibraryLockError);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadLock, ::testing::ValuesIn(kBadLocks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryLock, AWriterThatMustWaitSaysWhatHoldsIt) {
    CLockHolder holder(Folder(), "qarvex import", "bench-1");
    ASSERT_TRUE(holder.Locked());
    const std::string named = "qarvex import（进程 " + std::to_string(holder.Pid()) + "，电脑 bench-1）";
    {
        const CLibraryLock tried(Folder(), CLibraryLock::Mode::Try);
        EXPECT_FALSE(tried.Locked());
        EXPECT_TRUE(tried.Busy());
        EXPECT_EQ(tried.Holder(), named);
    }
    std::vector<std::string> told;
    SetLibraryLockWaiting([&](const std::string& line) {
        told.push_back(line);
        holder.Release(); // the holder finishes while this writer waits
    });
    SetLibraryLockHolder("qarvex samples", "bench-2");
    const CLibraryLock lock(Folder());
    EXPECT_TRUE(lock.Locked());
    EXPECT_EQ(told, std::vector<std::string>{"正在等待 " + named + " 释放代码库的锁……"});
    // Now this process is the one a waiter reads of.
    EXPECT_EQ(Read(m_root / ".qarvex.lock"),
              "qarvex samples\t" + std::to_string(CurrentProcessId()) + "\tbench-2\n");
}

TEST_F(LibraryLock, NestedTakesInOneThreadCountAndTheLastReleaseFreesIt) {
    fs::create_directory(m_root / ".git");
    auto outer = std::make_unique<CLibraryLock>(Folder());
    ASSERT_TRUE(outer->Locked());
    {
        // The same library by another name: a second open and lock of the file would wait for ever.
        const CLibraryLock inner(Folder() + "/232Code/..");
        EXPECT_TRUE(inner.Locked());
        const CLibraryLock tried(Folder(), CLibraryLock::Mode::Try);
        EXPECT_TRUE(tried.Locked());
    }
    EXPECT_FALSE(AnotherProcessGetsTheLock(Folder()));
    outer.reset();
    EXPECT_TRUE(AnotherProcessGetsTheLock(Folder()));
}

TEST_F(LibraryLock, AnotherThreadOfTheProcessWaitsAsAnotherProcessWould) {
    auto held = std::make_unique<CLibraryLock>(Folder());
    std::atomic<bool> tried{false};
    std::atomic<bool> released{false};
    bool busy = false;
    bool tookBeforeRelease = true;
    std::thread other([&] {
        busy = CLibraryLock(Folder(), CLibraryLock::Mode::Try).Busy();
        tried = true;
        const CLibraryLock lock(Folder());
        tookBeforeRelease = !released;
    });
    while (!tried) {
        std::this_thread::yield();
    }
    released = true;
    held.reset();
    other.join();
    EXPECT_TRUE(busy);
    EXPECT_FALSE(tookBeforeRelease);
}

// Two imports of the same new models with other values, started at once in two processes: the lock makes
// one plan and write first; the other then finds the models there and refuses them (no --replace). Before
// the lock both planned 新增 and the later one's files replaced the first's.
constexpr int kImportedModels = 40;
const char* const kImportBauds[2] = {"9600", "19200"};

// One copy's import (k: which of the two) into the library in folder, under the lock: three characters
// back, k, 'A' when it planned every model as new ('R' else) and 'W' when it wrote them all ('-' none).
std::string ImportAsOneCopy(const std::string& folder, int k) {
    std::string csv = JoinCsvRow(ShareColumns());
    for (int i = 0; i < kImportedModels; ++i) {
        csv += JoinCsvRow({"Epson", "EB-" + std::to_string(i), kImportBauds[k], "NONE", "02 00", "", "", ""});
    }
    const std::string root = folder + "/232Code";
    const std::string templatePath = folder + "/template.ini";
    const CLibraryLock lock(folder);
    CImportPlan plan = PlanImport(csv, root, templatePath, {}, CShareText{});
    ApplyImport(plan, templatePath);
    std::size_t written = 0;
    for (const CImportRow& row : plan.rows) {
        written += row.written ? 1 : 0;
    }
    return {static_cast<char>('0' + k),
            static_cast<char>(plan.Count(ImportAction::Add) == kImportedModels ? 'A' : 'R'),
            static_cast<char>(written == kImportedModels ? 'W'
                              : written == 0             ? '-'
                                                         : '?')};
}

#ifdef _WIN32
// The role of a child started as one copy's import: told the folder and which copy it is, it waits for
// the word to start and answers with ImportAsOneCopy's three characters.
int RunImportWhenAsked(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != kTestChildArgument || std::string(argv[2]) != "import") {
        return -1;
    }
    const std::string folder = ReadLineFromParent();
    const int k = ReadLineFromParent() == "1" ? 1 : 0;
    (void)ReadLineFromParent();
    for (const char c : ImportAsOneCopy(folder, k)) {
        TellParent(c);
    }
    return 0;
}
#endif

TEST_F(LibraryLock, TwoImportsOfTheSameNewModelsAtOnceAddEachModelOnce) {
    std::ofstream(m_root / "template.ini", std::ios::binary) << kTemplate;
    std::string told;
#ifdef _WIN32
    CTestChildProcess copy0("import");
    CTestChildProcess copy1("import");
    ASSERT_TRUE(copy0.Started() && copy1.Started());
    ASSERT_TRUE(copy0.Write(Folder() + "\n0\n") && copy1.Write(Folder() + "\n1\n"));
    ASSERT_TRUE(copy0.Write("go\n") && copy1.Write("go\n"));
    for (CTestChildProcess* child : {&copy0, &copy1}) {
        char line[3];
        ASSERT_TRUE(child->Read(line, 3));
        told.append(line, 3);
        EXPECT_EQ(child->Wait(), 0);
    }
#else
    int start[2];
    int results[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(results), 0);
    pid_t pids[2];
    for (int k = 0; k < 2; ++k) {
        pids[k] = ::fork();
        if (pids[k] == 0) {
            char go = 0;
            (void)!::read(start[0], &go, 1);
            const std::string line = ImportAsOneCopy(Folder(), k);
            (void)!::write(results[1], line.data(), line.size());
            ::_exit(0);
        }
    }
    (void)!::write(start[1], "gg", 2);
    for (int k = 0; k < 2; ++k) {
        char line[3];
        ASSERT_EQ(::read(results[0], line, 3), 3);
        told.append(line, 3);
        ::waitpid(pids[k], nullptr, 0);
    }
    for (int fd : {start[0], start[1], results[0], results[1]}) {
        ::close(fd);
    }
#endif
    // The first to take the lock added and wrote all; the other added nothing and wrote nothing.
    ASSERT_EQ(told.size(), 6u);
    if (told[1] != 'A') {
        told = told.substr(3) + told.substr(0, 3);
    }
    const char first = told[0];
    EXPECT_EQ(told.substr(1, 2), "AW") << told;
    EXPECT_EQ(told.substr(4, 2), "R-") << told;
    const std::string baud = kImportBauds[first - '0'];
    for (int i = 0; i < kImportedModels; ++i) {
        const std::string bytes = Read(m_root / ("232Code/Epson/EB-" + std::to_string(i) + ".ini"));
        EXPECT_EQ(ReadModelText(bytes).baudRate, baud) << i;
    }
}

} // namespace

// A run started again by a test as another process (Windows) plays its role and nothing else.
int main(int argc, char** argv) {
    if (const int holder = RunLockHolderWhenAsked(argc, argv); holder >= 0) {
        return holder;
    }
#ifdef _WIN32
    if (const int import = RunImportWhenAsked(argc, argv); import >= 0) {
        return import;
    }
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

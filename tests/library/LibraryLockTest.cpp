// The library's one lock: where it lives, what it refuses, that a writer which must wait names the holder,
// that one thread takes it again without waiting for itself, and that two imports at once plan and write
// one after the other. Other processes are forked children holding the lock as another copy would.
#include "LibraryLock.h"
#include "CodeLibrary.h"
#include "CsvText.h"
#include "FileNames.h"
#include "LibraryShare.h"
#include "LockHolder.h"
#include "ModelFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char kTemplate[] = "BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";

class LibraryLock : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::temp_directory_path() / ("qarvex-lock-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "232Code");
    }
    void TearDown() override {
        SetLibraryLockWaiting(nullptr);
        fs::remove_all(m_root);
    }
    std::string Folder() const { return m_root.string(); }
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

struct CBadLockCase {
    const char* name;
    bool team;
    void (*make)(const fs::path& lock, const fs::path& outside);
    const char* says; // a part of the message: what it is
};

const CBadLockCase kBadLocks[] = {
    {"plain_folder", false, [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); },
     "是一个文件夹"},
    {"team_folder", true, [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); },
     "是一个文件夹"},
    {"plain_link_to_a_file", false,
     [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside, lock); },
     "是一个符号链接"},
    {"team_link_to_a_file", true,
     [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside, lock); },
     "是一个符号链接"},
    {"dangling_link", false,
     [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside / "none", lock); },
     "是一个符号链接"},
    {"plain_fifo", false, [](const fs::path& lock, const fs::path&) { ::mkfifo(lock.c_str(), 0600); },
     "管道"},
    {"team_fifo", true, [](const fs::path& lock, const fs::path&) { ::mkfifo(lock.c_str(), 0600); }, "管道"},
};

class BadLock : public LibraryLock, public ::testing::WithParamInterface<CBadLockCase> {};

TEST_P(BadLock, IsRefusedWithWhatItIsAndWhatToDoAndLeftAsItIs) {
    const CBadLockCase& c = GetParam();
    if (c.team) {
        fs::create_directory(m_root / ".git");
    }
    const fs::path outside = m_root / "outside.txt";
    std::ofstream(outside, std::ios::binary) << "keep";
    const fs::path lock = m_root / (c.team ? ".git/qarvex.lock" : ".qarvex.lock");
    c.make(lock, outside);
    const fs::file_type before = fs::symlink_status(lock).type();
    for (const CLibraryLock::Mode mode : {CLibraryLock::Mode::Wait, CLibraryLock::Mode::Try}) {
        try {
            const CLibraryLock taken(Folder(), mode);
            ADD_FAILURE() << "taken";
        } catch (const CLibraryLockError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
            EXPECT_NE(text.find("请删除"), std::string::npos) << text;
            EXPECT_NE(text.find(lock.string()), std::string::npos) << text;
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
    EXPECT_EQ(Read(m_root / ".qarvex.lock"), "qarvex samples\t" + std::to_string(::getpid()) + "\tbench-2\n");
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
TEST_F(LibraryLock, TwoImportsOfTheSameNewModelsAtOnceAddEachModelOnce) {
    std::ofstream(m_root / "template.ini", std::ios::binary) << kTemplate;
    constexpr int kModels = 40;
    const auto csv = [](const std::string& baud) {
        std::string text = JoinCsvRow(ShareColumns());
        for (int i = 0; i < kModels; ++i) {
            text += JoinCsvRow({"Epson", "EB-" + std::to_string(i), baud, "NONE", "02 00", "", "", ""});
        }
        return text;
    };
    int start[2];
    int results[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(results), 0);
    const std::string root = Folder() + "/232Code";
    const std::string templatePath = Folder() + "/template.ini";
    pid_t pids[2];
    const char* bauds[2] = {"9600", "19200"};
    for (int k = 0; k < 2; ++k) {
        pids[k] = ::fork();
        if (pids[k] == 0) {
            char go = 0;
            (void)!::read(start[0], &go, 1);
            const CLibraryLock lock(Folder());
            CImportPlan plan = PlanImport(csv(bauds[k]), root, templatePath, {}, CShareText{});
            ApplyImport(plan, templatePath);
            std::size_t written = 0;
            for (const CImportRow& row : plan.rows) {
                written += row.written ? 1 : 0;
            }
            const char line[3] = {static_cast<char>('0' + k),
                                  static_cast<char>(plan.Count(ImportAction::Add) == kModels ? 'A' : 'R'),
                                  static_cast<char>(written == kModels ? 'W'
                                                    : written == 0     ? '-'
                                                                       : '?')};
            (void)!::write(results[1], line, 3);
            ::_exit(0);
        }
    }
    (void)!::write(start[1], "gg", 2);
    std::string told;
    for (int k = 0; k < 2; ++k) {
        char line[3];
        ASSERT_EQ(::read(results[0], line, 3), 3);
        told.append(line, 3);
        ::waitpid(pids[k], nullptr, 0);
    }
    for (int fd : {start[0], start[1], results[0], results[1]}) {
        ::close(fd);
    }
    // The first to take the lock added and wrote all; the other added nothing and wrote nothing.
    ASSERT_EQ(told.size(), 6u);
    const char first = told[0];
    EXPECT_EQ(told.substr(1, 2), "AW") << told;
    EXPECT_EQ(told.substr(4, 2), "R-") << told;
    const std::string baud = bauds[first - '0'];
    for (int i = 0; i < kModels; ++i) {
        const std::string bytes = Read(m_root / ("232Code/Epson/EB-" + std::to_string(i) + ".ini"));
        EXPECT_EQ(ReadModelText(bytes).baudRate, baud) << i;
    }
}

} // namespace

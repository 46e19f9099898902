// The fixture of the team tests: a bare repository in a temporary folder as the remote (file://), clones
// of it as the technicians' laptops, the real git.
#pragma once

#include "GitHome.h"
#include "TeamLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace team_test {

using namespace team;
namespace fs = std::filesystem;

inline const char kModel[] =
    "BaudRate=38400\r\nParity=0\r\nOpen=02 00 00 00 00 02\r\nClose=02 01 00 00 00 03\r\n"
    "Rgb=02 03 00 00 02 01 01 09\r\nDefine=02 03 00 00 02 01 1A 22\r\n";

// GBK bytes of the few names the tests use, read as their UTF-8 (the program asks the text layer).
inline std::string FakeGbk(const std::string& bytes) {
    static const std::map<std::string, std::string> names = {{"\xB6\xAB\xD6\xA5", "东芝"},
                                                             {"\xD0\xCD\xBA\xC5", "型号"},
                                                             {"\xB6\xAB\xD6\xA5.ini", "东芝.ini"},
                                                             {"\xD0\xCD\xBA\xC5.ini", "型号.ini"}};
    const auto found = names.find(bytes);
    // Anything else as a decoder reads bytes that are no GBK: marked with U+FFFD.
    return found == names.end() ? std::string("\xEF\xBF\xBD\xEF\xBF\xBD.ini") : found->second;
}

class Team : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("qarvex-team-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        // No user's or system's git settings: each laptop sets its own author.
        UseOwnGitSettings(m_root / "home");
        ASSERT_TRUE(CGit(Path("")).Found()) << "git is needed on PATH";
        Git("", {"init", "-q", "--bare", "remote.git"});
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }
    std::string Url() const { return "file://" + Path("remote.git"); }
    CGitResult Git(const std::string& folder, const std::vector<std::string>& args) const {
        const CGitResult result = CGit(Path(folder)).Run(args);
        EXPECT_TRUE(result.Ok()) << result.err;
        return result;
    }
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
    bool Exists(const std::string& relative) const { return fs::exists(m_root / relative); }
    void SetAuthor(const std::string& folder, const std::string& name) const {
        Git(folder, {"config", "user.name", name});
        Git(folder, {"config", "user.email", name + "@example.com"});
    }
    // Laptop "zhang" makes the team library from its folder and pushes it; "li" clones it.
    void MakeTeam() {
        Write("zhang/232Code/NEC/P554W.ini", kModel);
        Write("zhang/Config/template.ini", "BaudRate=\r\n");
        // The author in the global settings while init runs, as a technician has it.
        Write("home/gitconfig", "[user]\n\tname = zhang\n\temail = zhang@example.com\n");
        InitTeam(CGit(Path("zhang")), CInitOptions{Url(), false, &FakeGbk});
        Write("home/gitconfig", "");
        SetAuthor("zhang", "zhang");
        Sync("zhang");
        CloneTeam(CGit(Path("")), Url(), "li");
        SetAuthor("li", "li");
    }
    CSyncReport Sync(const std::string& folder, const std::string& machine = "laptop") const {
        return team::Sync(CGit(Path(folder)), CSyncOptions{machine, "2026-12-31", 5});
    }
    std::string RemoteFile(const std::string& path) const {
        return CGit(Path("remote.git")).Run({"cat-file", "blob", "HEAD:" + path}).out;
    }

    // A stand-in git named name in the test's folder: the shell script body (run with the real git's
    // path in $GIT), made executable; returns its path.
    std::string StandInGit(const std::string& name, const std::string& body) const {
        Write(name, "#!/bin/sh\nGIT='" + FindGit() + "'\n" + body);
        fs::permissions(m_root / name, fs::perms::owner_all);
        return Path(name);
    }
    // Every file below folder with its bytes, and each folder as "/" (.git left out).
    std::map<std::string, std::string> Tree(const std::string& folder) const {
        std::map<std::string, std::string> tree;
        for (auto e = fs::recursive_directory_iterator(m_root / folder);
             e != fs::recursive_directory_iterator(); ++e) {
            const std::string relative = fs::relative(e->path(), m_root / folder).generic_string();
            if (relative == ".git") {
                e.disable_recursion_pending();
                continue;
            }
            tree[relative] = e->is_directory() ? "/" : Read(folder + "/" + relative);
        }
        return tree;
    }

    fs::path m_root;
};

} // namespace team_test
